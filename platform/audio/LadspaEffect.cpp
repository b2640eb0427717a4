/*
 * Turns a LADSPA descriptor into one or more running instances and feeds them a channel's
 * interleaved samples block by block. setUp() sorts the ports, works out the start values and
 * connects the control ports; it has to succeed before the effect is handed out. A changed value
 * goes from setParameter() into pending_, and process() copies it to controls_, which the
 * instances read through their connected ports. process() then splits the samples by channel, runs
 * each instance and writes its output back in place.
 */
#include "platform/audio/LadspaEffect.h"

#include <ladspa.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/loader/PluginLibrary.h"

namespace kvl::audio {
namespace {

// Start value of a control input, from its range and default hints. A missing lower bound counts
// as 0 and a missing upper bound as 1.
float defaultValue(const LADSPA_PortRangeHint& hint, int rate) {
    const LADSPA_PortRangeHintDescriptor d = hint.HintDescriptor;
    float lo = LADSPA_IS_HINT_BOUNDED_BELOW(d) ? hint.LowerBound : 0.0f;
    float hi = LADSPA_IS_HINT_BOUNDED_ABOVE(d) ? hint.UpperBound : 1.0f;
    // Such bounds are fractions of the sample rate: an upper bound of 0.5 at 44100 Hz becomes
    // 22050.
    if (LADSPA_IS_HINT_SAMPLE_RATE(d)) {
        lo *= static_cast<float>(rate);
        hi *= static_cast<float>(rate);
    }
    // Logarithms exist for positive bounds only, so a range that touches 0 is interpolated
    // linearly even when it is hinted as logarithmic.
    const bool log = LADSPA_IS_HINT_LOGARITHMIC(d) && lo > 0 && hi > 0;
    auto between = [&](float t) {
        // The logarithmic form weights the exponents: from 20 to 20000, t = 0.5 gives about 632,
        // where the linear form gives 10010.
        return log ? std::exp(std::log(lo) * (1 - t) + std::log(hi) * t) : lo * (1 - t) + hi * t;
    };
    if (LADSPA_IS_HINT_DEFAULT_MINIMUM(d)) return lo;
    if (LADSPA_IS_HINT_DEFAULT_LOW(d)) return between(0.25f);
    if (LADSPA_IS_HINT_DEFAULT_MIDDLE(d)) return between(0.5f);
    if (LADSPA_IS_HINT_DEFAULT_HIGH(d)) return between(0.75f);
    if (LADSPA_IS_HINT_DEFAULT_MAXIMUM(d)) return hi;
    // The fixed defaults are returned as they stand, with neither the rate nor the bounds applied.
    if (LADSPA_IS_HINT_DEFAULT_0(d)) return 0.0f;
    if (LADSPA_IS_HINT_DEFAULT_1(d)) return 1.0f;
    if (LADSPA_IS_HINT_DEFAULT_100(d)) return 100.0f;
    if (LADSPA_IS_HINT_DEFAULT_440(d)) return 440.0f;
    // With no default hint the value is the one nearest to 0 within the range: 10 to 100 gives 10,
    // -60 to 6 gives 0.
    return std::clamp(0.0f, lo, hi);
}

class Effect final : public LadspaEffect {
public:
    // Also runs after a setUp() that failed half way: instances_ then holds just the instances
    // already created and activated, so each is shut down once.
    ~Effect() override {
        for (LADSPA_Handle h : instances_) {
            if (descriptor_->deactivate) descriptor_->deactivate(h);
            descriptor_->cleanup(h);
        }
    }

