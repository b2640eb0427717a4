#include "platform/video/VideoPipeline.h"

#include <gst/gst.h>
#include <gst/video/navigation.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/loader/LateLibraries.h"
#include "platform/video/EqualizerElement.h"
#include "platform/video/LocalSource.h"
#include "platform/video/VideoRules.h"

namespace kvl {

// Holds the last buffer that reached the sink bin, with its caps, so that a snapshot gets the
// picture before the bin's scaler changes its size. Filled on the streaming thread.
struct VideoPipeline::FrameTap {
    std::mutex lock;
    GstSample* last = nullptr;
    ~FrameTap() {
        if (last) gst_sample_unref(last);
    }
    void keep(GstPad* pad, GstBuffer* buffer) {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
        if (caps) gst_caps_unref(caps);
        std::lock_guard guard(lock);
        if (last) gst_sample_unref(last);
        last = sample;
    }
    GstSample* take() {
        std::lock_guard guard(lock);
        return last ? gst_sample_ref(last) : nullptr;
    }
};

// What the bus handler and the pointer probe, on GStreamer's threads, reach the owner through. The
// owner clears it under the lock when it lets the pipeline go, so a late report finds nobody
// rather than an object that may be gone.
struct VideoPipeline::Link {
    std::mutex lock;
    VideoPipeline* owner;
    const quint64 generation;
    Link(VideoPipeline* o, quint64 g) : owner(o), generation(g) {}
};

namespace {

// playbin's GST_PLAY_FLAG_NATIVE_VIDEO: no converter or scaler of its own before the video sink.
constexpr guint kPlayFlagNativeVideo = 0x40;

QString sinkOverrideVideo;
QString sinkOverrideAudio;

// input-selector's "sync-mode" that holds each buffer of a stream not shown until its time.
constexpr gint kSelectorSyncToClock = 1;

// Schemes whose only source here speaks TLS without checking the server's certificate (RTMP
// tunnelled through https by librtmp's rtmpsrc): refused.
constexpr const char* kUncheckedTlsSchemes[] = {"rtmpts", "rtmpte"};

// An address that reaches over the network: anything but a local file and the DVD's feed.
bool isNetworkUri(const QString& uri) {
    const QString scheme = QUrl(uri).scheme().toLower();
    return !scheme.isEmpty() && scheme != QLatin1String("file") &&
           scheme != QLatin1String("appsrc");
}

// Handed to a callback on GStreamer's threads: a reference to the link, released with it.
gpointer linkData(const std::shared_ptr<VideoPipeline::Link>& link) {
    return new std::shared_ptr<VideoPipeline::Link>(link);
}
void dropLinkData(gpointer data) {
    delete static_cast<std::shared_ptr<VideoPipeline::Link>*>(data);
}

// Pipelines that were let go, still stopping. Never destroyed: a thread that never comes back
// may outlive the application's end.
struct Releases {
    std::mutex lock;
    std::condition_variable done;
    int running = 0;
};
Releases& releases() {
    static auto* r = new Releases;
    return *r;
}

// Stops a pipeline and drops the reference given, on a thread of its own: a pipeline that does not
// stop holds up no window, and no later pipeline waits behind it.
void stopAndRelease(GstElement* pipeline) {
    Releases& r = releases();
    {
        std::lock_guard guard(r.lock);
        ++r.running;
    }
    const auto release = [pipeline, &r] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        {
            std::lock_guard guard(r.lock);
            --r.running;
        }
        r.done.notify_all();
    };
    try {
        std::thread(release).detach();
    } catch (const std::system_error&) {
        release();  // no thread to be had: stop it here
    }
}

// Waits, up to the time given, until every pipeline let go has stopped; false when one has not.
bool waitForReleases(int milliseconds) {
    Releases& r = releases();
    std::unique_lock guard(r.lock);
    return r.done.wait_for(guard, std::chrono::milliseconds(milliseconds),
                           [&r] { return r.running == 0; });
}

QString fromUtf8(const gchar* text) {
    return text ? QString::fromUtf8(text) : QString();
}

GstElement* parseBin(const QString& description) {
    GError* error = nullptr;
    GstElement* bin =
        gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (error) {
        g_error_free(error);
        if (bin) gst_object_unref(bin);
        return nullptr;
    }
    return bin;
}

// The element inside a sink (or the sink itself) that draws through GstVideoOverlay.
GstElement* overlayOf(GstElement* sink) {
    if (!sink) return nullptr;
    if (GST_IS_VIDEO_OVERLAY(sink)) return GST_ELEMENT(gst_object_ref(sink));
    if (GST_IS_BIN(sink)) return gst_bin_get_by_interface(GST_BIN(sink), GST_TYPE_VIDEO_OVERLAY);
    return nullptr;
}

// A sink that shows nothing but keeps time, as a real one would.
GstElement* fakeSink(const char* name) {
    GstElement* sink = gst_element_factory_make("fakesink", name);
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

bool canReachReady(const char* factory) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    if (!e) return false;
    const bool ok = gst_element_set_state(e, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(e, GST_STATE_NULL);
    gst_object_unref(e);
    return ok;
}

QVariant valueToVariant(const GValue* v) {
    switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(v))) {
        case G_TYPE_BOOLEAN:
            return QVariant(static_cast<bool>(g_value_get_boolean(v)));
        case G_TYPE_INT:
            return QVariant(static_cast<qlonglong>(g_value_get_int(v)));
        case G_TYPE_UINT:
            return QVariant(static_cast<qulonglong>(g_value_get_uint(v)));
        case G_TYPE_LONG:
            return QVariant(static_cast<qlonglong>(g_value_get_long(v)));
        case G_TYPE_ULONG:
            return QVariant(static_cast<qulonglong>(g_value_get_ulong(v)));
        case G_TYPE_INT64:
            return QVariant(static_cast<qlonglong>(g_value_get_int64(v)));
        case G_TYPE_UINT64:
            return QVariant(static_cast<qulonglong>(g_value_get_uint64(v)));
        case G_TYPE_FLOAT:
            return QVariant(static_cast<double>(g_value_get_float(v)));
        case G_TYPE_DOUBLE:
            return QVariant(g_value_get_double(v));
        case G_TYPE_STRING:
            return QVariant(fromUtf8(g_value_get_string(v)));
        case G_TYPE_ENUM:
            return QVariant(g_value_get_enum(v));
        default:
            return {};
    }
}

