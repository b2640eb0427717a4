/*
 * Turns blocks from a render function into sound, or into timed silence, on a dedicated thread.
 * Both the Pulse sink and the server queries take a shared connection and wait through one timed
 * helper, which needs the loop's lock held so that callbacks on the loop's thread can signal the
 * waiter. A sink has to be opened with success before its thread starts, because the thread sizes
 * its buffer from the sink's channels and write() relies on what open() set up. From then on the
 * blocking write() sets the pace, and the wake flag and running flag decide when the thread
 * sleeps, lets the device go or ends.
 */
#include "platform/audio/OutputDevices.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace kvl::audio {
namespace {

// Counts for each wait on its own, so two queries in a row against a silent server can take twice
// as long.
constexpr int kServerTimeoutMs = 3000;

// Waits on a threaded main loop, its lock held, until `ready` holds or `timeoutMs` pass; whether it
// holds. The callbacks of what is waited for signal the loop; a timer event signals it at the
// deadline, so a server that does not answer never holds the caller longer.
template <typename Ready>
bool waitOnLoop(pa_threaded_mainloop* loop, Ready ready, int timeoutMs) {
    // Checked before sleeping, since the awaited change may have come before the caller took the
    // lock, and its signal would then be gone.
    if (ready()) return true;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    timeval deadline{};
    pa_timeval_add(pa_gettimeofday(&deadline), pa_usec_t(timeoutMs) * 1000);
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool expired;
    } alarm{loop, false};
    // The callback runs on the loop's thread under the loop's lock, so the plain bool needs no
    // atomic. The alarm lives on this stack frame, which is why the timer has to be freed before
    // the function returns.
    pa_time_event* timer = api->time_new(
        api, &deadline,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* a = static_cast<Alarm*>(data);
            a->expired = true;
            pa_threaded_mainloop_signal(a->loop, 0);
        },
        &alarm);
    while (!ready() && !alarm.expired) pa_threaded_mainloop_wait(loop);
    api->time_free(timer);
    // Asks again instead of returning !expired: an answer that arrives together with the deadline
    // still counts as success. The loop above also has to recheck after each wake-up, because all
    // users of this main loop share one signal.
    return ready();
}

void signalLoop(pa_threaded_mainloop* loop) {
    pa_threaded_mainloop_signal(loop, 0);
}

// The process's connection to the sound server: one context on a threaded main loop. The loop's
// thread sleeps while the server says nothing.
class PulseConnection {
public:
    // Also cleans up after a connect() that failed halfway, hence the null checks. The loop's
    // thread is stopped first, without the lock held because stopping joins it; after that the
    // context can be taken down without locking. The context uses the loop's API, so the loop is
    // freed last.
    ~PulseConnection() {
        if (!loop_) return;
        pa_threaded_mainloop_stop(loop_);
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_free(loop_);
    }

    // The live connection, made now when there is none (or the server it had went away); null
    // when no server answers.
    static std::shared_ptr<PulseConnection> get() {
        static std::mutex mutex;
        static std::shared_ptr<PulseConnection> current;
        // Held during the connection attempt too, so threads that ask at the same time share one
        // attempt's result when it succeeds. The order is this mutex first, then the loop's lock
        // inside ready().
        std::lock_guard lock(mutex);
        if (current && current->ready()) return current;
        // The old connection goes when the last sink that used it goes.
        current.reset();
        // A failed attempt is not kept: `made` is destroyed on return, null is given back, and the
        // next call tries again from the start. Only connected objects reach `current`, so ready()
        // can rely on a non-null context.
        auto made = std::make_shared<PulseConnection>();
        if (made->connect()) current = made;
        return current;
    }

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }

    // With the loop's lock held.
    bool readyLocked() const { return pa_context_get_state(context_) == PA_CONTEXT_READY; }
    bool ready() const {
        pa_threaded_mainloop_lock(loop_);
        const bool ok = readyLocked();
        pa_threaded_mainloop_unlock(loop_);
        return ok;
    }

    // Starts an operation (the loop's lock held) and waits for its end; whether it completed. An
    // operation that outlives the wait is cancelled, so its callback never runs afterwards.
    template <typename Start>
    bool run(Start start) {
        // The wait gives the lock up while it sleeps, so the server's callbacks can run in the
        // meantime. They may write to the caller's local variables, because run() returns only
        // after the operation has ended or been cancelled.
        pa_threaded_mainloop_lock(loop_);
        bool done = false;
        if (readyLocked()) {
            if (pa_operation* op = start(context_)) {
                pa_operation_set_state_callback(
                    op,
                    [](pa_operation*, void* loop) {
                        signalLoop(static_cast<pa_threaded_mainloop*>(loop));
                    },
                    loop_);
                waitOnLoop(
                    loop_, [op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; },
                    kServerTimeoutMs);
                // Read again after the wait, which ends for three reasons: done, cancelled (as
                // when the connection drops) or timed out. Only the first gives true; a null
                // operation or a context that is not ready leaves it false.
                done = pa_operation_get_state(op) == PA_OPERATION_DONE;
                if (!done) pa_operation_cancel(op);
                pa_operation_unref(op);
            }
        }
        pa_threaded_mainloop_unlock(loop_);
        return done;
    }