    // Returns false when the ports do not fit the channel count or an instance cannot be created;
    // the caller then drops the effect.
    bool setUp(const LADSPA_Descriptor* descriptor, int rate, int channels) {
        descriptor_ = descriptor;
        for (unsigned long p = 0; p < descriptor->PortCount; ++p) {
            const LADSPA_PortDescriptor d = descriptor->PortDescriptors[p];
            if (LADSPA_IS_PORT_AUDIO(d)) {
                (LADSPA_IS_PORT_INPUT(d) ? audioIn_ : audioOut_).push_back(p);
            } else if (LADSPA_IS_PORT_INPUT(d)) {
                // controlIn_ and params_ grow together, so a parameter's index is its place among
                // the control inputs, not its port number. With control inputs at ports 1 and 3,
                // parameter 1 is port 3.
                controlIn_.push_back(p);
                EffectParameter param;
                const LADSPA_PortRangeHint& hint = descriptor->PortRangeHints[p];
                param.name = QString::fromUtf8(descriptor->PortNames[p]);
                param.minimum =
                    LADSPA_IS_HINT_BOUNDED_BELOW(hint.HintDescriptor) ? hint.LowerBound : 0.0f;
                param.maximum =
                    LADSPA_IS_HINT_BOUNDED_ABOVE(hint.HintDescriptor) ? hint.UpperBound : 1.0f;
                // The same scaling as in defaultValue(), so that the range shown and the start
                // value are in the same unit.
                if (LADSPA_IS_HINT_SAMPLE_RATE(hint.HintDescriptor)) {
                    param.minimum *= static_cast<float>(rate);
                    param.maximum *= static_cast<float>(rate);
                }
                param.toggled = LADSPA_IS_HINT_TOGGLED(hint.HintDescriptor);
                param.integer = LADSPA_IS_HINT_INTEGER(hint.HintDescriptor);
                param.value = defaultValue(hint, rate);
                params_.push_back(param);
            } else {
                controlOut_.push_back(p);
            }
        }
        // Output replaces input channel for channel, so both sides need the same number of audio
        // ports, and at least one.
        if (audioIn_.empty() || audioIn_.size() != audioOut_.size()) return false;
        // One instance per channel for mono effects; a multi-channel effect must match the channel.
        const size_t perInstance = audioIn_.size();
        int count = 1;
        // A mono effect on a stereo channel gets two instances, each with its own internal state.
        // An effect with two inputs and two outputs gets one instance and is refused on a mono
        // channel.
        if (perInstance == 1) {
            count = channels;
        } else if (static_cast<int>(perInstance) != channels) {
            return false;
        }
        // The three vectors get their final size before any port is connected, because the plug-in
        // keeps the element addresses. Resizing controls_ or outputs_ later could leave it with
        // dangling pointers.
        controls_.assign(params_.size(), 0.0f);
        for (size_t i = 0; i < params_.size(); ++i) controls_[i] = params_[i].value;
        pending_ = controls_;
        // Each instance has its own slice for control outputs: with two of them, instance 1 writes
        // to elements 2 and 3.
        outputs_.assign(controlOut_.size() * static_cast<size_t>(count), 0.0f);
        for (int i = 0; i < count; ++i) {
            LADSPA_Handle h = descriptor->instantiate(descriptor, static_cast<unsigned long>(rate));
            if (!h) return false;
            // Stored at once, so that the destructor cleans it up if a later instance fails.
            instances_.push_back(h);
            // All instances read the same controls_, so one change reaches every channel.
            for (size_t c = 0; c < controlIn_.size(); ++c)
                descriptor->connect_port(h, controlIn_[c], &controls_[c]);
            for (size_t c = 0; c < controlOut_.size(); ++c) {
                descriptor->connect_port(
                    h, controlOut_[c], &outputs_[c + controlOut_.size() * static_cast<size_t>(i)]);
            }
            // activate is optional in LADSPA, and comes after instantiation and before the first
            // run.
            if (descriptor->activate) descriptor->activate(h);
        }
        channels_ = channels;
        return true;
    }

    QString name() const override { return QString::fromUtf8(descriptor_->Name); }
    quint32 uniqueId() const override { return static_cast<quint32>(descriptor_->UniqueID); }
    bool hasEditor() const override { return !params_.empty(); }
    std::vector<EffectParameter> parameters() const override {
        std::lock_guard lock(mutex_);
        std::vector<EffectParameter> result = params_;
        // params_ keeps the start values; the current ones are filled into the copy from pending_,
        // so a change is visible before the next block has used it.
        for (size_t i = 0; i < result.size(); ++i) result[i].value = pending_[i];
        return result;
    }
    // An index out of range is ignored, and a value outside the range is moved to the nearer
    // bound: 2.0 on a range of 0 to 1 is stored as 1.0.
    void setParameter(int index, float value) override {
        std::lock_guard lock(mutex_);
        if (index < 0 || index >= static_cast<int>(pending_.size())) return;
        const EffectParameter& p = params_[static_cast<size_t>(index)];
        pending_[static_cast<size_t>(index)] = std::clamp(value, p.minimum, p.maximum);
    }