void rangeOf(GParamSpec* spec, double& lo, double& hi) {
    lo = hi = 0;
    switch (G_TYPE_FUNDAMENTAL(G_PARAM_SPEC_VALUE_TYPE(spec))) {
        case G_TYPE_INT:
            lo = G_PARAM_SPEC_INT(spec)->minimum;
            hi = G_PARAM_SPEC_INT(spec)->maximum;
            break;
        case G_TYPE_UINT:
            lo = G_PARAM_SPEC_UINT(spec)->minimum;
            hi = G_PARAM_SPEC_UINT(spec)->maximum;
            break;
        case G_TYPE_LONG:
            lo = G_PARAM_SPEC_LONG(spec)->minimum;
            hi = G_PARAM_SPEC_LONG(spec)->maximum;
            break;
        case G_TYPE_ULONG:
            lo = G_PARAM_SPEC_ULONG(spec)->minimum;
            hi = G_PARAM_SPEC_ULONG(spec)->maximum;
            break;
        case G_TYPE_INT64:
            lo = static_cast<double>(G_PARAM_SPEC_INT64(spec)->minimum);
            hi = static_cast<double>(G_PARAM_SPEC_INT64(spec)->maximum);
            break;
        case G_TYPE_UINT64:
            lo = static_cast<double>(G_PARAM_SPEC_UINT64(spec)->minimum);
            hi = static_cast<double>(G_PARAM_SPEC_UINT64(spec)->maximum);
            break;
        case G_TYPE_FLOAT:
            lo = G_PARAM_SPEC_FLOAT(spec)->minimum;
            hi = G_PARAM_SPEC_FLOAT(spec)->maximum;
            break;
        case G_TYPE_DOUBLE:
            lo = G_PARAM_SPEC_DOUBLE(spec)->minimum;
            hi = G_PARAM_SPEC_DOUBLE(spec)->maximum;
            break;
        default:
            break;
    }
}

// Sets a property from a variant; false when the type is not one the editor offers.
bool variantToProperty(GObject* object, GParamSpec* spec, const QVariant& value) {
    GValue v = G_VALUE_INIT;
    g_value_init(&v, G_PARAM_SPEC_VALUE_TYPE(spec));
    bool ok = true;
    switch (G_TYPE_FUNDAMENTAL(G_PARAM_SPEC_VALUE_TYPE(spec))) {
        case G_TYPE_BOOLEAN:
            g_value_set_boolean(&v, value.toBool());
            break;
        case G_TYPE_INT:
            g_value_set_int(&v, value.toInt());
            break;
        case G_TYPE_UINT:
            g_value_set_uint(&v, value.toUInt());
            break;
        case G_TYPE_LONG:
            g_value_set_long(&v, static_cast<glong>(value.toLongLong()));
            break;
        case G_TYPE_ULONG:
            g_value_set_ulong(&v, static_cast<gulong>(value.toULongLong()));
            break;
        case G_TYPE_INT64:
            g_value_set_int64(&v, value.toLongLong());
            break;
        case G_TYPE_UINT64:
            g_value_set_uint64(&v, value.toULongLong());
            break;
        case G_TYPE_FLOAT:
            g_value_set_float(&v, value.toFloat());
            break;
        case G_TYPE_DOUBLE:
            g_value_set_double(&v, value.toDouble());
            break;
        case G_TYPE_STRING:
            g_value_set_string(&v, value.toString().toUtf8().constData());
            break;
        case G_TYPE_ENUM:
            g_value_set_enum(&v, value.toInt());
            break;
        default:
            ok = false;
            break;
    }
    if (ok) {
        // Out-of-range values are refused by GObject with a warning; keep them inside.
        ok = !g_param_value_validate(spec, &v);
        if (ok) g_object_set_property(object, spec->name, &v);
    }
    g_value_unset(&v);
    return ok;
}

}  // namespace

bool VideoPipeline::ensureInitialised(QString* message) {
    static std::mutex lock;
    static bool initialised = false;
    const std::lock_guard guard(lock);
    // GStreamer is opened here, at its first use (platform/loader/LateLibrary.h); once open, the
    // check costs a look-up of the open files.
    if (!late::gstreamerLoaded(message)) return false;
    if (initialised) return true;
    gst_init(nullptr, nullptr);
    video::registerEqualizerElement();
    // The sound output of a pipeline still stopping is let go as the application ends.
    qAddPostRoutine([] { waitForReleases(5000); });
    initialised = true;
    return true;
}

VideoPipeline::VideoPipeline(QObject* parent) : QObject(parent), openDeadline_(new QTimer(this)) {
    ensureInitialised();
    openDeadline_->setSingleShot(true);
    connect(openDeadline_, &QTimer::timeout, this, &VideoPipeline::openTimedOut);
}

VideoPipeline::~VideoPipeline() {
    teardown();
}

void VideoPipeline::setSinkOverrides(const QString& videoSink, const QString& audioSink) {
    sinkOverrideVideo = videoSink;
    sinkOverrideAudio = audioSink;
}

QString VideoPipeline::toUri(const QString& pathOrUrl) {
    if (pathOrUrl.contains(QStringLiteral("://"))) return pathOrUrl;
    return QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath())
        .toString(QUrl::FullyEncoded);
}

