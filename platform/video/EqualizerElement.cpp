/*
 * Runs a stream's sound through a chain of peaking filters inside a GStreamer element. Registering
 * the plug-in makes the element's type, whose class set-up connects the hooks and whose instance
 * set-up creates one Bands for each element. Bands is what the two sides share: a property write
 * changes one gain and reworks that band, setup() brings the rate and channel count and reworks
 * them all, and transformInPlace() runs the chain over each buffer. Both setProperty() and setup()
 * then decide from the gains whether buffers skip the filters.
 */
#include "platform/video/EqualizerElement.h"

#include <gst/audio/audio.h>
#include <gst/audio/gstaudiofilter.h>
#include <gst/gst.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/PeakingFilter.h"
#include "platform/video/VideoPipeline.h"

namespace {

constexpr size_t kBands = kvl::kEqualizerBands.size();
constexpr double kMaxGainDb = 15.0;

// What the element keeps between buffers; the user-interface thread sets gains while a streaming
// thread filters, so both go through the mutex.
struct Bands {
    std::mutex mutex;
    std::array<kvl::audio::PeakingFilter, kBands> filters;
    // What processChain() is handed. The pointers lead into this same object's filters, so a Bands
    // must stay where it was built; its mutex already rules out copying and moving.
    std::array<kvl::audio::PeakingFilter*, kBands> chain{};
    // In dB, after clamping. Kept apart from the coefficients so that setup() can rework every
    // band when the rate changes.
    std::array<double, kBands> gains{};
    double rate = 0;
    // 0 until setup() has run; transformInPlace() tests it before dividing by it.
    int channels = 0;

    Bands() {
        for (size_t b = 0; b < kBands; ++b) chain[b] = &filters[b];
    }
    // The coefficients are worked out here, once per change, never per buffer.
    void configure(size_t band) {
        // Reads the rate and the band's gain, so both must be stored first, with the mutex held.
        filters[band].configure(rate, kvl::kEqualizerBands[band], kvl::audio::ParamEq{}.fBandwidth,
                                gains[band]);
    }
    // Every band at 0 dB; asked of the gains, since the bands stay flat until the rate is known.
    bool flat() const {
        // An exact comparison: a single band at 0.1 dB is enough to bring the filters in.
        return std::all_of(gains.begin(), gains.end(), [](double g) { return g == 0.0; });
    }
};

}  // namespace

extern "C" {

struct KvlEqualizer {
    // Must stay the first member: GObject's casts, and asEqualizer(), take a pointer to the parent
    // and to the whole as the same address.
    GstAudioFilter parent;
    // A pointer, because GObject hands out zeroed memory and runs no C++ constructors; the init
    // function creates it and finalize() deletes it.
    Bands* bands;
};

struct KvlEqualizerClass {
    GstAudioFilterClass parent_class;
};

}  // extern "C"

namespace {

// Defines kvl_equalizer_get_type() and kvl_equalizer_parent_class, and ties in the init and
// class_init functions below by their names, which therefore cannot change alone.
G_DEFINE_TYPE(KvlEqualizer, kvl_equalizer, GST_TYPE_AUDIO_FILTER)

KvlEqualizer* asEqualizer(gpointer object) {
    return reinterpret_cast<KvlEqualizer*>(object);
}

// Property ids 1 .. 18 are the gains of bands 0 .. 17.
void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    if (id < 1 || id > kBands) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
        return;
    }
    Bands& bands = *asEqualizer(object)->bands;
    bool flat;
    {
        std::lock_guard lock(bands.mutex);
        const size_t band = id - 1;
        // Id 3 is band 2; a value of 20 would be stored as 15.
        bands.gains[band] = std::clamp(g_value_get_double(value), -kMaxGainDb, kMaxGainDb);
        bands.configure(band);
        flat = bands.flat();
    }
    // The base class takes the element's object lock in this call, so the band lock is not held
    // across it.
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(object), flat);
}

void getProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
    if (id < 1 || id > kBands) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
        return;
    }
    Bands& bands = *asEqualizer(object)->bands;
    std::lock_guard lock(bands.mutex);
    g_value_set_double(value, bands.gains[id - 1]);
}

void finalize(GObject* object) {
    KvlEqualizer* self = asEqualizer(object);
    delete self->bands;
    self->bands = nullptr;
    // Chaining up comes last: the parent classes finish the object off here, so our own part has
    // to be gone by then.
    G_OBJECT_CLASS(kvl_equalizer_parent_class)->finalize(object);
}

