#pragma once
// Effect plug-ins as LADSPA shared objects (ladspa.h from Debian's ladspa-sdk). One file is one
// effect: the first plug-in the file describes. It runs as a DSP function on a channel's float
// samples; a plug-in with one audio input and one output runs once per audio channel. Control
// inputs start at their default hints and can be changed from the user-interface thread while the
// channel plays (values are handed over under a lock at the start of each block). The file is
// opened through platform/loader/PluginLibrary.h, so a file that someone else could have planted
// or changed is never loaded, and a library stays loaded for the rest of the run.
//
// Threads: process() runs on whichever thread renders the channel (an output or feeder thread, or
// the caller of ChannelGetData); parameters() and setParameter() on the user-interface thread.
// Both take the effect's one lock, the control values' guard, which is held only while the values
// are copied (process() copies the pending values before a block and runs the plug-in without it);
// it is taken under the engine's channel lock (AudioEngine.h) and takes none itself.
#include <QString>
#include <memory>
#include <vector>

#include "platform/audio/AudioEngine.h"

namespace kvl::audio {

struct EffectParameter {
    QString name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float value = 0.0f;
    bool toggled = false;
    bool integer = false;
};

class LadspaEffect {
public:
    virtual ~LadspaEffect() = default;
    virtual QString name() const = 0;
    virtual quint32 uniqueId() const = 0;
    // An effect with control inputs has an editor: a window with one control per input.
    virtual bool hasEditor() const = 0;
    virtual std::vector<EffectParameter> parameters() const = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual void process(float* samples, int frames, int channels) = 0;
};

// Loads the effect of a LADSPA file for a channel's rate and channel count; nullptr when the file
// is refused by the ownership rule, is no LADSPA plug-in or its ports do not fit.
std::shared_ptr<LadspaEffect> loadLadspaEffect(const QString& path, int rate, int channels);

// Attaches the effect of a LADSPA file to a channel as a DSP; returns the DSP handle (0 on failure)
// and the effect through *effect.
Handle ChannelSetLadspaEffect(Handle channel, const QString& path, int priority,
                              std::shared_ptr<LadspaEffect>* effect = nullptr);

}  // namespace kvl::audio
