/*
 * Wraps a module's ModifySamples in a DSP callback on the channel: each block is clamped,
 * converted to 16-bit, processed by the module and written back over the same floats. Without a
 * module or its ModifySamples, nothing is attached and 0 is returned.
 */
#include "platform/audio/DspAttachment.h"

#include <algorithm>
#include <vector>

namespace kvl::audio {

Handle ChannelSetDspModule(Handle channel, KvlDspModule* module, int priority) {
    if (!module || !module->ModifySamples) return 0;
    auto buffer = std::make_shared<std::vector<short>>();
    return ChannelSetDSP(
        channel,
        [module, buffer](float* samples, int frames, int chans, int rate) {
            const size_t n = static_cast<size_t>(frames) * chans;
            // Room for a module that gives back more frames than it got; the extra is dropped.
            buffer->resize(n * 2);
            for (size_t i = 0; i < n; ++i) {
                (*buffer)[i] = static_cast<short>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
            }
            const int given =
                module->ModifySamples(module, buffer->data(), frames, 16, chans, rate);
            // With 512 stereo frames in and 300 given back, 600 samples are copied and the last
            // 424 become silence.
            const size_t keep = static_cast<size_t>(std::clamp(given, 0, frames)) * chans;
            for (size_t i = 0; i < keep; ++i) samples[i] = (*buffer)[i] / 32768.0f;
            std::fill(samples + keep, samples + n, 0.0f);
        },
        priority);
}

}  // namespace kvl::audio
