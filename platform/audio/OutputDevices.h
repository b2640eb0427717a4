#pragma once
// Where the engine's samples go: the sound server's sinks (libpulse), ALSA hw: devices for
// exclusive use, and "No sound", which consumes samples at real time. Each sink plays interleaved
// float frames and blocks in write() while its buffer is full; an OutputThread pulls from a render
// function and writes to one sink on its own thread.
//
// Threads: the sink lists, setDefaultSinkVolume and pulseServerAvailable run a private libpulse
// main loop on the caller's thread and share nothing. An OutputThread owns one sink: start(),
// stop() and the destructor run on the thread that owns the object (stop() joins); open() runs
// there before start(); write() and the render function run on the output thread only, which
// takes no lock of its own (the render function takes the engine's, AudioEngine.h). running_ is
// the only member both threads touch (an atomic).
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace kvl::audio {

struct SinkDescription {
    QString name;    // the server's description, shown to the user
    QString driver;  // the sink name ("alsa_output...") or the ALSA device ("hw:0,0")
    bool isDefault = false;
};

// The sound server's sinks, the default first marked; empty when no server answers.
std::vector<SinkDescription> listPulseSinks();
// The ALSA playback devices that can be opened directly, as "hw:card,device".
std::vector<SinkDescription> listAlsaHardware();
// Sets the volume of the server's default sink (0.0 .. 1.0), as the desktop's volume control does.
bool setDefaultSinkVolume(double scalar);
// Whether a sound server answers at all.
bool pulseServerAvailable();

class Sink {
public:
    virtual ~Sink() = default;
    // False when the device cannot be opened with that format.
    virtual bool open(int rate, int channels, int bufferMs) = 0;
    virtual bool write(const float* samples, int frames) = 0;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
};

std::unique_ptr<Sink> makeNullSink();
std::unique_ptr<Sink> makePulseSink(const QString& sinkName);  // empty name: the server's default
std::unique_ptr<Sink> makeAlsaSink(const QString& device);

using RenderFunction = std::function<void(float* out, int frames)>;

// True on the thread of an OutputThread: the real-time thread that must not allocate or wait for
// slow work. For checks and tests.
bool onOutputThread();

class OutputThread {
public:
    OutputThread(std::unique_ptr<Sink> sink, RenderFunction render, int blockFrames);
    ~OutputThread();
    void start();
    void stop();
    bool running() const { return running_; }
    const Sink& sink() const { return *sink_; }

private:
    void loop();
    std::unique_ptr<Sink> sink_;
    RenderFunction render_;
    int blockFrames_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace kvl::audio