private:
    // Each early return leaves what was made so far in the members for the destructor to free.
    // Until the loop's thread starts nothing else touches the context, so the setup calls need no
    // lock.
    bool connect() {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) return false;
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "KelvoMediaPlayer");
        if (!context_) return false;
        pa_context_set_state_callback(
            context_,
            [](pa_context*, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); },
            loop_);
        // The state callback is already set, so no change goes unsignalled. The flag keeps
        // libpulse from launching a server when none is running; the attempt then simply fails.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(loop_) < 0)
            return false;
        pa_threaded_mainloop_lock(loop_);
        waitOnLoop(
            loop_,
            [this] {
                const pa_context_state_t state = pa_context_get_state(context_);
                // A refused or broken connection ends the wait at once instead of using up the
                // whole timeout.
                return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
            },
            kServerTimeoutMs);
        const bool ok = readyLocked();
        pa_threaded_mainloop_unlock(loop_);
        return ok;
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

// Filled by the query callbacks on the loop's thread while the asking thread waits in run().
struct SinkQuery {
    std::vector<SinkDescription> sinks;
    QString defaultName;
};

// Paces the output thread with no device behind it. Times are computed from the total frames since
// start_, not added up per block, so rounding does not build up: at 48000 Hz, 4800 frames are due
// 100 ms after the start.
class NullSink final : public Sink {
public:
    // The buffer length is ignored, as nothing is buffered. A rate of 0 must be refused here
    // because write() divides by it.
    bool open(int rate, int channels, int) override {
        rate_ = rate;
        channels_ = channels;
        restart_ = true;
        return rate > 0 && channels > 0;
    }
    bool write(const float*, int frames) override {
        // Consumes at real time: waits until the frames written so far would have played. A
        // write that comes late catches up; after a pause the clock starts anew.
        const auto now = std::chrono::steady_clock::now();
        // When the frames written before this call end. A write 100 ms after that keeps the old
        // clock, and sleep_until returns at once while its target is past; one more than 200 ms
        // after it starts a new clock.
        const auto due = start_ + std::chrono::microseconds(written_ * 1000000 / rate_);
        if (restart_ || now > due + std::chrono::milliseconds(200)) {
            start_ = now;
            written_ = 0;
            restart_ = false;
        }
        written_ += frames;
        std::this_thread::sleep_until(start_ +
                                      std::chrono::microseconds(written_ * 1000000 / rate_));
        return true;
    }
    void ranDry() override { restart_ = true; }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }

private:
    int rate_ = 0, channels_ = 0;
    // 64 bits wide because it is multiplied by 1000000: in 32 bits the product would overflow
    // after 2147 frames.
    long long written_ = 0;
    bool restart_ = true;
    std::chrono::steady_clock::time_point start_;
};