GstElement* VideoPipeline::makeVideoSink(const Options& options) {
    if (!sinkOverrideVideo.isEmpty()) return parseBin(sinkOverrideVideo);
    VideoSink kind = options.videoSink;
    if (kind == VideoSink::Automatic) {
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("xcb")) {
            kind = VideoSink::Fake;
        } else if (canReachReady("xvimagesink")) {
            GstElement* sink = gst_element_factory_make("xvimagesink", "videosink");
            if (sink) return sink;
        }
        if (kind == VideoSink::Automatic) kind = VideoSink::XImage;
    }
    if (kind == VideoSink::Fake) return fakeSink("videosink");
    // ximagesink draws at the picture's own size; the scaler gives it the window's size.
    GstElement* bin =
        parseBin(QStringLiteral("videoconvert ! videoscale ! capsfilter name=kvlscale ! "
                                "ximagesink name=videosink force-aspect-ratio=false"));
    if (!bin) return nullptr;
    scaleCaps_ = gst_bin_get_by_name(GST_BIN(bin), "kvlscale");
    // Snapshots take the picture as it enters the bin, not the scaled one the sink keeps.
    frameTap_ = std::make_shared<FrameTap>();
    if (GstPad* pad = gst_element_get_static_pad(bin, "sink")) {
        gst_pad_add_probe(
            pad, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad* p, GstPadProbeInfo* info, gpointer data) {
                (*static_cast<std::shared_ptr<FrameTap>*>(data))
                    ->keep(p, GST_PAD_PROBE_INFO_BUFFER(info));
                return GST_PAD_PROBE_OK;
            },
            new std::shared_ptr<FrameTap>(frameTap_),
            [](gpointer data) { delete static_cast<std::shared_ptr<FrameTap>*>(data); });
        gst_object_unref(pad);
    }
    return bin;
}

GstElement* VideoPipeline::makeAudioSink(const Options& options) {
    if (!sinkOverrideAudio.isEmpty()) return parseBin(sinkOverrideAudio);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return fakeSink("audiosink");
    }
    if (!options.audioDevice.isEmpty() &&
        options.audioDevice != QLatin1String(kDefaultAudioRenderer)) {
        GstDeviceMonitor* monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
        GList* devices = gst_device_monitor_get_devices(monitor);
        GstElement* sink = nullptr;
        for (GList* l = devices; l && !sink; l = l->next) {
            GstDevice* device = GST_DEVICE(l->data);
            gchar* name = gst_device_get_display_name(device);
            if (fromUtf8(name) == options.audioDevice)
                sink = gst_device_create_element(device, "audiosink");
            g_free(name);
        }
        g_list_free_full(devices, gst_object_unref);
        gst_object_unref(monitor);
        if (sink) return sink;
    }
    return gst_element_factory_make("autoaudiosink", "audiosink");
}

GstElement* VideoPipeline::makeAudioFilter(const Options& options) {
    const QString description =
        options.equalizer
            ? QStringLiteral(
                  "audioconvert ! %1 name=kvleq ! audiopanorama name=kvlpan ! "
                  "audioconvert")
                  .arg(QLatin1String(video::kEqualizerFactory))
            : QStringLiteral("audioconvert ! audiopanorama name=kvlpan ! audioconvert");
    GstElement* bin = parseBin(description);
    if (!bin) return nullptr;
    if (options.equalizer) {
        equalizer_ = gst_bin_get_by_name(GST_BIN(bin), "kvleq");
        // Set before the first sample flows, so an item starts with its curve.
        setEqualizerGains(options.equalizerGains);
    }
    panorama_ = gst_bin_get_by_name(GST_BIN(bin), "kvlpan");
    return bin;
}

GstElement* VideoPipeline::makeVideoFilter() {
    GstElement* bin =
        parseBin(QStringLiteral("videoconvert ! videobalance name=kvlbalance ! videoconvert"));
    if (bin) balance_ = gst_bin_get_by_name(GST_BIN(bin), "kvlbalance");
    return bin;
}

bool VideoPipeline::open(const QString& pathOrUrl, const Options& options) {
    teardown();
    ++generation_;
    opened_ = ended_ = failedReported_ = false;
    windowHandle_ = options.windowHandle;
    QString missing;
    if (!ensureInitialised(&missing)) {
        // The window shows its fixed text about codecs; the log names the library.
        qWarning().noquote() << missing;
        failedReported_ = true;
        emit failed(missing);
        return false;
    }
    const QString uri = toUri(pathOrUrl);
    const QString scheme = QUrl(uri).scheme().toLower();
    if (std::find(std::begin(kUncheckedTlsSchemes), std::end(kUncheckedTlsSchemes), scheme) !=
        std::end(kUncheckedTlsSchemes)) {
        failedReported_ = true;
        emit failed(QStringLiteral("The server's certificate of this address cannot be checked."));
        return false;
    }
    playbin_ = gst_element_factory_make("playbin", "playbin");
    if (!playbin_) {
        failedReported_ = true;
        emit failed(QStringLiteral("The playbin element is missing."));
        return false;
    }
    gst_object_ref_sink(playbin_);
    if (pathOrUrl.contains(QStringLiteral("://"))) {
        g_object_set(playbin_, "uri", uri.toUtf8().constData(), nullptr);
    } else {
        // A local file is opened before the pipeline starts, and only when it is a regular file;
        // otherwise the item fails as one whose start fails (the pipeline stays, never started).
        const video::LocalSource local(pathOrUrl);
        if (!local.isOpen()) {
            failedReported_ = true;
            emit failed(local.errorText());
            return false;
        }
        local.attach(playbin_);
    }
    if (GstElement* a = makeAudioSink(options)) g_object_set(playbin_, "audio-sink", a, nullptr);
    if (GstElement* v = makeVideoSink(options)) {
        videoSink_ = GST_ELEMENT(gst_object_ref(v));
        g_object_set(playbin_, "video-sink", v, nullptr);
        if (frameTap_) {
            // The sink bin converts and scales for itself; a scaler of playbin's in front of it
            // would shrink the picture before the tap.
            guint flags = 0;
            g_object_get(playbin_, "flags", &flags, nullptr);
            g_object_set(playbin_, "flags", flags | kPlayFlagNativeVideo, nullptr);
        }
    }
    if (GstElement* f = makeAudioFilter(options))
        g_object_set(playbin_, "audio-filter", f, nullptr);
    if (GstElement* f = makeVideoFilter()) g_object_set(playbin_, "video-filter", f, nullptr);
    setWindowHandle(windowHandle_);
    g_signal_connect(playbin_, "element-setup", G_CALLBACK(&VideoPipeline::onElementSetup),
                     nullptr);
    g_signal_connect_data(
        playbin_, "source-setup", G_CALLBACK(&VideoPipeline::onSourceSetup),
        new int(options.networkTimeoutMs),
        [](gpointer data, GClosure*) { delete static_cast<int*>(data); }, GConnectFlags(0));
    sourceSetup_ = options.sourceSetup;
    if (sourceSetup_) {
        g_signal_connect(playbin_, "source-setup",
                         G_CALLBACK(+[](GstElement*, GstElement* source, gpointer self) {
                             auto* pipeline = static_cast<VideoPipeline*>(self);
                             if (pipeline->sourceSetup_) pipeline->sourceSetup_(source);
                         }),
                         this);
    }
    link_ = std::make_shared<Link>(this, generation_);
    watchPointer();

    GstBus* bus = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus,
                             reinterpret_cast<GstBusSyncHandler>(&VideoPipeline::onSyncMessage),
                             linkData(link_), &dropLinkData);
    gst_object_unref(bus);
    if (options.networkTimeoutMs > 0 && isNetworkUri(uri))
        openDeadline_->start(options.networkTimeoutMs);
    return play();
}

