#pragma once
// Where the engine's samples go: the sound server's sinks (libpulse), ALSA hw: devices for
// exclusive use, and "No sound", which consumes samples at real time. Each sink plays interleaved
// float frames and blocks in write() while its buffer is full; an OutputThread pulls from a render
// function and writes to one sink on its own thread.
//
// The sound server: the process keeps one connection to it (a libpulse context on a threaded main
// loop), made on first use and kept for the life of the process; the sink lists, the volume of the
// default sink and every playback stream go through it. A connection whose server went away is
// made again by the next list or sink open. A sink makes its playback stream with the first write
// and lets it go when its output thread has had nothing to play for a while (release()), so a
// player that plays nothing has no stream on the server. What it cannot do: a server that hangs
// without closing the connection holds a write (as it holds any client's).
//
// Threads: the sink lists, setDefaultSinkVolume and pulseServerAvailable run on the caller's
// thread and wait for the server's answer (a few seconds at most). An OutputThread owns one sink:
// start(), stop(), wake() and the destructor run on the thread that owns the object (stop()
// joins); open() runs there before start(); write(), release() and the render function run on the
// output thread only. The output thread takes the connection's main-loop lock while it writes;
// callers of the lists take it only while they ask, never while they wait. running_ is an atomic;
// the wake flag is guarded by the thread's own mutex, which nothing else is taken under.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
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
    // The output has nothing more to write for now (it sleeps until something plays): a sink that
    // keeps time by what it was given starts its clock again with the next write.
    virtual void ranDry() {}
    // Nothing has been written for longer than the buffer lasts: the sink may let go of what it
    // holds open (the sound server's stream); the next write opens it again.
    virtual void release() {}
    virtual int rate() const = 0;
    virtual int channels() const = 0;
};

std::unique_ptr<Sink> makeNullSink();
std::unique_ptr<Sink> makePulseSink(const QString& sinkName);  // empty name: the server's default
std::unique_ptr<Sink> makeAlsaSink(const QString& device);

// What one call of a render function did: a block to write, nothing to play (the output waits
// for wake()), or a block not yet ready (a channel's decoding is behind: the output asks again in
// a moment, and after a while with mayWait false, which renders whatever there is).
enum class Rendered { Block, Idle, NotReady };
using RenderFunction = std::function<Rendered(float* out, int frames, bool mayWait)>;

// True on the thread of an OutputThread: the real-time thread that must not allocate or wait for
// slow work. For checks and tests.
bool onOutputThread();

// Renders and writes block after block while something plays. While the render function reports
// nothing to play the thread sleeps until wake() (no tick), and once it has slept for releaseMs
// the sink releases what it holds.
class OutputThread {
public:
    OutputThread(std::unique_ptr<Sink> sink, RenderFunction render, int blockFrames, int releaseMs);
    ~OutputThread();
    void start();
    void stop();
    // Something may play now: an idle thread renders again.
    void wake();
    bool running() const { return running_; }
    const Sink& sink() const { return *sink_; }

private:
    void loop();
    // Sleeps until wake() or stop(), or until `ms` pass (-1: no limit); whether it was woken.
    bool sleepUntilWoken(int ms);
    std::unique_ptr<Sink> sink_;
    RenderFunction render_;
    int blockFrames_;
    int releaseMs_;
    std::atomic<bool> running_{false};
    std::mutex wakeMutex_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
    std::thread thread_;
};

}  // namespace kvl::audio
