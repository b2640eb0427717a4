#pragma once
// Watches a sound server of the benchmark's own from the outside, the way a user's ears and the
// server's own tools would: which processes connect to it, when each opens a playback stream, and
// when the first sound reaches its null sink.
//
// It connects once (libpulse, a threaded main loop), subscribes to the server's client and
// playback-stream events, and records the monitor of the sink "null" in fragments of a length
// given (a short fragment times a sound closely, and makes the sink, and so every program that
// plays, work in short blocks; a long one leaves them their pace). A
// stream or a connection is told apart by the process id that libpulse puts into every client's
// properties. The time of a sound is the arrival of its fragment, less the frames that follow it
// in the fragment: a delay of the recording itself is the same for every program measured, so
// that the ratio of two programs holds.
//
// Times are nanoseconds on the monotonic clock (kvlbench::nowNs). The callbacks run on the main
// loop's thread; the benchmark asks and waits on its own thread, under one mutex.
#include <pulse/pulseaudio.h>

#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kvlbench {

class SoundServerWatch {
public:
    // threshold: the smallest sample value that counts as sound (of 1.0 full scale).
    SoundServerWatch(const QString& monitorSource, int fragmentMs, float threshold = 0.01f);
    ~SoundServerWatch();
    SoundServerWatch(const SoundServerWatch&) = delete;
    SoundServerWatch& operator=(const SoundServerWatch&) = delete;

    // Connected, subscribed and recording.
    bool ready() const { return ready_; }

    // The first playback stream of process pid that appeared at or after `sinceNs`; 0 when none.
    qint64 streamSince(qint64 pid, qint64 sinceNs) const;
    // The playback streams of process pid open now.
    int streamsOpen(qint64 pid) const;
    // Connections to the server made between two times, by any process but one known to be
    // another than pid (a connection that closes at once may go before the server tells whose it
    // was: on a server of the benchmark's own, the program measured is the one that connects).
    int connectionsMade(qint64 pid, qint64 fromNs, qint64 toNs) const;
    // Connections of process pid open now.
    int connectionsOpen(qint64 pid) const;
    // The first sound heard at or after `sinceNs`; 0 when none yet.
    qint64 soundSince(qint64 sinceNs) const;

    // Waits until `condition` holds (asked under the watch's lock whenever the server reports
    // something) or `timeoutMs` pass; whether it held.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs) const;
    // Waits for a sound at or after sinceNs; its time, 0 when none came in time.
    qint64 waitForSound(qint64 sinceNs, int timeoutMs) const;
    // Waits until process pid has a stream that appeared at or after sinceNs.
    qint64 waitForStream(qint64 pid, qint64 sinceNs, int timeoutMs) const;
    // Waits until nothing has been heard for `quietMs` (a stopped item's buffer has played out).
    bool waitForQuiet(int quietMs, int timeoutMs) const;

private:
    struct Stream {
        qint64 pid = 0;
        qint64 openedNs = 0;
        bool open = true;
    };
    struct Client {
        qint64 pid = 0;  // 0 until the client has told the server its properties
        qint64 openedNs = 0;
        bool open = true;
    };
    static void onContextState(pa_context* context, void* user);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, quint32 index,
                        void* user);
    static void onRead(pa_stream* stream, size_t bytes, void* user);
    void heard(const float* samples, size_t frames);
    void changed();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* monitor_ = nullptr;
    QString monitorSource_;
    float threshold_;
    bool ready_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<quint32, Stream> streams_;  // by the server's index
    std::map<quint32, Client> clients_;
    std::vector<qint64> sounds_;  // the first sound of every fragment that held one
    qint64 lastSoundNs_ = 0;
    qint64 lastFragmentNs_ = 0;
};

// The whole main() of a benchmark that plays through a sound server of the run's own. The runtime
// folder is private to the run (the player's window sockets and the server's socket live there,
// so neither another player nor another server is found or disturbed); without a display the
// programs draw offscreen. Makes the files (makeFixtures), starts the server, sets *watch to a
// watch of its null sink in fragments of fragmentMs for the time the benchmarks run, and runs
// them with `context` (and the platform) in their header. What main() returns.
int runWithSoundServer(int argc, char** argv, const std::function<bool()>& makeFixtures,
                       int fragmentMs, SoundServerWatch** watch,
                       const std::map<std::string, std::string>& context = {});

}  // namespace kvlbench