void VideoPipeline::openTimedOut() {
    // Whatever holds the address up (its name server, a server that does not answer or answers
    // a byte at a time), the open ends here; the pipeline stops where it cannot hold up this
    // thread and stays open until closed, as after any failure.
    if (!playbin_ || opened_ || failedReported_) return;
    stopAndRelease(GST_ELEMENT(gst_object_ref(playbin_)));
    setState(State::Stopped);
    failedReported_ = true;
    emit failed(QStringLiteral("The address did not answer within the time-out."));
}

void VideoPipeline::onElementSetup(GstElement*, GstElement* element, void*) {
    // playbin keeps the subtitle streams that are not shown in step with the pipeline's clock: a
    // selector holds each of their cues on a clock wait until its time. Pausing or stopping does
    // not release that wait for good: after a pause it waits again, on a clock that stands still
    // once the sound output has stopped, and stopping the pipeline then waits for that thread
    // forever. A stream that is not shown needs no timing, so its cues pass as they come.
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory ||
        qstrcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "input-selector") != 0)
        return;
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(element), "sync-mode")) return;
    gint mode = 0;
    g_object_get(element, "sync-mode", &mode, nullptr);
    if (mode == kSelectorSyncToClock) g_object_set(element, "sync-streams", FALSE, nullptr);
}

namespace {

// What the server of an HTTP source has said of byte ranges; shared by the source pad's probes.
struct ByteRanges {
    std::atomic<bool> offered{false};
};

// Whether the headers an HTTP source reports (its "http-headers" structure) offer byte ranges:
// an "Accept-Ranges" line that names bytes (in any case), or a partial reply to a range request.
bool offersByteRanges(const GstStructure* httpHeaders) {
    guint status = 0;
    if (gst_structure_get_uint(httpHeaders, "http-status-code", &status) && status == 206)
        return true;
    const GValue* response = gst_structure_get_value(httpHeaders, "response-headers");
    if (!response || !G_VALUE_HOLDS(response, gst_structure_get_type())) return false;
    const GstStructure* lines = gst_value_get_structure(response);
    for (gint i = 0; i < gst_structure_n_fields(lines); ++i) {
        const gchar* name = gst_structure_nth_field_name(lines, i);
        if (g_ascii_strcasecmp(name, "Accept-Ranges") != 0) continue;
        const GValue* value = gst_structure_get_value(lines, name);
        if (!G_VALUE_HOLDS_STRING(value) || !g_value_get_string(value)) continue;
        gchar* lower = g_ascii_strdown(g_value_get_string(value), -1);
        const bool bytes = std::strstr(lower, "bytes") != nullptr;
        g_free(lower);
        if (bytes) return true;
    }
    return false;
}

// On the source's pad: notes each reply's headers as they pass downstream, and drops a seek sent
// up to a server that takes no ranges (the stream plays on where it is).
GstPadProbeReturn watchRangesAndSeeks(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto& ranges = **static_cast<std::shared_ptr<ByteRanges>*>(data);
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    const GstStructure* structure = gst_event_get_structure(event);
    if (GST_EVENT_TYPE(event) == GST_EVENT_CUSTOM_DOWNSTREAM_STICKY && structure &&
        gst_structure_has_name(structure, "http-headers")) {
        ranges.offered = offersByteRanges(structure);
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEEK && !ranges.offered) {
        return GST_PAD_PROBE_DROP;
    }
    return GST_PAD_PROBE_OK;
}

// On the source's pad, after the source has answered: a server that has not offered ranges is
// not seekable, whatever the source thinks.
GstPadProbeReturn answerSeekable(GstPad*, GstPadProbeInfo* info, gpointer data) {
    const auto& ranges = **static_cast<std::shared_ptr<ByteRanges>*>(data);
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (GST_QUERY_TYPE(query) != GST_QUERY_SEEKING || ranges.offered) return GST_PAD_PROBE_OK;
    GstFormat format = GST_FORMAT_UNDEFINED;
    gst_query_parse_seeking(query, &format, nullptr, nullptr, nullptr);
    gst_query_set_seeking(query, format, FALSE, 0, -1);
    return GST_PAD_PROBE_OK;
}

void dropRanges(gpointer data) {
    delete static_cast<std::shared_ptr<ByteRanges>*>(data);
}

}  // namespace

