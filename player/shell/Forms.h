#pragma once
// The player's auto-created windows and the object that owns them (kvl::shell::Windows): made in a
// fixed order at a full start (the main window first, the settings window 33rd) and destroyed at
// exit in the reverse order, the main window last. The owner hands each window to those that need
// it: the main window's areas reach them through the owner's accessors, and windows that work
// together are connected by the owner, through a signal or a pointer handed to one of them; no
// window reads another window's controls.
//
// Each window is made on the player's context (player/core/PlayerContext.h), which is made before
// them and outlives them; the file-information window of the tag library, which stands below the
// core, needs none of it and is made without.
//
// The table below is that order: global slot, class, the owner's accessor, what the window is,
// where it lives. The windows of one library never name those of another.

// clang-format off
#define KVL_AUTO_FORMS(X)                                                                          \
    X(Form1,  TForm1,  mainWindow,         "main window",                          "player/shell/Kelvoplayer.h")       \
    X(Form8,  TForm8,  fullscreen,         "full-screen video window",             "player/playback/FullscreenWindow.h") \
    X(Form2,  TForm2,  about,              "About box",                            "player/shell/About.h")             \
    X(Form5,  TForm5,  fileInfo,           "file information and tag editor",      "player/tags/TagsInfo.h")           \
    X(Form7,  TForm7,  folderScan,         "folder-scan progress window",          "player/playlists/SearchFiles.h")   \
    X(Form11, TForm11, equalizer,          "equalizer",                            "player/playback/Eq.h")             \
    X(Form12, TForm12, sleepTimer,         "sleep timer",                          "player/playback/SleepTimerWindow.h")     \
    X(Form13, TForm13, videoWindow,        "free video window",                    "player/playback/VideoWindow.h")    \
    X(Form4,  TForm4,  imageAdjust,        "video image adjustment",               "player/playback/ImageAdjust.h")    \
    X(Form15, TForm15, infoBar,            "info bar",                             "player/shell/InfoBar.h")           \
    X(Form16, TForm16, audioCd,            "open audio CD dialog",                 "player/playback/AudioCdDialog.h")  \
    X(Form6,  TForm6,  subtitles,          "subtitle window",                      "player/playback/SubtitleWindow.h") \
    X(Form10, TForm10, favorites,          "favorites",                            "player/playlists/Favorites.h")     \
    X(Form17, TForm17, progress,           "progress window with Abort",           "player/playlists/ProgressWindow.h") \
    X(Form18, TForm18, jumpToTrack,        "jump to track",                        "player/playlists/JumpToTrack.h")   \
    X(Form19, TForm19, advancedSearch,     "advanced search",                      "player/playlists/AdvancedSearch.h") \
    X(Form20, TForm20, volumePopup,        "volume popup",                         "player/playback/VolumePopup.h")    \
    X(Form21, TForm21, playQueue,          "play queue",                           "player/playlists/PlayQueueWindow.h")     \
    X(Form22, TForm22, addSilence,         "add silence",                          "player/playback/AddSilence.h")     \
    X(Form23, TForm23, repeatAB,           "repeat A-B",                           "player/playback/RepeatAB.h")       \
    X(Form24, TForm24, movieSearch,        "movie search dialog",                  "player/playback/MovieSearch.h")    \
    X(Form25, TForm25, playlistEditor,     "playlist editor",                      "player/playlists/PlaylistEditor.h") \
    X(Form27, TForm27, entryEditor,        "playlist entry editor",                "player/playlists/EntryEditor.h")   \
    X(Form28, TForm28, scanOptions,        "folder-scan options (Search)",         "player/playlists/ScanOptions.h")   \
    X(Form29, TForm29, playlistNamePrompt, "new playlist name prompt",             "player/playlists/PlaylistNamePrompt.h") \
    X(Form31, TForm31, renderFailure,      "render-failure message window",        "player/shell/RenderFailureWindow.h") \
    X(Form32, TForm32, miniPlayer,         "mini player",                          "player/shell/MiniPlayer.h")        \
    X(Form33, TForm33, openUrl,            "open URL dialog",                      "player/playback/OpenUrl.h")        \
    X(Form34, TForm34, seekThumbnail,      "seek-bar thumbnail window",            "player/playback/SeekThumbnail.h")  \
    X(Form35, TForm35, bookmarks,          "bookmarks",                            "player/playlists/Bookmarks.h")     \
    X(Form14, TForm14, filters,            "filters dialog",                       "player/playback/FiltersDialog.h")  \
    X(Form36, TForm36, folderTreeWindow,   "floating folder-tree window",          "player/playlists/FolderTreeWindow.h") \
    X(Form3,  TForm3,  settings,           "settings window",                      "player/settings/Settings.h")       \
    X(Form37, TForm37, floatingPlaylist,   "floating playlist window",             "player/playlists/FloatingPlaylist.h") \
    X(Form9,  TForm9,  filteredFolders,    "filtered folders",                     "player/playlists/FilteredFolders.h") \
    X(Form26, TForm26, folderNamePrompt,   "new folder name prompt",               "player/playlists/FolderNamePrompt.h") \
    X(Form38, TForm38, trayPopup,          "tray track popup",                     "player/shell/TrayPopup.h")         \
    X(Form39, TForm39, messages,           "general message window",               "player/shell/GeneralMessages.h")   \
    X(Form40, TForm40, toolbarCustomize,   "toolbar customisation",                "player/settings/ToolbarCustomize.h")
// clang-format on

// The slots the owner fills, one per window (Form1 for TForm1 and so on). They remain only for the
// menus' command files, which still name the windows through them, and for the tests' helpers,
// which put a window of their own in a slot; everything else reaches a window through the owner.
#define KVL_DECLARE_FORM_SLOT(slot, type, accessor, role, file) \
    class type;                                                 \
    extern type* slot;
KVL_AUTO_FORMS(KVL_DECLARE_FORM_SLOT)
#undef KVL_DECLARE_FORM_SLOT

namespace kvl {

class PlayerContext;

namespace shell {

// Owns the auto-created windows. Made on a context, it makes every window in the table's order,
// connects them and, when destroyed, destroys them in the reverse order. Made without one, it owns
// nothing and reaches the windows a test put in the slots.
//
// An accessor returns nullptr for a window that does not exist (not made yet, already destroyed,
// or left out by a test). User-interface thread only.
class Windows {
public:
    Windows() = default;
    explicit Windows(PlayerContext& context);
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

#define KVL_FORM_ACCESSOR(slot, type, accessor, role, file) \
    type* accessor() const {                                \
        return slot;                                        \
    }
    KVL_AUTO_FORMS(KVL_FORM_ACCESSOR)
#undef KVL_FORM_ACCESSOR

private:
    bool owning_ = false;
};

}  // namespace shell

// Connects the windows that work together (the settings window's one-shot actions, the search
// dialog's New Playlist, message lines and scan window, the scan window's choices and end, the
// search dialog's folder picker). Windows that do not exist are left out; connecting again adds
// nothing, so a test that makes some of the windows calls it after making them.
void connectAutoForms(PlayerContext& context);

}  // namespace kvl
