/*
 * Connects to a PulseAudio server as a client, notes when streams and clients come and go and when
 * the recorded monitor source gets louder than a threshold, and lets a benchmark ask or wait for
 * these moments. The server's callbacks run on the thread of loop_; they write streams_, clients_
 * and the sound times under mutex_ and then call changed, which wakes the waiting methods on the
 * benchmark's thread. Times are read from nowNs, so they compare directly with those of
 * StartedProgram. runWithSoundServer sets up the environment, the files, the server and the watch,
 * in that order, before it runs the benchmarks.
 */
#include "bench/support/SoundServerWatch.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "bench/support/PlayerProcess.h"
#include "tests/support/PulseServer.h"

namespace kvlbench {

namespace {

// The recording stream asks for this rate and channel count, and heard turns frames into time with
// them, so both places must use the same values.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kConnectMs = 5000;

// 0 stands for a process that is not known: no property list, or one without a process id.
qint64 processIdOf(pa_proplist* properties) {
    const char* pid =
        properties ? pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
    return pid ? QByteArray(pid).toLongLong() : 0;
}

// What an information query about a new stream or client carries to its answer.
struct NewItem {
    // Allocated by onEvent for each query and deleted by the last call of the query's callback, or
    // by onEvent itself when no query could be made.
    SoundServerWatch* watch;
    quint32 index;
    qint64 atNs;
};

// Waits on the main loop (its lock held) until `ready` holds or the deadline passes. The state
// callbacks signal the loop; a timer event signals it at the deadline.
template <typename Ready>
bool waitOnLoop(pa_threaded_mainloop* loop, Ready ready, int timeoutMs) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    timeval deadline{};
    // A wall clock time in microseconds, as the loop's timers take it: 5000 ms add 5000000.
    pa_timeval_add(pa_gettimeofday(&deadline), pa_usec_t(timeoutMs) * 1000);
    bool expired = false;
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool* expired;
    } alarm{loop, &expired};
    pa_time_event* timer = api->time_new(
        api, &deadline,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            // Runs on the loop's thread with the loop's lock held, and the waiting side reads
            // `expired` under the same lock, so a plain bool is enough.
            auto* a = static_cast<Alarm*>(data);
            *a->expired = true;
            pa_threaded_mainloop_signal(a->loop, 0);
        },
        &alarm);
    while (!ready() && !expired) pa_threaded_mainloop_wait(loop);
    // The timer must go before the function returns, because its callback writes to `alarm` and
    // `expired` on this stack.
    api->time_free(timer);
    // Asked once more, so a state reached just as the deadline passed still counts.
    return ready();
}

}  // namespace