void VideoPipeline::onSourceSetup(GstElement*, GstElement* source, void* data) {
    // The source's own time-out of each read and connection follows the network time-out (whole
    // seconds, at least one); the open's deadline is openDeadline_'s. Certificates are checked
    // by the sources as they stand (souphttpsrc's ssl-strict, the validation flags of rtspsrc and
    // rtmp2src).
    const int timeoutMs = *static_cast<const int*>(data);
    const GParamSpec* timeout = g_object_class_find_property(G_OBJECT_GET_CLASS(source), "timeout");
    if (timeoutMs > 0 && timeout && G_PARAM_SPEC_VALUE_TYPE(timeout) == G_TYPE_UINT)
        g_object_set(source, "timeout", guint((timeoutMs + 999) / 1000), nullptr);
    // souphttpsrc takes every server for seekable unless it answers "Accept-Ranges: none". A
    // plain server that ignores ranges then fails the first seek a demuxer makes (Ogg looks for
    // its length at the end, others for an index), and the item ends with "Server does not
    // support seeking". Such an address plays as a stream instead: not seekable until the
    // server's reply offers byte ranges, as the audio engine's network input takes it.
    GstElementFactory* factory = gst_element_get_factory(source);
    if (!factory ||
        qstrcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "souphttpsrc") != 0)
        return;
    GstPad* pad = gst_element_get_static_pad(source, "src");
    if (!pad) return;
    const auto ranges = std::make_shared<ByteRanges>();
    gst_pad_add_probe(pad,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                   GST_PAD_PROBE_TYPE_EVENT_UPSTREAM),
                      &watchRangesAndSeeks, new std::shared_ptr<ByteRanges>(ranges), &dropRanges);
    gst_pad_add_probe(
        pad,
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_QUERY_UPSTREAM | GST_PAD_PROBE_TYPE_PULL),
        &answerSeekable, new std::shared_ptr<ByteRanges>(ranges), &dropRanges);
    gst_object_unref(pad);
}

int VideoPipeline::onSyncMessage(GstBus*, GstMessage* message, void* data) {
    // On a streaming thread: the message itself goes to the owner's thread and leaves the bus, so
    // that none is left behind after the owner last looked. Dropping it from the bus hands us the
    // bus's reference, which travels with the queued call and is released with it, delivered or
    // not (the owner is gone). A message kept longer would keep its source element, and with it
    // the whole pipeline, alive. Once the owner has let the pipeline go, messages just go.
    Link& link = **static_cast<std::shared_ptr<Link>*>(data);
    std::lock_guard guard(link.lock);
    VideoPipeline* self = link.owner;
    if (!self) {
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
    const quint64 generation = link.generation;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR &&
        QThread::currentThread() == self->thread()) {
        // Posted while the owner's own state change runs: the reason of a start that fails.
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        if (error && self->startError_.isEmpty()) {  // the first says the most
            self->startError_ = fromUtf8(error->message);
        }
        if (error) g_error_free(error);
    }
    std::shared_ptr<GstMessage> held(message, gst_message_unref);
    QMetaObject::invokeMethod(
        self,
        [self, generation, held] {
            if (generation == self->generation_ && self->playbin_) self->handleMessage(held.get());
        },
        Qt::QueuedConnection);
    return GST_BUS_DROP;
}

void VideoPipeline::handleMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
            const QString text =
                error ? fromUtf8(error->message) : QStringLiteral("Playback failed.");
            if (error) g_error_free(error);
            g_free(debug);
            // Stopped where it cannot hold up this thread; the pipeline stays open until closed.
            stopAndRelease(GST_ELEMENT(gst_object_ref(playbin_)));
            setState(State::Stopped);
            if (!failedReported_) {
                failedReported_ = true;
                emit failed(text);
            }
            break;
        }
        case GST_MESSAGE_EOS:
            ended_ = true;
            emit ended();
            break;
        case GST_MESSAGE_ASYNC_DONE:
            if (!opened_ && !failedReported_) {
                opened_ = true;
                openDeadline_->stop();
                emit opened();
            }
            emit prerolled();
            break;
        case GST_MESSAGE_STATE_CHANGED:
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(playbin_)) {
                GstState old, now, pending;
                gst_message_parse_state_changed(message, &old, &now, &pending);
                // A live source does not preroll: reaching PLAYING is its opening.
                if (now == GST_STATE_PLAYING && !opened_ && !failedReported_) {
                    opened_ = true;
                    openDeadline_->stop();
                    emit opened();
                }
            }
            break;
        case GST_MESSAGE_STREAMS_SELECTED:
        case GST_MESSAGE_STREAM_COLLECTION:
            emit streamsChanged();
            break;
        default:
            break;
    }
}