// A sink of the sound server. open() only checks that the server answers; the playback stream is
// made by the first write and let go by release(), on the output thread.
class PulseSink final : public Sink {
public:
    explicit PulseSink(QString name) : name_(std::move(name)) {}
    ~PulseSink() override {
        // Without a successful open() there is no connection, and so no stream either.
        if (!server_) return;
        pa_threaded_mainloop_lock(server_->loop());
        if (stream_) {
            // What was written plays out first, as far as the buffer lasts.
            drainLocked(bufferMs_ + 500);
            closeLocked();
        }
        pa_threaded_mainloop_unlock(server_->loop());
    }
    bool open(int rate, int channels, int bufferMs) override {
        spec_.format = PA_SAMPLE_FLOAT32LE;
        spec_.rate = static_cast<uint32_t>(rate);
        spec_.channels = static_cast<uint8_t>(channels);
        rate_ = rate;
        channels_ = channels;
        bufferMs_ = bufferMs;
        // Refuses a format libpulse cannot carry before any connection is tried.
        if (!pa_sample_spec_valid(&spec_)) return false;
        server_ = PulseConnection::get();
        return server_ != nullptr;
    }
    bool write(const float* samples, int frames) override {
        pa_threaded_mainloop* loop = server_->loop();
        pa_threaded_mainloop_lock(loop);
        // The stream is made on the connection that open() took. If that one is no longer ready,
        // no stream is made and the write fails without touching the samples.
        bool ok = stream_ || makeStreamLocked();
        const auto* bytes = reinterpret_cast<const char*>(samples);
        // In bytes, as libpulse counts: 512 stereo frames are 512 * 2 * 4 = 4096. With room for
        // 1024 bytes at a time, the loop goes round four times.
        size_t left = static_cast<size_t>(frames) * channels_ * sizeof(float);
        while (ok && left > 0) {
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
                // The server went away or dropped the stream: the next write makes a new one.
                closeLocked();
                ok = false;
                break;
            }
            const size_t room = pa_stream_writable_size(stream_);
            if (room == 0 || room == static_cast<size_t>(-1)) {
                // Gives up the lock while it sleeps, so the loop's thread can take in the server's
                // requests. The state callback signals as well, so a stream that fails during the
                // wait is noticed by the check at the top of the loop.
                pa_threaded_mainloop_wait(loop);  // the stream's write callback signals
                continue;
            }
            const size_t n = std::min(room, left);
            // With no free callback given, libpulse copies the bytes, so the caller may reuse its
            // block as soon as write() returns.
            ok = pa_stream_write(stream_, bytes, n, nullptr, 0, PA_SEEK_RELATIVE) == 0;
            bytes += n;
            left -= n;
        }
        pa_threaded_mainloop_unlock(loop);
        return ok;
    }
    // Waits for the rest of the buffer to play, up to the buffer length plus half a second: 1000
    // ms for a 500 ms buffer. The connection stays; only the stream goes.
    void release() override {
        pa_threaded_mainloop_lock(server_->loop());
        if (stream_) {
            drainLocked(bufferMs_ + 500);
            closeLocked();
        }
        pa_threaded_mainloop_unlock(server_->loop());
    }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }

private:
    // Leaves stream_ either ready for writing or null, so write() can take a non-null pointer as a
    // stream that has been set up once.
    bool makeStreamLocked() {
        if (!server_->readyLocked()) return false;
        stream_ = pa_stream_new(server_->context(), "playback", &spec_, nullptr);
        if (!stream_) return false;
        pa_threaded_mainloop* loop = server_->loop();
        auto signal = [](pa_stream*, void* loop) {
            signalLoop(static_cast<pa_threaded_mainloop*>(loop));
        };
        pa_stream_set_state_callback(stream_, signal, loop);
        pa_stream_set_write_callback(
            stream_,
            [](pa_stream*, size_t, void* loop) {
                signalLoop(static_cast<pa_threaded_mainloop*>(loop));
            },
            loop);
        // The buffer length is the whole latency the server keeps for the stream.
        pa_buffer_attr attr;
        // All bits set is uint32_t(-1) in each field, which libpulse reads as "let the server
        // choose"; only the target length is then set. For 500 ms of 48000 Hz stereo float that is
        // 48000 * 8 / 2 = 192000 bytes.
        std::memset(&attr, 0xff, sizeof attr);
        attr.tlength = static_cast<uint32_t>(
            pa_usec_to_bytes(static_cast<pa_usec_t>(bufferMs_) * 1000, &spec_));
        // Kept in a local variable because constData() points into it, and it has to outlive the
        // connect call.
        const QByteArray device = name_.toUtf8();
        if (pa_stream_connect_playback(stream_, device.isEmpty() ? nullptr : device.constData(),
                                       &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
            closeLocked();
            return false;
        }
        waitOnLoop(
            loop,
            [this] {
                const pa_stream_state_t state = pa_stream_get_state(stream_);
                return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
            },
            kServerTimeoutMs);
        if (pa_stream_get_state(stream_) == PA_STREAM_READY) return true;
        closeLocked();
        return false;
    }
    // Needs a non-null stream and the lock. A stream that is not ready has nothing to drain, so it
    // returns at once, as it does when the request cannot be made. On a timeout the operation is
    // cancelled and the rest of the sound is given up by the close that follows.
    void drainLocked(int timeoutMs) {
        if (pa_stream_get_state(stream_) != PA_STREAM_READY) return;
        pa_operation* op = pa_stream_drain(stream_, nullptr, nullptr);
        if (!op) return;
        pa_operation_set_state_callback(
            op,
            [](pa_operation*, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); },
            server_->loop());
        waitOnLoop(
            server_->loop(), [op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; },
            timeoutMs);
        if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    // Needs a non-null stream. The callbacks are removed first, so that disconnecting does not
    // signal waiters on the shared loop. The null pointer at the end is what makes the next
    // write() build a new stream.
    void closeLocked() {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }

    QString name_;
    std::shared_ptr<PulseConnection> server_;
    pa_stream* stream_ = nullptr;  // under the server's main-loop lock
    pa_sample_spec spec_{};
    int rate_ = 0, channels_ = 0, bufferMs_ = 500;
};