SoundServerWatch::SoundServerWatch(const QString& monitorSource, int fragmentMs, float threshold)
    : monitorSource_(monitorSource), threshold_(threshold) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "kvl-bench-watch");
    if (!context_) return;
    // Set before the connection is begun so that no state change is missed. The loop's thread does
    // not run until pa_threaded_mainloop_start, so no lock is needed up to there.
    pa_context_set_state_callback(context_, &SoundServerWatch::onContextState, this);
    // NOAUTOSPAWN makes the connection fail when no server is running, instead of starting another
    // one.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    if (pa_threaded_mainloop_start(loop_) < 0) return;
    pa_threaded_mainloop_lock(loop_);
    // A failed context counts as settled too, so a refused connection ends the wait at once and
    // not after kConnectMs; whether it is ready is checked after the wait.
    const auto contextSettled = [this] {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    };
    bool ok = waitOnLoop(loop_, contextSettled, kConnectMs) &&
              pa_context_get_state(context_) == PA_CONTEXT_READY;
    if (ok) {
        // Events tell only of changes from here on. Streams and clients that were there before are
        // not listed, so the watch has to exist before the program it observes starts.
        pa_context_set_subscribe_callback(context_, &SoundServerWatch::onEvent, this);
        pa_operation* op =
            pa_context_subscribe(context_,
                                 static_cast<pa_subscription_mask_t>(
                                     PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_CLIENT),
                                 nullptr, nullptr);
        if (op) pa_operation_unref(op);
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, kChannels};
        monitor_ = pa_stream_new(context_, "monitor", &spec, nullptr);
        ok = monitor_ != nullptr;
    }
    if (ok) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, kChannels};
        // The value -1 leaves a field to the server. Only fragsize matters for recording: 10 ms at
        // 44100 frames of 8 bytes are 3528 bytes, so smaller fragments bring news of a sound
        // sooner.
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize =
            static_cast<uint32_t>(pa_usec_to_bytes(pa_usec_t(fragmentMs) * 1000, &spec));
        pa_stream_set_state_callback(
            monitor_,
            [](pa_stream*, void* user) {
                pa_threaded_mainloop_signal(static_cast<SoundServerWatch*>(user)->loop_, 0);
            },
            this);
        pa_stream_set_read_callback(monitor_, &SoundServerWatch::onRead, this);
        const QByteArray source = monitorSource_.toUtf8();
        // ADJUST_LATENCY asks the server to fit the latency of the source to fragsize; otherwise
        // fragments could come in larger, later bursts.
        ok = pa_stream_connect_record(monitor_, source.constData(), &attr,
                                      PA_STREAM_ADJUST_LATENCY) == 0 &&
             waitOnLoop(
                 loop_,
                 [this] {
                     const pa_stream_state_t s = pa_stream_get_state(monitor_);
                     return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
                 },
                 kConnectMs) &&
             pa_stream_get_state(monitor_) == PA_STREAM_READY;
    }
    pa_threaded_mainloop_unlock(loop_);
    ready_ = ok;
}

SoundServerWatch::~SoundServerWatch() {
    if (!loop_) return;
    // Stopping waits for the loop's thread to end, so no callback runs beside the lines below and
    // they need no lock. The loop is freed last because disconnecting can still call the state
    // callbacks, which signal it.
    pa_threaded_mainloop_stop(loop_);
    if (monitor_) {
        pa_stream_disconnect(monitor_);
        pa_stream_unref(monitor_);
    }
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
}

// Only wakes waitOnLoop, which then reads the state itself.
void SoundServerWatch::onContextState(pa_context*, void* user) {
    pa_threaded_mainloop_signal(static_cast<SoundServerWatch*>(user)->loop_, 0);
}

void SoundServerWatch::onEvent(pa_context* context, pa_subscription_event_type_t type,
                               quint32 index, void* user) {
    auto* watch = static_cast<SoundServerWatch*>(user);
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // Taken before any query, so the round trip to the server does not shift the recorded time.
    const qint64 at = nowNs();
    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        {
            std::lock_guard lock(watch->mutex_);
            if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
                // The entry stays and is only marked closed, so streamSince can still find when a
                // short stream opened.
                if (auto it = watch->streams_.find(index); it != watch->streams_.end())
                    it->second.open = false;
            } else if (facility == PA_SUBSCRIPTION_EVENT_CLIENT) {
                if (auto it = watch->clients_.find(index); it != watch->clients_.end())
                    it->second.open = false;
            }
        }
        watch->changed();
        return;
    }
    if (facility == PA_SUBSCRIPTION_EVENT_CLIENT && kind == PA_SUBSCRIPTION_EVENT_NEW) {
        {
            std::lock_guard lock(watch->mutex_);
            // Entered at once with process 0, so a client that leaves before it tells its process
            // id is still counted by connectionsMade.
            watch->clients_[index] = Client{0, at, true};
        }
        watch->changed();
    }
    // The process is in the properties, which a second question brings; the time is the event's.
    // A client tells its properties after it connects: the change brings them.
    if (kind != PA_SUBSCRIPTION_EVENT_NEW &&
        !(facility == PA_SUBSCRIPTION_EVENT_CLIENT && kind == PA_SUBSCRIPTION_EVENT_CHANGE))
        return;
    auto* item = new NewItem{watch, index, at};
    pa_operation* op = nullptr;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        op = pa_context_get_sink_input_info(
            context, index,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
                auto* item = static_cast<NewItem*>(data);
                // The callback runs once with the stream's data and once more with eol set, or
                // only with eol set on an error, when there is no info to read. The item is
                // therefore deleted here and not after the first answer.
                if (eol != 0) {
                    delete item;
                    return;
                }
                {
                    std::lock_guard lock(item->watch->mutex_);
                    item->watch->streams_[item->index] =
                        Stream{processIdOf(info->proplist), item->atNs, true};
                }
                item->watch->changed();
            },
            item);
    } else if (facility == PA_SUBSCRIPTION_EVENT_CLIENT) {
        op = pa_context_get_client_info(
            context, index,
            [](pa_context*, const pa_client_info* info, int eol, void* data) {
                auto* item = static_cast<NewItem*>(data);
                if (eol != 0) {
                    delete item;
                    return;
                }
                {
                    std::lock_guard lock(item->watch->mutex_);
                    auto it = item->watch->clients_.find(item->index);
                    // The first process id found stays, and later changes do not replace it. A
                    // client that was there before the subscription has no entry and is passed
                    // over.
                    if (it != item->watch->clients_.end() && it->second.pid == 0)
                        it->second.pid = processIdOf(info->proplist);
                }
                item->watch->changed();
            },
            item);
    }
    if (op) {
        // Gives up only this reference: the query goes on and its callback still gets the item.
        // Without an operation no callback will come, so the item is deleted below.
        pa_operation_unref(op);
    } else {
        delete item;
    }
}