void VideoPipeline::watchPointer() {
    // The sink sends the pointer's navigation events upstream, already in the video's pixels
    // (a scaler in front of the sink converts them back); they are watched as they leave it.
    if (!videoSink_) return;
    GstPad* pad = gst_element_get_static_pad(videoSink_, "sink");
    if (!pad) return;
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
            GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) != GST_EVENT_NAVIGATION) return GST_PAD_PROBE_OK;
            double x = 0, y = 0;
            int button = 0;
            PointerEvent kind;
            switch (gst_navigation_event_get_type(event)) {
                case GST_NAVIGATION_EVENT_MOUSE_MOVE:
                    if (!gst_navigation_event_parse_mouse_move_event(event, &x, &y))
                        return GST_PAD_PROBE_OK;
                    kind = PointerEvent::Move;
                    break;
                case GST_NAVIGATION_EVENT_MOUSE_BUTTON_PRESS:
                case GST_NAVIGATION_EVENT_MOUSE_BUTTON_RELEASE:
                    if (!gst_navigation_event_parse_mouse_button_event(event, &button, &x, &y))
                        return GST_PAD_PROBE_OK;
                    kind = gst_navigation_event_get_type(event) ==
                                   GST_NAVIGATION_EVENT_MOUSE_BUTTON_PRESS
                               ? PointerEvent::Press
                               : PointerEvent::Release;
                    break;
                default:
                    return GST_PAD_PROBE_OK;
            }
            Link& link = **static_cast<std::shared_ptr<Link>*>(data);
            std::lock_guard guard(link.lock);
            VideoPipeline* self = link.owner;
            if (!self) return GST_PAD_PROBE_OK;
            const quint64 generation = link.generation;
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            QMetaObject::invokeMethod(
                self,
                [self, generation, kind, button, px, py] {
                    if (generation == self->generation_) emit self->pointer(kind, button, px, py);
                },
                Qt::QueuedConnection);
            return GST_PAD_PROBE_OK;
        },
        linkData(link_), &dropLinkData);
    gst_object_unref(pad);
}

void VideoPipeline::teardown() {
    openDeadline_->stop();
    if (!playbin_) return;
    // From here on the pipeline's threads report to nobody, and a new source is set up by nobody.
    if (link_) {
        std::lock_guard guard(link_->lock);
        link_->owner = nullptr;
    }
    link_.reset();
    g_signal_handlers_disconnect_by_data(playbin_, this);
    // The picture's sink stops here, so that it has let go of the window before the window may go.
    // A sink waits only on its own clock and display, and releases both when it stops; the
    // pipeline leaves it alone from now on.
    if (videoSink_) {
        gst_element_set_locked_state(videoSink_, TRUE);
        gst_element_set_state(videoSink_, GST_STATE_NULL);
    }
    for (GstElement** e : {&equalizer_, &panorama_, &balance_, &scaleCaps_, &videoSink_}) {
        if (*e) gst_object_unref(*e);
        *e = nullptr;
    }
    // The rest stops on a thread of its own: a streaming thread held up inside an element would
    // hold up whoever stops the pipeline.
    stopAndRelease(playbin_);
    playbin_ = nullptr;
    frameTap_.reset();
    ++generation_;
    state_ = State::Stopped;
}

void VideoPipeline::close() {
    const bool was = playbin_ != nullptr;
    teardown();
    if (was) emit stateChanged(static_cast<int>(State::Stopped));
}

void VideoPipeline::setState(State state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(static_cast<int>(state));
}

bool VideoPipeline::play() {
    if (!playbin_) return false;
    startError_.clear();
    if (gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        if (!failedReported_) {
            failedReported_ = true;
            emit failed(startError_.isEmpty() ? QStringLiteral("The pipeline could not be started.")
                                              : startError_);
        }
        setState(State::Stopped);
        return false;
    }
    setState(State::Running);
    return true;
}

bool VideoPipeline::pause() {
    if (!playbin_) return false;
    if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return false;
    setState(State::Paused);
    return true;
}

bool VideoPipeline::takeEnded() {
    const bool e = ended_;
    ended_ = false;
    return e;
}

qint64 VideoPipeline::position() const {
    gint64 ns = 0;
    if (!playbin_ || !gst_element_query_position(playbin_, GST_FORMAT_TIME, &ns) || ns < 0)
        return -1;
    return video::toUnits(ns);
}

qint64 VideoPipeline::duration() const {
    gint64 ns = 0;
    if (!playbin_ || !gst_element_query_duration(playbin_, GST_FORMAT_TIME, &ns) || ns < 0)
        return -1;
    return video::toUnits(ns);
}

bool VideoPipeline::seek(qint64 units) {
    if (!playbin_) return false;
    ended_ = false;
    if (rate_ == 1.0) {
        return gst_element_seek_simple(
            playbin_, GST_FORMAT_TIME,
            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
            video::toNanoseconds(std::max<qint64>(units, 0)));
    }
    return gst_element_seek(playbin_, rate_, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            GST_SEEK_TYPE_SET, video::toNanoseconds(std::max<qint64>(units, 0)),
                            GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

bool VideoPipeline::setRate(double rate) {
    if (!playbin_ || rate <= 0) return false;
    const qint64 now = std::max<qint64>(position(), 0);
    const double old = rate_;
    rate_ = rate;
    if (seek(now)) return true;
    rate_ = old;  // refused: the speed stays as it was
    return false;
}

void VideoPipeline::setVolume(double linear) {
    if (playbin_) g_object_set(playbin_, "volume", std::clamp(linear, 0.0, 1.0), nullptr);
}

void VideoPipeline::setBalance(double pan) {
    if (panorama_)
        g_object_set(panorama_, "panorama", static_cast<float>(std::clamp(pan, -1.0, 1.0)),
                     nullptr);
}

void VideoPipeline::setEqualizerGains(const std::array<double, 18>& gainsDb) {
    if (!equalizer_) return;
    for (size_t i = 0; i < gainsDb.size(); ++i) {
        const QByteArray name = "gain" + QByteArray::number(static_cast<int>(i));
        // The equalizer window's range; the element refuses what lies beyond.
        g_object_set(equalizer_, name.constData(), std::clamp(gainsDb[i], -15.0, 15.0), nullptr);
    }
}

void VideoPipeline::setPictureAdjustment(int brightness, int contrast, int hue, int saturation) {
    if (!balance_) return;
    g_object_set(balance_, "brightness", video::pictureValue(brightness, -1.0, 0.0, 1.0),
                 "contrast", video::pictureValue(contrast, 0.0, 1.0, 2.0), "hue",
                 video::pictureValue(hue, -1.0, 0.0, 1.0), "saturation",
                 video::pictureValue(saturation, 0.0, 1.0, 2.0), nullptr);
}

bool VideoPipeline::hasVideo() const {
    gint n = 0;
    if (playbin_) g_object_get(playbin_, "n-video", &n, nullptr);
    return n > 0;
}

bool VideoPipeline::videoFormat(QSize* stored, int* parN, int* parD) const {
    if (!playbin_) return false;
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin_, "get-video-pad", 0, &pad);
    if (!pad) return false;
    bool ok = false;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps) && info.width > 0 && info.height > 0) {
            *stored = QSize(info.width, info.height);
            *parN = info.par_n > 0 ? info.par_n : 1;
            *parD = info.par_d > 0 ? info.par_d : 1;
            ok = true;
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    return ok;
}