// Holds the device from open() until destruction: ranDry() and release() keep their empty defaults
// here, so an idle player does not give it up.
class AlsaSink final : public Sink {
public:
    explicit AlsaSink(QString device) : device_(std::move(device)) {}
    ~AlsaSink() override {
        if (pcm_) {
            // Blocks until what was written has played; closing straight away would cut off the
            // end.
            snd_pcm_drain(pcm_);
            snd_pcm_close(pcm_);
        }
    }
    bool open(int rate, int channels, int bufferMs) override {
        // Mode 0 opens the device for blocking use, so that snd_pcm_writei() waits while the
        // buffer is full, which paces the output thread.
        if (snd_pcm_open(&pcm_, device_.toUtf8().constData(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            pcm_ = nullptr;
            return false;
        }
        // A hw: device takes the format it has: float when it can, else 32- or 16-bit integers.
        for (snd_pcm_format_t format :
             {SND_PCM_FORMAT_FLOAT_LE, SND_PCM_FORMAT_S32_LE, SND_PCM_FORMAT_S16_LE}) {
            // The 0 forbids resampling in software, so the device has to take the rate itself. The
            // latency is in microseconds: 500 ms becomes 500000. The first format accepted is
            // remembered, and write() converts to it.
            if (snd_pcm_set_params(pcm_, format, SND_PCM_ACCESS_RW_INTERLEAVED,
                                   static_cast<unsigned>(channels), static_cast<unsigned>(rate), 0,
                                   static_cast<unsigned>(bufferMs) * 1000) == 0) {
                format_ = format;
                rate_ = rate;
                channels_ = channels;
                return true;
            }
        }
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
        return false;
    }
    bool write(const float* samples, int frames) override {
        const size_t n = static_cast<size_t>(frames) * channels_;
        const void* data = samples;
        if (format_ == SND_PCM_FORMAT_S16_LE) {
            s16_.resize(n);
            // Clamped first, as a sample beyond full scale would not fit the integer: 1.5 becomes
            // 1.0 and then 32767, and -1.0 becomes -32767.
            for (size_t i = 0; i < n; ++i)
                s16_[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
            data = s16_.data();
        } else if (format_ == SND_PCM_FORMAT_S32_LE) {
            s32_.resize(n);
            // The factor is 2^31 - 256, which a float holds exactly. 2147483647 would round up to
            // 2^31 as a float, and a full-scale sample would then overflow int32_t.
            for (size_t i = 0; i < n; ++i)
                s32_[i] = static_cast<int32_t>(std::clamp(samples[i], -1.0f, 1.0f) * 2147483392.0f);
            data = s32_.data();
        }
        snd_pcm_sframes_t r = snd_pcm_writei(pcm_, data, static_cast<snd_pcm_uframes_t>(frames));
        // Recovery deals with an underrun or a suspended device and prepares it for the next
        // write; other errors come back unchanged and make write() return false. The last argument
        // keeps ALSA from printing messages.
        if (r < 0) r = snd_pcm_recover(pcm_, static_cast<int>(r), 1);
        return r >= 0;
    }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }

private:
    QString device_;
    snd_pcm_t* pcm_ = nullptr;
    snd_pcm_format_t format_ = SND_PCM_FORMAT_FLOAT_LE;
    int rate_ = 0, channels_ = 0;
    std::vector<int16_t> s16_;
    std::vector<int32_t> s32_;
};

}  // namespace

std::vector<SinkDescription> listPulseSinks() {
    const std::shared_ptr<PulseConnection> server = PulseConnection::get();
    if (!server) return {};
    SinkQuery q;
    // Has to come before the sink list, whose callback compares each sink with this name. If it
    // fails, the list is still fetched, but without a known default.
    server->run([&q](pa_context* c) {
        return pa_context_get_server_info(
            c,
            [](pa_context*, const pa_server_info* info, void* user) {
                if (info && info->default_sink_name)
                    static_cast<SinkQuery*>(user)->defaultName =
                        QString::fromUtf8(info->default_sink_name);
            },
            &q);
    });
    server->run([&q](pa_context* c) {
        return pa_context_get_sink_info_list(
            c,
            [](pa_context*, const pa_sink_info* info, int eol, void* user) {
                // The callback runs once for each sink and once more at the end of the list or on
                // an error, with no sink to read.
                if (eol || !info) return;
                auto* query = static_cast<SinkQuery*>(user);
                SinkDescription d;
                d.driver = QString::fromUtf8(info->name);
                d.name = QString::fromUtf8(info->description ? info->description : info->name);
                d.isDefault = d.driver == query->defaultName;
                query->sinks.push_back(d);
            },
            &q);
    });
    return q.sinks;
}

bool setDefaultSinkVolume(double scalar) {
    const std::shared_ptr<PulseConnection> server = PulseConnection::get();
    if (!server) return false;
    pa_cvolume volume;
    // Values outside the range are pulled in, so 1.4 sets the same volume as 1.0.
    pa_cvolume_set(&volume, 2, pa_sw_volume_from_linear(std::clamp(scalar, 0.0, 1.0)));
    return server->run([&volume](pa_context* c) {
        // The server resolves this special name itself, so the default sink need not be looked up
        // first. No success callback is needed, since run() watches the operation's state.
        return pa_context_set_sink_volume_by_name(c, "@DEFAULT_SINK@", &volume, nullptr, nullptr);
    });
}

bool pulseServerAvailable() {
    // May make the connection as a side effect and wait for it; when that works, later calls reuse
    // it.
    return PulseConnection::get() != nullptr;
}

std::vector<SinkDescription> listAlsaHardware() {
    std::vector<SinkDescription> devices;
    // ALSA's iteration starts from -1, and the index goes back to -1 after the last card, which
    // ends the loop. The devices of a card are walked in the same way below.
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* ctl = nullptr;
        const QByteArray name = QStringLiteral("hw:%1").arg(card).toLatin1();
        // A card that cannot be opened is skipped; there is no handle to close in that case.
        if (snd_ctl_open(&ctl, name.constData(), 0) < 0) continue;
        snd_ctl_card_info_t* cardInfo;
        snd_ctl_card_info_alloca(&cardInfo);
        // Stands in as the label, such as "hw:0", when the card's own name cannot be read.
        QString cardName = QString::fromLatin1(name);
        if (snd_ctl_card_info(ctl, cardInfo) == 0)
            cardName = QString::fromUtf8(snd_ctl_card_info_get_name(cardInfo));
        int device = -1;
        while (snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
            snd_pcm_info_t* pcmInfo;
            snd_pcm_info_alloca(&pcmInfo);
            snd_pcm_info_set_device(pcmInfo, static_cast<unsigned>(device));
            snd_pcm_info_set_subdevice(pcmInfo, 0);
            snd_pcm_info_set_stream(pcmInfo, SND_PCM_STREAM_PLAYBACK);
            // The query asks for the playback side, so a device that only records fails here and
            // is left out.
            if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;
            SinkDescription d;
            d.driver = QStringLiteral("hw:%1,%2").arg(card).arg(device);
            d.name = cardName + QStringLiteral(" - ") +
                     QString::fromUtf8(snd_pcm_info_get_name(pcmInfo));
            devices.push_back(d);
        }
        snd_ctl_close(ctl);
    }
    return devices;
}

