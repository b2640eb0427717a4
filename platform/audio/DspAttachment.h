#pragma once
// The attachment point for Winamp-style DSP modules: a started module runs as a DSP function on a
// channel, on 16-bit samples converted from and back to the channel's floats. Loading and listing
// the modules is the plug-in host's job; this only attaches a module that is already started.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/WinampDsp.h"

namespace kvl::audio {

Handle ChannelSetDspModule(Handle channel, KvlDspModule* module, int priority);

}  // namespace kvl::audio
