#pragma once
// The level source of the meter: the sound server's peak detection, in place of an endpoint's
// peak meter.
//
// Linux facility: PulseAudio (libpulse with its threaded main loop; PipeWire desktops serve it
// too). Playback endpoints are the sinks, measured at their monitor sources; recording endpoints
// are the sources that are not monitors. An endpoint is opened as a recording stream with peak
// detection (the server hands over one peak per channel about 60 times a second, not the sound),
// so the meter costs next to nothing. The default playback endpoint is the default sink's monitor
// ("@DEFAULT_MONITOR@"), never the default source, which on a desktop is the microphone.
// What it cannot do: the peaks are the server's, taken after its volume; an endpoint that appears
// after the start is not listed.
//
// Opening, closing and reading the peaks may come from different threads: the stream is swapped
// under a lock that every read takes too, so a reader never meets a stream being freed.
// mutex_ guards the stream and the channel count; the peaks (peak_) are atomics written on the
// threaded main loop's thread. Lock order: mutex_, then the main loop's own lock; the main loop's
// callbacks take neither.
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace needlegauge {

struct Endpoint {
    QString id;    // the source to open (a sink's monitor for playback endpoints)
    QString name;  // what the user sees
};

class PeakMeter {
public:
    PeakMeter();  // connects to the sound server; without one, every list is empty
    ~PeakMeter();
    PeakMeter(const PeakMeter&) = delete;
    PeakMeter& operator=(const PeakMeter&) = delete;

    bool connected() const { return context_ != nullptr; }
    QList<Endpoint> endpoints(bool playback);
    // The default playback endpoint (the default sink's monitor) as listed; empty id when none.
    Endpoint defaultPlayback();

    // Opens a source for peaks; its channel count (1 or 2), 0 when it could not be opened (the
    // levels then fall to rest). Closes the one open before.
    int open(const QString& source);
    void close();
    // The last peaks of the first two channels (one channel: both the same); false with no
    // stream open, the peaks then 0.
    bool peaks(float* left, float* right) const;

private:
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    void closeLocked();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    mutable std::mutex mutex_;  // the stream and channel count, against the reading thread
    pa_stream* stream_ = nullptr;
    int channels_ = 0;
    std::atomic<float> peak_[2] = {0.0f, 0.0f};
};

}  // namespace needlegauge
