#pragma once
// The settings window's hold on the audio output: "Enable" switches the engine on and off (it is
// switched on at once when the window comes up with it checked), the device list fills ComboBox12
// and a choice there changes the device, the buffer slider sets the buffer length, and an output
// that cannot be initialised is reported in a message box. "DSP" starts the loaded effect modules
// and puts them on the playing channel, or takes them off and stops them.
class TForm3;

namespace kvl {

class PlayerContext;

// Binds the context's audio output to the settings window.
void attachAudioOutput(PlayerContext& context, TForm3* form);
void switchDsp(PlayerContext& context, bool on);

}  // namespace kvl
