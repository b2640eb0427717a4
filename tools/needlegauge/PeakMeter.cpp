/*
 * Lists the sound server's endpoints and keeps the latest peaks of one of them, using libpulse's
 * threaded main loop. A query locks the loop, starts an operation and sleeps in waitFor while a
 * callback on the loop's thread fills a struct on the caller's stack. For the levels, open
 * connects a recording stream, onRead stores its newest peaks in peak_, and peaks copies them out.
 * Methods that talk to the server first test context_, which is set only once the connection is
 * ready. None of the waiting methods may run on the loop's own thread, which would then wait for
 * itself.
 */
#include "tools/needlegauge/PeakMeter.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace needlegauge {

namespace {

// Used as the stream's sample rate. With peak detection one sample stands for the loudest moment
// of its period, here about 16.7 ms, close to the meter's 16 ms step.
constexpr uint32_t kPeakRate = 60;

// Runs a server query to its end on the main loop, with the loop locked by the caller.
void waitFor(pa_threaded_mainloop* loop, pa_operation* op) {
    // libpulse returns null when a query could not be started; the caller's struct then keeps its
    // initial, empty values.
    if (!op) return;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop);
    // The caller owns a reference to the operation, and it is given back here.
    pa_operation_unref(op);
}

// The callbacks are plain C functions without captures, so everything they need travels in this
// struct. It may live on the stack because waitFor returns only when the operation is over.
struct ListQuery {
    pa_threaded_mainloop* loop;
    QList<Endpoint>* list;
};

struct ServerQuery {
    pa_threaded_mainloop* loop;
    QString defaultSink;
};

struct SinkQuery {
    pa_threaded_mainloop* loop;
    QString monitor;
    QString name;
};

// found tells a source that answered from one that is gone, so open creates no stream for a
// missing name.
struct SourceQuery {
    pa_threaded_mainloop* loop;
    int channels = 0;
    bool found = false;
};

}  // namespace

PeakMeter::PeakMeter() {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return;
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop_), "needlegauge");
    // loop_ stays set on this path, and the destructor frees it.
    if (!context) return;
    pa_context_set_state_callback(
        context,
        [](pa_context*, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        },
        loop_);
    // Taken before connecting and starting the loop, so no state change can slip in between
    // reading the state and waiting for the next one.
    pa_threaded_mainloop_lock(loop_);
    bool ready = false;
    // PA_CONTEXT_NOAUTOSPAWN keeps libpulse from starting a server of its own when none is
    // running.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
        pa_threaded_mainloop_start(loop_) >= 0) {
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) {
                ready = true;
                break;
            }
            // The states that are still good here are steps on the way to ready; a failed or ended
            // connection leaves the loop.
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            pa_threaded_mainloop_wait(loop_);
        }
    }
    if (ready) {
        // The only place that sets context_, so connected() being true means the connection did
        // become ready once.
        context_ = context;
    } else {
        // The callback is removed first, because disconnecting changes the state and would call it
        // again.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_threaded_mainloop_unlock(loop_);
}

PeakMeter::~PeakMeter() {
    // The stream goes first, while the loop and the context it belongs to still exist.
    close();
    if (!loop_) return;
    // Stopping joins the loop's thread and must be done without holding its lock. No callback can
    // run afterwards, so the context is released without locking.
    pa_threaded_mainloop_stop(loop_);
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
}

