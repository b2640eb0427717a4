#pragma once
// The player's process-wide objects of the core, made once at start-up before the auto-created
// windows and handed to each window and area when it is made, so that nothing looks them up
// through a process-wide accessor:
//   - the options store (Options), which the settings window fills from options.ini;
//   - the playlists of the tabs (PlaylistTabs), with the autosave store they read and write;
//   - the transport (Transport): what plays, the playback clock, volume and mute;
//   - the audio-output set-up (AudioOutputSetup): the device list and the chosen output;
//   - the Winamp-style plug-ins (WinampPlugins) and the effect modules they started, which the
//     transport attaches to each audio channel;
//   - the "Global" column of the hotkey table (GlobalHotkeyTable);
//   - the file types of the open-files dialog (OpenFileTypes);
//   - the random generator of the shuffle modes and of Randomize (ShuffleRandom), seeded with the
//     time of the start.
// A context made by default makes fresh objects of each, so a test makes its own and builds a
// window or an area on it. It holds no widget.
//
// What stands for one resource of the system stays a single object of its platform layer: the
// audio engine (platform/audio/AudioEngine.h), the X11 key grabs (platform/shell/GlobalHotkeys.h),
// the clipboard and the instance lock. The language loader (player/settings/Language.h) keeps the
// windows a language file reaches and stays with the settings; the recorders that tests put in
// place of message boxes, dialogs and program starts stay with the layers they replace.
//
// Objects are made in the order above but the transport, which is made last and goes first.
// User-interface thread only.
#include <memory>
#include <vector>

struct KvlDspModule;

namespace kvl {

class AudioOutputSetup;
class GlobalHotkeyTable;
class OpenFileTypes;
class Options;
class PlaylistTabs;
class ShuffleRandom;
class Transport;
class WinampPlugins;

class PlayerContext {
public:
    PlayerContext();
    ~PlayerContext();
    PlayerContext(const PlayerContext&) = delete;
    PlayerContext& operator=(const PlayerContext&) = delete;

    Options& options() const { return *options_; }
    PlaylistTabs& tabs() const { return *tabs_; }
    Transport& transport() const { return *transport_; }
    AudioOutputSetup& audioOutput() const { return *audioOutput_; }
    WinampPlugins& winampPlugins() const { return *winampPlugins_; }
    // The effect modules the plug-in host started; the transport attaches them.
    std::vector<KvlDspModule*>& dspModules() const { return *dspModules_; }
    GlobalHotkeyTable& hotkeys() const { return *hotkeys_; }
    OpenFileTypes& openFileTypes() const { return *openFileTypes_; }
    ShuffleRandom& shuffleRandom() const { return *shuffleRandom_; }

private:
    std::unique_ptr<Options> options_;
    std::unique_ptr<OpenFileTypes> openFileTypes_;
    std::unique_ptr<ShuffleRandom> shuffleRandom_;
    std::unique_ptr<std::vector<KvlDspModule*>> dspModules_;
    std::unique_ptr<AudioOutputSetup> audioOutput_;
    std::unique_ptr<WinampPlugins> winampPlugins_;
    std::unique_ptr<GlobalHotkeyTable> hotkeys_;
    std::unique_ptr<PlaylistTabs> tabs_;
    std::unique_ptr<Transport> transport_;
};

}  // namespace kvl