QSize VideoPipeline::displaySize() const {
    QSize stored;
    int parN = 1, parD = 1;
    if (!videoFormat(&stored, &parN, &parD)) return {};
    // The size as shown: the pixel aspect widens (or narrows) the stored width.
    return QSize(static_cast<int>(static_cast<qint64>(stored.width()) * parN / parD),
                 stored.height());
}

QSize VideoPipeline::videoSize() const {
    QSize stored;
    int parN = 1, parD = 1;
    return videoFormat(&stored, &parN, &parD) ? stored : QSize();
}

void VideoPipeline::setWindowHandle(quintptr handle) {
    windowHandle_ = handle;
    if (!handle || !videoSink_) return;
    if (GstElement* overlay = overlayOf(videoSink_)) {
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(overlay), handle);
        gst_object_unref(overlay);
    }
}

void VideoPipeline::setWindowSize(QSize size) {
    if (!scaleCaps_ || size.width() <= 0 || size.height() <= 0) return;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width(), "height",
                                        G_TYPE_INT, size.height(), "pixel-aspect-ratio",
                                        gst_fraction_get_type(), 1, 1, nullptr);
    g_object_set(scaleCaps_, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

void VideoPipeline::expose() {
    if (!videoSink_) return;
    if (GstElement* overlay = overlayOf(videoSink_)) {
        gst_video_overlay_expose(GST_VIDEO_OVERLAY(overlay));
        gst_object_unref(overlay);
    }
}

QImage VideoPipeline::currentFrame() const {
    if (!playbin_) return {};
    GstSample* sample = frameTap_ ? frameTap_->take() : nullptr;
    if (!sample) g_object_get(playbin_, "sample", &sample, nullptr);
    if (!sample) return {};
    GstCaps* want = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB", nullptr);
    GError* error = nullptr;
    GstSample* converted = gst_video_convert_sample(sample, want, GST_SECOND, &error);
    gst_caps_unref(want);
    gst_sample_unref(sample);
    if (error) g_error_free(error);
    if (!converted) return {};
    QImage image;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(converted);
    GstMapInfo map;
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(converted)) &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        image = QImage(map.data, info.width, info.height, GST_VIDEO_INFO_PLANE_STRIDE(&info, 0),
                       QImage::Format_RGB888)
                    .copy();
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(converted);
    return image;
}

namespace {

// The tags of one stream alone: playbin's own list for a stream merges the container's tags into
// it, so that a stream without a title of its own would take the container's. A pad keeps the
// last tag event of each scope, and the stream-scoped one is the stream's. Null when it has none.
GstTagList* ownStreamTags(GstElement* playbin, const char* padSignal, gint stream) {
    GstPad* pad = nullptr;
    g_signal_emit_by_name(playbin, padSignal, stream, &pad);
    if (!pad) return nullptr;
    GstTagList* found = nullptr;
    gst_pad_sticky_events_foreach(
        pad,
        [](GstPad*, GstEvent** event, gpointer data) -> gboolean {
            if (GST_EVENT_TYPE(*event) != GST_EVENT_TAG) return TRUE;
            GstTagList* tags = nullptr;
            gst_event_parse_tag(*event, &tags);
            if (!tags || gst_tag_list_get_scope(tags) != GST_TAG_SCOPE_STREAM) return TRUE;
            *static_cast<GstTagList**>(data) = gst_tag_list_ref(tags);
            return FALSE;
        },
        &found);
    gst_object_unref(pad);
    return found;
}

QString tagText(const GstTagList* tags, const char* tag) {
    gchar* text = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, tag, &text)) return {};
    QString value = fromUtf8(text);
    g_free(text);
    return value;
}

}  // namespace

QList<MediaStream> VideoPipeline::streams() const {
    QList<MediaStream> list;
    if (!playbin_) return list;
    struct KindInfo {
        MediaStream::Kind kind;
        const char* count;
        const char* pad;
        const char* fallback;
    };
    const KindInfo kinds[] = {{MediaStream::Audio, "n-audio", "get-audio-pad", "Audio %1"},
                              {MediaStream::Text, "n-text", "get-text-pad", "Subtitle %1"}};
    for (const KindInfo& k : kinds) {
        gint n = 0;
        g_object_get(playbin_, k.count, &n, nullptr);
        QList<MediaStream> ofKind;
        QStringList names;
        for (gint i = 0; i < n; ++i) {
            MediaStream s;
            s.kind = k.kind;
            s.number = i;
            GstTagList* tags = ownStreamTags(playbin_, k.pad, i);
            s.language = tagText(tags, GST_TAG_LANGUAGE_CODE);
            names << video::streamName(tagText(tags, GST_TAG_TITLE),
                                       tagText(tags, GST_TAG_LANGUAGE_NAME), s.language,
                                       QString::fromLatin1(k.fallback).arg(i + 1));
            if (tags) gst_tag_list_unref(tags);
            ofKind.append(s);
        }
        names = video::numberEqualNames(names);
        for (qsizetype i = 0; i < ofKind.size(); ++i) ofKind[i].name = names[i];
        list += ofKind;
    }
    return list;
}

int VideoPipeline::currentStream(MediaStream::Kind kind) const {
    gint n = -1;
    if (playbin_)
        g_object_get(playbin_, kind == MediaStream::Audio ? "current-audio" : "current-text", &n,
                     nullptr);
    return n;
}