QList<Endpoint> PeakMeter::endpoints(bool playback) {
    QList<Endpoint> list;
    if (!context_) return list;
    ListQuery query{loop_, &list};
    pa_threaded_mainloop_lock(loop_);
    if (playback) {
        waitFor(loop_, pa_context_get_sink_info_list(
                           context_,
                           [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                               auto* q = static_cast<ListQuery*>(data);
                               // A non-zero eol ends the list, on success and on error alike, and
                               // comes without an info. Whatever was collected so far is returned.
                               if (eol) {
                                   pa_threaded_mainloop_signal(q->loop, 0);
                                   return;
                               }
                               // A sink is measured through its monitor, so one without a monitor
                               // cannot be opened and is left out.
                               if (info->monitor_source_name)
                                   q->list->append({QString::fromUtf8(info->monitor_source_name),
                                                    QString::fromUtf8(info->description)});
                           },
                           &query));
    } else {
        waitFor(loop_, pa_context_get_source_info_list(
                           context_,
                           [](pa_context*, const pa_source_info* info, int eol, void* data) {
                               auto* q = static_cast<ListQuery*>(data);
                               if (eol) {
                                   pa_threaded_mainloop_signal(q->loop, 0);
                                   return;
                               }
                               // An invalid index means the source is no sink's monitor. Monitors
                               // are skipped because the playback list already covers them.
                               if (info->monitor_of_sink == PA_INVALID_INDEX)
                                   q->list->append({QString::fromUtf8(info->name),
                                                    QString::fromUtf8(info->description)});
                           },
                           &query));
    }
    pa_threaded_mainloop_unlock(loop_);
    return list;
}

// Takes two queries in a row: the server info gives only the default sink's name, and the sink's
// own info then gives the monitor to open and the text to show.
Endpoint PeakMeter::defaultPlayback() {
    if (!context_) return {};
    ServerQuery server{loop_, {}};
    SinkQuery sink{loop_, {}, {}};
    pa_threaded_mainloop_lock(loop_);
    waitFor(loop_, pa_context_get_server_info(
                       context_,
                       [](pa_context*, const pa_server_info* info, void* data) {
                           auto* q = static_cast<ServerQuery*>(data);
                           if (info && info->default_sink_name)
                               q->defaultSink = QString::fromUtf8(info->default_sink_name);
                           pa_threaded_mainloop_signal(q->loop, 0);
                       },
                       &server));
    if (!server.defaultSink.isEmpty()) {
        // Held in a variable so that the pointer from constData() stays valid during the call.
        const QByteArray name = server.defaultSink.toUtf8();
        waitFor(loop_, pa_context_get_sink_info_by_name(
                           context_, name.constData(),
                           [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                               auto* q = static_cast<SinkQuery*>(data);
                               if (!eol && info) {
                                   q->monitor = QString::fromUtf8(info->monitor_source_name);
                                   q->name = QString::fromUtf8(info->description);
                               }
                               // This signals for the entry and again for the end of the list. The
                               // early wake-up does no harm, as waitFor tests the operation's
                               // state each time.
                               pa_threaded_mainloop_signal(q->loop, 0);
                           },
                           &sink));
    }
    pa_threaded_mainloop_unlock(loop_);
    return {sink.monitor, sink.name};
}

// Runs on the loop's thread and must not take mutex_: open and close hold it while they wait for
// the loop's lock, so both sides would block.
void PeakMeter::onRead(pa_stream* stream, size_t, void* self) {
    auto* meter = static_cast<PeakMeter*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(stream, &data, &bytes) < 0) return;
    // An empty buffer must not be dropped, hence the return before pa_stream_drop.
    if (bytes == 0) return;  // nothing
    const pa_sample_spec* spec = pa_stream_get_sample_spec(stream);
    const int channels = spec ? int(spec->channels) : 1;
    // Null data with a non-zero size is a hole in the recording. The last peaks stay, but the hole
    // still has to be dropped below.
    if (data && channels > 0) {
        // Several peaks may have come at once: the loudest of them counts.
        const auto* samples = static_cast<const float*>(data);
        // A frame is one float per channel: 24 bytes of two channels make 3 frames.
        const size_t frames = bytes / (sizeof(float) * size_t(channels));
        float peak[2] = {0.0f, 0.0f};
        for (size_t f = 0; f < frames; ++f) {
            for (int c = 0; c < std::min(channels, 2); ++c) {
                // Samples swing both ways, so the size counts, not the sign. The frames (0.2,
                // -0.5) and (0.4, 0.1) give the peaks 0.4 and 0.5.
                const float v = std::fabs(samples[f * size_t(channels) + size_t(c)]);
                if (v > peak[c]) peak[c] = v;
            }
        }
        if (frames > 0) {
            meter->peak_[0] = peak[0];
            meter->peak_[1] = channels == 1 ? peak[0] : peak[1];
        }
    }
    // Without this the next peek would return the same data again.
    pa_stream_drop(stream);
}