gboolean setup(GstAudioFilter* filter, const GstAudioInfo* info) {
    Bands& bands = *asEqualizer(filter)->bands;
    bool flat;
    {
        std::lock_guard lock(bands.mutex);
        bands.rate = GST_AUDIO_INFO_RATE(info);
        bands.channels = GST_AUDIO_INFO_CHANNELS(info);
        // Coefficients depend on the rate, so a new format outdates them all; the reset drops
        // memory of samples that had the old rate or channel layout.
        for (size_t b = 0; b < kBands; ++b) {
            bands.configure(b);
            bands.filters[b].reset();
        }
        flat = bands.flat();
    }
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(filter), flat);
    return TRUE;
}

GstFlowReturn transformInPlace(GstBaseTransform* transform, GstBuffer* buffer) {
    Bands& bands = *asEqualizer(transform)->bands;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_FLOW_ERROR;
    {
        std::lock_guard lock(bands.mutex);
        if (bands.channels > 0) {
            // Whole frames only: 8192 bytes of stereo are 8192 / (4 * 2) = 1024 frames.
            const int frames =
                static_cast<int>(map.size / (sizeof(float) * static_cast<size_t>(bands.channels)));
            kvl::audio::PeakingFilter::processChain(bands.chain.data(), static_cast<int>(kBands),
                                                    reinterpret_cast<float*>(map.data), frames,
                                                    bands.channels);
        }
    }
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
}

gboolean sinkEvent(GstBaseTransform* transform, GstEvent* event) {
    // By the flush's stop the old data is done with, so the samples after a seek start without its
    // tail. The event still goes on to the parent class, which passes it downstream.
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        Bands& bands = *asEqualizer(transform)->bands;
        std::lock_guard lock(bands.mutex);
        for (kvl::audio::PeakingFilter& f : bands.filters) f.reset();
    }
    return GST_BASE_TRANSFORM_CLASS(kvl_equalizer_parent_class)->sink_event(transform, event);
}

void kvl_equalizer_init(KvlEqualizer* self) {
    self->bands = new Bands;
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
    // Matches the gains, which all start at 0 dB.
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
}

void kvl_equalizer_class_init(KvlEqualizerClass* klass) {
    GObjectClass* object = G_OBJECT_CLASS(klass);
    object->set_property = setProperty;
    object->get_property = getProperty;
    object->finalize = finalize;
    for (size_t b = 0; b < kBands; ++b) {
        const std::string name = "gain" + std::to_string(b);
        const std::string blurb =
            "Gain of the band at " + std::to_string(kvl::kEqualizerBands[b]) + " Hz, in dB";
        // Ids start at 1 because GObject keeps 0 for itself. The strings are interned because
        // G_PARAM_STATIC_STRINGS makes GObject keep the pointers, while name and blurb end with
        // each turn of the loop.
        g_object_class_install_property(
            object, static_cast<guint>(b + 1),
            g_param_spec_double(
                g_intern_string(name.c_str()), g_intern_string(name.c_str()),
                g_intern_string(blurb.c_str()), -kMaxGainDb, kMaxGainDb, 0.0,
                static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    }

    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Equalizer", "Filter/Effect/Audio",
                                          "Eighteen peaking bands, as the audio engine's",
                                          "KelvoMediaPlayer");

    GstAudioFilterClass* filter = GST_AUDIO_FILTER_CLASS(klass);
    // Samples in the machine's own byte order, so transformInPlace() can read the mapped bytes as
    // floats directly.
    GstCaps* caps = gst_caps_from_string("audio/x-raw, format=(string)" GST_AUDIO_NE(
        F32) ", layout=(string)interleaved, "
             "rate=(int)[1, MAX], channels=(int)[1, 8]");
    gst_audio_filter_class_add_pad_templates(filter, caps);
    gst_caps_unref(caps);
    filter->setup = setup;

    GstBaseTransformClass* transform = GST_BASE_TRANSFORM_CLASS(klass);
    transform->transform_ip = transformInPlace;
    transform->sink_event = sinkEvent;
    // Flat bands leave the samples as they are: no need to see them at all.
    transform->transform_ip_on_passthrough = FALSE;
}

gboolean initPlugin(GstPlugin* plugin) {
    // With no rank, automatic plugging passes the element over; it has to be made by its factory
    // name.
    return gst_element_register(plugin, kvl::video::kEqualizerFactory, GST_RANK_NONE,
                                kvl_equalizer_get_type());
}

}  // namespace

namespace kvl::video {

bool registerEqualizerElement() {
    // The static runs the registration once, even with several threads calling; later calls return
    // that first result, a failure included.
    static const bool registered = gst_plugin_register_static(
        GST_VERSION_MAJOR, GST_VERSION_MINOR, "kvlequalizer",
        "The player's own equalizer, shared with its audio engine", initPlugin, "1.0", "unknown",
        "KelvoMediaPlayer", "KelvoMediaPlayer", "KelvoMediaPlayer");
    return registered;
}

}  // namespace kvl::video