void SoundServerWatch::onRead(pa_stream* stream, size_t, void* user) {
    auto* watch = static_cast<SoundServerWatch*>(user);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        // Zero bytes mean an empty buffer, for which pa_stream_drop must not be called. A hole has
        // a size but no data and does need the drop, or the loop would meet it again.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
        // A hole (no data) is dropped like a fragment.
        if (data) {
            watch->heard(static_cast<const float*>(data),
                         bytes / (sizeof(float) * static_cast<size_t>(kChannels)));
        }
        pa_stream_drop(stream);
    }
}

// Looks for the first sample louder than the threshold and dates it back from the arrival of the
// fragment, whose end is taken as `now`. Each loud fragment adds one entry to sounds_, so a long
// sound leaves many.
void SoundServerWatch::heard(const float* samples, size_t frames) {
    const qint64 now = nowNs();
    size_t first = frames;
    for (size_t i = 0; i < frames * kChannels; ++i) {
        if (std::fabs(samples[i]) > threshold_) {
            // The channels are interleaved, so the sample index is divided by their number: sample
            // 7 belongs to frame 3.
            first = i / kChannels;
            break;
        }
    }
    {
        std::lock_guard lock(mutex_);
        lastFragmentNs_ = now;
        if (first < frames) {
            // The time from the loud frame to the end of the fragment: with 441 frames and the
            // first loud one at 41, 400 frames give 9070294 ns.
            const qint64 after = qint64(frames - first) * 1000000000 / kRate;
            sounds_.push_back(now - after);
            // The arrival and not the onset, so that waitForQuiet compares two arrival times.
            lastSoundNs_ = now;
        }
    }
    changed();
}

// Called after mutex_ has been released, so a woken waiter does not run straight into a held lock.
void SoundServerWatch::changed() {
    changed_.notify_all();
}

qint64 SoundServerWatch::streamSince(qint64 pid, qint64 sinceNs) const {
    std::lock_guard lock(mutex_);
    // 0 means none found yet, and is also the result when no stream fits. All entries are looked
    // at, since the earliest time is wanted.
    qint64 first = 0;
    for (const auto& [index, s] : streams_) {
        if (s.pid == pid && s.openedNs >= sinceNs && (first == 0 || s.openedNs < first))
            first = s.openedNs;
    }
    return first;
}

int SoundServerWatch::streamsOpen(qint64 pid) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(streams_.begin(), streams_.end(), [pid](const auto& s) {
        return s.second.pid == pid && s.second.open;
    }));
}