int PeakMeter::open(const QString& source) {
    // Held until the stream is ready or has failed, so a thread calling peaks() waits that long
    // and never sees a half-opened stream.
    const std::lock_guard lock(mutex_);
    // The old stream closes even if the new one then fails, which leaves the peaks at 0.
    closeLocked();
    if (!context_) return 0;
    const QByteArray name = source.toUtf8();
    pa_threaded_mainloop_lock(loop_);
    // The source's own channel count decides between one needle signal and two.
    SourceQuery query{loop_};
    waitFor(loop_, pa_context_get_source_info_by_name(
                       context_, name.constData(),
                       [](pa_context*, const pa_source_info* info, int eol, void* data) {
                           auto* q = static_cast<SourceQuery*>(data);
                           if (!eol && info) {
                               q->found = true;
                               q->channels = info->channel_map.channels;
                           }
                           pa_threaded_mainloop_signal(q->loop, 0);
                       },
                       &query));
    int channels = 0;
    if (query.found) {
        // A source with six channels is asked for two, a mono source for one, so spec.channels is
        // 1 or 2.
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kPeakRate,
                                  uint8_t(query.channels >= 2 ? 2 : 1)};
        pa_channel_map map;
        pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
        pa_stream* stream = pa_stream_new(context_, "peak", &spec, &map);
        if (stream) {
            pa_stream_set_state_callback(
                stream,
                [](pa_stream*, void* loop) {
                    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
                },
                loop_);
            // The stream now holds a pointer to this object, which is why each path that gives up
            // a stream clears the callback first.
            pa_stream_set_read_callback(stream, &PeakMeter::onRead, this);
            pa_buffer_attr attr{};
            attr.maxlength = uint32_t(-1);
            // One frame, 4 or 8 bytes, is requested per delivery, so that peaks arrive singly
            // instead of collecting in a large buffer.
            attr.fragsize = uint32_t(sizeof(float) * spec.channels);
            const auto flags = pa_stream_flags_t(PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY);
            bool ready = false;
            if (pa_stream_connect_record(stream, name.constData(), &attr, flags) >= 0) {
                for (;;) {
                    const pa_stream_state_t state = pa_stream_get_state(stream);
                    if (state == PA_STREAM_READY) {
                        ready = true;
                        break;
                    }
                    if (!PA_STREAM_IS_GOOD(state)) break;
                    pa_threaded_mainloop_wait(loop_);
                }
            }
            if (ready) {
                // Only a ready stream is kept, so a non-null stream_ has been connected
                // successfully.
                stream_ = stream;
                channels = spec.channels;
            } else {
                // A stream that failed is detached and released here, and open returns 0.
                pa_stream_set_state_callback(stream, nullptr, nullptr);
                pa_stream_set_read_callback(stream, nullptr, nullptr);
                pa_stream_disconnect(stream);
                pa_stream_unref(stream);
            }
        }
    }
    pa_threaded_mainloop_unlock(loop_);
    channels_ = channels;
    return channels;
}

void PeakMeter::close() {
    const std::lock_guard lock(mutex_);
    closeLocked();
}

// The caller holds mutex_. The loop's lock is taken inside, in the documented order, and open
// calls this before locking the loop itself.
void PeakMeter::closeLocked() {
    if (stream_) {
        pa_threaded_mainloop_lock(loop_);
        // Callbacks run with the loop's lock held, so onRead is not running now and, once removed,
        // will not run again for this stream.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        pa_threaded_mainloop_unlock(loop_);
        stream_ = nullptr;
    }
    channels_ = 0;
    // Cleared after the callback is gone; any earlier, a late onRead could put an old peak back.
    peak_[0] = 0.0f;
    peak_[1] = 0.0f;
}

bool PeakMeter::peaks(float* left, float* right) const {
    // Guards stream_ and channels_ only; the loop's lock is not needed because the peaks are
    // atomics. Reading does not use a peak up: the same value comes back until onRead stores a
    // newer one.
    const std::lock_guard lock(mutex_);
    if (!stream_ || channels_ == 0) {
        *left = *right = 0.0f;
        return false;
    }
    *left = peak_[0];
    *right = peak_[1];
    return true;
}

}  // namespace needlegauge