    void process(float* samples, int frames, int channels) override {
        // The instances were laid out for one channel count; a block with another count passes
        // through unchanged.
        if (channels != channels_) return;
        {
            std::lock_guard lock(mutex_);
            // Both vectors have the same size, so the assignment overwrites the elements in place
            // and the connected control ports stay valid.
            controls_ = pending_;
        }
        const size_t perInstance = audioIn_.size();
        // Planar buffers, one run of frames per port: with 512 frames, port 1 starts at element
        // 512. They may move when they grow, which is why the audio ports are connected anew for
        // each block.
        in_.resize(static_cast<size_t>(frames) * perInstance);
        out_.resize(static_cast<size_t>(frames) * perInstance);
        for (size_t inst = 0; inst < instances_.size(); ++inst) {
            LADSPA_Handle h = instances_[inst];
            for (size_t port = 0; port < perInstance; ++port) {
                // With mono instances the instance number selects the channel, otherwise the port
                // number does. On stereo, channel 1 is samples 1, 3, 5 and so on.
                const size_t channel = perInstance == 1 ? inst : port;
                float* in = in_.data() + port * static_cast<size_t>(frames);
                for (int i = 0; i < frames; ++i)
                    in[i] = samples[static_cast<size_t>(i) * channels + channel];
                descriptor_->connect_port(h, audioIn_[port], in);
                descriptor_->connect_port(h, audioOut_[port],
                                          out_.data() + port * static_cast<size_t>(frames));
            }
            descriptor_->run(h, static_cast<unsigned long>(frames));
            for (size_t port = 0; port < perInstance; ++port) {
                const size_t channel = perInstance == 1 ? inst : port;
                const float* out = out_.data() + port * static_cast<size_t>(frames);
                for (int i = 0; i < frames; ++i)
                    samples[static_cast<size_t>(i) * channels + channel] = out[i];
            }
        }
    }

private:
    // Owned by the plug-in's library, so it stays valid only while that library is loaded.
    const LADSPA_Descriptor* descriptor_ = nullptr;
    std::vector<unsigned long> audioIn_, audioOut_, controlIn_, controlOut_;
    std::vector<EffectParameter> params_;
    // controls_ is what the plug-in reads, pending_ what the user interface last set, and outputs_
    // what the plug-in writes to its control outputs.
    std::vector<LADSPA_Data> controls_, pending_, outputs_;
    std::vector<float> in_, out_;
    std::vector<LADSPA_Handle> instances_;
    int channels_ = 0;
    mutable std::mutex mutex_;
};

}  // namespace

std::shared_ptr<LadspaEffect> loadLadspaEffect(const QString& path, int rate, int channels) {
    void* library = plugins::openPlugin(path);
    auto entry = reinterpret_cast<LADSPA_Descriptor_Function>(
        plugins::pluginSymbol(library, "ladspa_descriptor"));
    if (!entry) return nullptr;
    // Index 0 is the first plug-in of the file; a null descriptor means that it has none.
    const LADSPA_Descriptor* descriptor = entry(0);
    if (!descriptor || !descriptor->instantiate || !descriptor->connect_port || !descriptor->run)
        return nullptr;
    auto effect = std::make_shared<Effect>();
    if (!effect->setUp(descriptor, rate, channels)) return nullptr;
    return effect;
}

Handle ChannelSetLadspaEffect(Handle channel, const QString& path, int priority,
                              std::shared_ptr<LadspaEffect>* out) {
    ChannelInfo info;
    if (!ChannelGetInfo(channel, &info)) return 0;
    std::shared_ptr<LadspaEffect> effect = loadLadspaEffect(path, info.freq, info.chans);
    if (!effect) return 0;
    // Handed out before the DSP is attached, so *out is filled whatever ChannelSetDSP() returns.
    if (out) *out = effect;
    // The callback holds its own reference, so the effect outlives the caller's pointer for as
    // long as the callback exists.
    return ChannelSetDSP(
        channel,
        [effect](float* samples, int frames, int chans, int) {
            effect->process(samples, frames, chans);
        },
        priority);
}

}  // namespace kvl::audio