int SoundServerWatch::connectionsMade(qint64 pid, qint64 fromNs, qint64 toNs) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [=](const auto& c) {
        // A client whose process is not known yet counts for whatever `pid` is asked, so the
        // result can include connections of others. Closed connections count too, and both ends of
        // the time span belong to it.
        return (c.second.pid == 0 || c.second.pid == pid) && c.second.openedNs >= fromNs &&
               c.second.openedNs <= toNs;
    }));
}

int SoundServerWatch::connectionsOpen(qint64 pid) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [pid](const auto& c) {
        // Unlike connectionsMade, this leaves out clients whose process is still unknown.
        return c.second.pid == pid && c.second.open;
    }));
}

qint64 SoundServerWatch::soundSince(qint64 sinceNs) const {
    std::lock_guard lock(mutex_);
    // The binary search relies on sounds_ being in rising order. With sounds at 100, 250 and 400,
    // a search from 200 gives 250 and one from 401 gives 0.
    const auto it = std::lower_bound(sounds_.begin(), sounds_.end(), sinceNs);
    return it == sounds_.end() ? 0 : *it;
}

bool SoundServerWatch::waitFor(const std::function<bool()>& condition, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // The condition is checked before the first sleep and then at each wake, with mutex_ held.
    // Conditions therefore read the fields directly and do not call soundSince or streamSince,
    // which lock mutex_ themselves.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), condition);
}

qint64 SoundServerWatch::waitForSound(qint64 sinceNs, int timeoutMs) const {
    // Filled in by the condition, so it stays 0 when the time runs out.
    qint64 at = 0;
    waitFor(
        [&] {
            const auto it = std::lower_bound(sounds_.begin(), sounds_.end(), sinceNs);
            at = it == sounds_.end() ? 0 : *it;
            return at != 0;
        },
        timeoutMs);
    return at;
}

qint64 SoundServerWatch::waitForStream(qint64 pid, qint64 sinceNs, int timeoutMs) const {
    qint64 at = 0;
    waitFor(
        [&] {
            for (const auto& [index, s] : streams_) {
                if (s.pid == pid && s.openedNs >= sinceNs && (at == 0 || s.openedNs < at))
                    at = s.openedNs;
            }
            return at != 0;
        },
        timeoutMs);
    return at;
}

bool SoundServerWatch::waitForQuiet(int quietMs, int timeoutMs) const {
    const qint64 quiet = qint64(quietMs) * 1000000;
    // Quiet is measured by fragments that arrived, not by the clock, so a recording that stalls is
    // not taken for silence. For 200 ms, with the last loud fragment at 5.0 s, the first silent
    // one at 5.2 s or later ends the wait.
    return waitFor([&] { return lastFragmentNs_ - lastSoundNs_ >= quiet; }, timeoutMs);
}

int runWithSoundServer(int argc, char** argv, const std::function<bool()>& makeFixtures,
                       int fragmentMs, SoundServerWatch** watch,
                       const std::map<std::string, std::string>& context) {
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    // Set before the server, the watch and the benchmarked programs start, so that they share this
    // runtime folder. An inherited PULSE_SERVER would override it and lead clients to another
    // server.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("PULSE_SERVER");
    if (qgetenv("DISPLAY").isEmpty() && qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Made before the server starts, so a failure here returns with nothing to stop.
    if (!makeFixtures()) {
        std::fprintf(stderr, "cannot make the files (ffmpeg missing?)\n");
        return 1;
    }
    kvltest::PulseServer server;
    if (!server.running()) {
        std::fprintf(stderr, "the private sound server did not start (pulseaudio missing?)\n");
        return 1;
    }
    // Declared after the server and so destroyed before it: the watch disconnects while the server
    // object still exists. The caller's pointer refers to this local and is valid only while the
    // benchmarks run.
    SoundServerWatch serverWatch(kvltest::PulseServer::monitorName(), fragmentMs);
    *watch = &serverWatch;
    benchmark::AddCustomContext("platform", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                                ? "xcb (" + qgetenv("DISPLAY").toStdString() + ")"
                                                : qgetenv("QT_QPA_PLATFORM").toStdString());
    for (const auto& [key, value] : context) benchmark::AddCustomContext(key, value);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    *watch = nullptr;
    return 0;
}

}  // namespace kvlbench
