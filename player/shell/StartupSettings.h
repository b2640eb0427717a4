#pragma once
// The start-up steps that follow the settings window's creation. The settings window reads
// options.ini into the options store and its controls, loads the effect plug-ins and puts "DSP" in;
// the main window and the transport follow the store by themselves (colours, fonts, volume, mute,
// the open-files dialog's masks). What acts on the other windows runs here, in this order, right
// after the settings window is made and before the windows after it:
//   1. the audio output and "DSP" as stored (the settings window's signals are connected now);
//   2. "Minimize to tray at startup": the main window goes to the tray and does not show when the
//      event loop starts, unless there is no tray to come back by;
//   3. resuming the last item at its position ("Remember the play position");
//   4. "Start playing current playlist on startup";
//   5. the general-purpose plug-ins.
// The multimedia keys need no step here: the main window runs the media-player service that
// answers them from its creation on, while "Support multimedia keyboard" is ticked.
// What the plug-in host could not load is reported in the general message window once every
// window exists.
class TForm1;
class TForm3;
class TForm39;

namespace kvl {

class PlayerContext;
class WinampPlugins;

void runStartupSteps(PlayerContext& context, TForm1& main, TForm3& settings);

// False when the start-up steps hid the main window to the tray.
bool mainWindowShowsAtStart();

// The plug-in files that could not be loaded, as lines of the general message window (and the log).
void reportPluginProblems(WinampPlugins& plugins, TForm39* messages);

}  // namespace kvl