bool VideoPipeline::selectStream(MediaStream::Kind kind, int number) {
    if (!playbin_) return false;
    gint n = 0;
    g_object_get(playbin_, kind == MediaStream::Audio ? "n-audio" : "n-text", &n, nullptr);
    if (number < 0 || number >= n) return false;
    g_object_set(playbin_, kind == MediaStream::Audio ? "current-audio" : "current-text", number,
                 nullptr);
    return true;
}

namespace {
void collectElements(GstBin* bin, QStringList& names) {
    GstIterator* it = gst_bin_iterate_recurse(bin);
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(it, &item)) {
            case GST_ITERATOR_OK: {
                auto* e = GST_ELEMENT(g_value_get_object(&item));
                gchar* name = gst_element_get_name(e);
                names.append(QString::fromUtf8(name));
                g_free(name);
                g_value_reset(&item);
                break;
            }
            case GST_ITERATOR_RESYNC:
                names.clear();
                gst_iterator_resync(it);
                break;
            default:
                done = true;
                break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}
}  // namespace

QStringList VideoPipeline::elementNames() const {
    QStringList names;
    if (!playbin_) return names;
    names.append(QStringLiteral("playbin"));
    collectElements(GST_BIN(playbin_), names);
    return names;
}

GstElement* VideoPipeline::element(const QString& name) const {
    if (!playbin_) return nullptr;
    if (name == QLatin1String("playbin")) return GST_ELEMENT(gst_object_ref(playbin_));
    return gst_bin_get_by_name(GST_BIN(playbin_), name.toUtf8().constData());
}

QString VideoPipeline::factoryName(const QString& name) const {
    GstElement* e = element(name);
    if (!e) return {};
    GstElementFactory* f = gst_element_get_factory(e);
    const QString result =
        f ? fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f))) : QString();
    gst_object_unref(e);
    return result;
}

namespace {
QList<ElementProperty> propertiesOf(GstElement* e) {
    QList<ElementProperty> list;
    guint n = 0;
    GParamSpec** specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(e), &n);
    for (guint i = 0; i < n; ++i) {
        GParamSpec* spec = specs[i];
        if (!(spec->flags & G_PARAM_READABLE)) continue;
        GValue v = G_VALUE_INIT;
        g_value_init(&v, spec->value_type);
        g_object_get_property(G_OBJECT(e), spec->name, &v);
        ElementProperty p;
        p.value = valueToVariant(&v);
        g_value_unset(&v);
        if (!p.value.isValid()) continue;  // objects, caps and the like are not edited
        p.name = QString::fromUtf8(spec->name);
        p.blurb = fromUtf8(g_param_spec_get_blurb(spec));
        p.writable = (spec->flags & G_PARAM_WRITABLE) && !(spec->flags & G_PARAM_CONSTRUCT_ONLY);
        rangeOf(spec, p.minimum, p.maximum);
        if (G_IS_PARAM_SPEC_ENUM(spec)) {
            GEnumClass* ec = G_PARAM_SPEC_ENUM(spec)->enum_class;
            for (guint k = 0; k < ec->n_values; ++k) {
                p.choices.append(QString::fromUtf8(ec->values[k].value_nick));
                p.choiceValues.append(ec->values[k].value);
            }
        }
        list.append(p);
    }
    g_free(specs);
    return list;
}
}  // namespace

QList<ElementProperty> VideoPipeline::properties(const QString& name) const {
    GstElement* e = element(name);
    if (!e) return {};
    QList<ElementProperty> list = propertiesOf(e);
    gst_object_unref(e);
    return list;
}

QList<ElementProperty> VideoPipeline::factoryProperties(const QString& factory) {
    if (!ensureInitialised()) return {};
    GstElement* e = gst_element_factory_make(factory.toUtf8().constData(), nullptr);
    if (!e) return {};
    gst_object_ref_sink(e);
    QList<ElementProperty> list = propertiesOf(e);
    gst_object_unref(e);
    return list;
}

bool VideoPipeline::setProperty(const QString& name, const QString& property,
                                const QVariant& value) {
    GstElement* e = element(name);
    if (!e) return false;
    GParamSpec* spec =
        g_object_class_find_property(G_OBJECT_GET_CLASS(e), property.toUtf8().constData());
    const bool ok = spec && (spec->flags & G_PARAM_WRITABLE) &&
                    !(spec->flags & G_PARAM_CONSTRUCT_ONLY) &&
                    variantToProperty(G_OBJECT(e), spec, value);
    gst_object_unref(e);
    return ok;
}

QList<ElementFactoryInfo> VideoPipeline::elementFactories() {
    if (!ensureInitialised()) return {};
    QList<ElementFactoryInfo> list;
    GList* features = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
    for (GList* l = features; l; l = l->next) {
        auto* f = GST_ELEMENT_FACTORY(l->data);
        ElementFactoryInfo info;
        info.name = fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)));
        info.longName =
            fromUtf8(gst_element_factory_get_metadata(f, GST_ELEMENT_METADATA_LONGNAME));
        info.klass = fromUtf8(gst_element_factory_get_metadata(f, GST_ELEMENT_METADATA_KLASS));
        info.description =
            fromUtf8(gst_element_factory_get_metadata(f, GST_ELEMENT_METADATA_DESCRIPTION));
        info.rank = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(f));
        list.append(info);
    }
    gst_plugin_feature_list_free(features);
    return list;
}

QStringList VideoPipeline::audioRenderers() {
    if (!ensureInitialised()) return {};
    QStringList names{QString::fromLatin1(kDefaultAudioRenderer)};
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* l = devices; l; l = l->next) {
        gchar* name = gst_device_get_display_name(GST_DEVICE(l->data));
        names.append(fromUtf8(name));
        g_free(name);
    }
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    return names;
}

}  // namespace kvl
