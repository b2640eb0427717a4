#pragma once
// The equalizer of the video engine's pipeline: a small GStreamer element of our own that runs the
// audio engine's peaking bands (platform/audio/PeakingFilter), so both engines give one curve.
//
// Linux facility: a GstAudioFilter subclass, registered in this process only, on a static plug-in
// of our own; it is never looked for on disk. It takes interleaved 32-bit float samples of 1 to 8
// channels at any rate and filters them in place. Its 18 bands sit at the equalizer window's
// centres (kEqualizerBands), each one octave wide as the audio engine's bands are by default; the
// properties "gain0" .. "gain17" set their gains from -15 to +15 dB. While every band is at 0 dB
// the element passes buffers through untouched. A flush (a seek) clears what the bands remember.
//
// Threads: the gains (set_property, get_property) come from the user-interface thread; setup(),
// the buffers and the flush event come from GStreamer's streaming thread. Both sides take the
// element's one lock, the band lock, which guards the bands' coefficients, their memory, the rate
// and the channel count; the coefficients are worked out under it once per change, never per
// buffer. The passthrough switch is set after the lock is let go. It takes no other lock.
typedef struct _GstElement GstElement;

namespace kvl::video {

inline constexpr const char* kEqualizerFactory = "kvlequalizer";

// Registers the element's factory; safe to call any number of times, after gst_init. False when
// GStreamer refused it.
bool registerEqualizerElement();

}  // namespace kvl::video