std::unique_ptr<Sink> makeNullSink() {
    return std::make_unique<NullSink>();
}
std::unique_ptr<Sink> makePulseSink(const QString& sinkName) {
    return std::make_unique<PulseSink>(sinkName);
}
std::unique_ptr<Sink> makeAlsaSink(const QString& device) {
    return std::make_unique<AlsaSink>(device);
}

OutputThread::OutputThread(std::unique_ptr<Sink> sink, RenderFunction render, int blockFrames,
                           int releaseMs)
    : sink_(std::move(sink)),
      render_(std::move(render)),
      blockFrames_(blockFrames),
      releaseMs_(releaseMs) {}

OutputThread::~OutputThread() {
    stop();
}

void OutputThread::start() {
    if (running_) return;
    // Set before the thread exists, because loop() ends as soon as it reads false.
    running_ = true;
    thread_ = std::thread([this] { loop(); });
}

// Can be called again without harm: once joined, the thread is no longer joinable, so the
// destructor may follow an explicit stop(). It waits for a render or write in progress, and must
// not run on the output thread, which would be joining itself.
void OutputThread::stop() {
    {
        // Though running_ is atomic, it is changed under the mutex: otherwise the change could
        // fall between the sleeper's check and its sleep, and the notification would be lost.
        std::lock_guard lock(wakeMutex_);
        running_ = false;
    }
    wakeUp_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void OutputThread::wake() {
    {
        std::lock_guard lock(wakeMutex_);
        // Stays set until the next sleep uses it up, so a wake that comes while the thread is
        // still rendering or releasing makes that sleep return at once. Several wakes before one
        // sleep count as one.
        woken_ = true;
    }
    wakeUp_.notify_all();
}

bool OutputThread::sleepUntilWoken(int ms) {
    std::unique_lock lock(wakeMutex_);
    const auto woken = [this] { return woken_ || !running_; };
    // Gives true after stop() as well as after wake(), and false only when the time ran out. A
    // negative time has no limit.
    const bool got = ms < 0 ? (wakeUp_.wait(lock, woken), true)
                            : wakeUp_.wait_for(lock, std::chrono::milliseconds(ms), woken);
    woken_ = false;
    return got;
}

namespace {
// Each thread has its own copy, and only loop() sets it, so other threads read false.
thread_local bool tOutputThread = false;
}  // namespace

bool onOutputThread() {
    return tOutputThread;
}

void OutputThread::loop() {
    tOutputThread = true;
    pthread_setname_np(pthread_self(), "kvl-output");
    // A decoder that is behind is waited for this long, a millisecond at a time, before the block
    // is rendered with what there is.
    constexpr int kPatienceMs = 100;
    // Allocated once before the loop and reused for each block, interleaved: 512 frames of stereo
    // take 1024 floats.
    std::vector<float> block(static_cast<size_t>(blockFrames_) * sink_->channels());
    int waited = 0;
    while (running_) {
        // With `waited` going from 0 to 99, the first 100 calls may answer NotReady; the next one
        // is told not to wait. A rendered block or an idle answer starts the count again.
        switch (render_(block.data(), blockFrames_, waited < kPatienceMs)) {
            case Rendered::Block:
                waited = 0;
                // A failed write can return at once, so the pause keeps the loop from spinning
                // while the device or server is away.
                if (!sink_->write(block.data(), blockFrames_))
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                break;
            case Rendered::NotReady:
                ++waited;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                break;
            case Rendered::Idle:
                waited = 0;
                sink_->ranDry();
                // Nothing plays: sleep until something does. What was written plays out
                // meanwhile; once it has, the sink lets its stream go.
                if (!sleepUntilWoken(releaseMs_) && running_) {
                    // Reached only when releaseMs_ passed with neither a wake nor a stop. The
                    // second sleep has no limit, and a wake during the release still ends it. With
                    // a negative releaseMs_ the first sleep never times out, so nothing is
                    // released.
                    sink_->release();
                    sleepUntilWoken(-1);
                }
                break;
        }
    }
}

}  // namespace kvl::audio
