#pragma once
// The player's auto-created windows: made in a fixed order at a full start (the main window first,
// the settings window 33rd) and destroyed at exit in the reverse order, the main window last.
// Each is reached for the whole run through its global pointer (Form1 for TForm1 and so on).
//
// Each window is made on the player's context (player/core/PlayerContext.h), which is made before
// them and outlives them; the file-information window of the tag library, which stands below the
// core, needs none of it and is made without.
//
// The table below is that order: global pointer, class, what the window is, where it lives. The
// windows of one library never name those of another; where one window needs another's (the
// search dialog the main window's New Playlist, the settings window the info bar's preview), the
// shell connects them in connectAutoForms.

// clang-format off
#define KVL_AUTO_FORMS(X)                                                                          \
    X(Form1,  TForm1,  "main window",                          "player/shell/Kelvoplayer.h")       \
    X(Form8,  TForm8,  "full-screen video window",             "player/playback/FullscreenWindow.h") \
    X(Form2,  TForm2,  "About box",                            "player/shell/About.h")             \
    X(Form5,  TForm5,  "file information and tag editor",      "player/tags/TagsInfo.h")           \
    X(Form7,  TForm7,  "folder-scan progress window",          "player/playlists/SearchFiles.h")   \
    X(Form11, TForm11, "equalizer",                            "player/playback/Eq.h")             \
    X(Form12, TForm12, "sleep timer",                          "player/playback/SleepTimerWindow.h")     \
    X(Form13, TForm13, "free video window",                    "player/playback/VideoWindow.h")    \
    X(Form4,  TForm4,  "video image adjustment",               "player/playback/ImageAdjust.h")    \
    X(Form15, TForm15, "info bar",                             "player/shell/InfoBar.h")           \
    X(Form16, TForm16, "open audio CD dialog",                 "player/playback/AudioCdDialog.h")  \
    X(Form6,  TForm6,  "subtitle window",                      "player/playback/SubtitleWindow.h") \
    X(Form10, TForm10, "favorites",                            "player/playlists/Favorites.h")     \
    X(Form17, TForm17, "progress window with Abort",           "player/playlists/ProgressWindow.h") \
    X(Form18, TForm18, "jump to track",                        "player/playlists/JumpToTrack.h")   \
    X(Form19, TForm19, "advanced search",                      "player/playlists/AdvancedSearch.h") \
    X(Form20, TForm20, "volume popup",                         "player/playback/VolumePopup.h")    \
    X(Form21, TForm21, "play queue",                           "player/playlists/PlayQueueWindow.h")     \
    X(Form22, TForm22, "add silence",                          "player/playback/AddSilence.h")     \
    X(Form23, TForm23, "repeat A-B",                           "player/playback/RepeatAB.h")       \
    X(Form24, TForm24, "movie search dialog",                  "player/playback/MovieSearch.h")    \
    X(Form25, TForm25, "playlist editor",                      "player/playlists/PlaylistEditor.h") \
    X(Form27, TForm27, "playlist entry editor",                "player/playlists/EntryEditor.h")   \
    X(Form28, TForm28, "folder-scan options (Search)",         "player/playlists/ScanOptions.h")   \
    X(Form29, TForm29, "new playlist name prompt",             "player/playlists/PlaylistNamePrompt.h") \
    X(Form31, TForm31, "render-failure message window",        "player/shell/RenderFailureWindow.h") \
    X(Form32, TForm32, "mini player",                          "player/shell/MiniPlayer.h")        \
    X(Form33, TForm33, "open URL dialog",                      "player/playback/OpenUrl.h")        \
    X(Form34, TForm34, "seek-bar thumbnail window",            "player/playback/SeekThumbnail.h")  \
    X(Form35, TForm35, "bookmarks",                            "player/playlists/Bookmarks.h")     \
    X(Form14, TForm14, "filters dialog",                       "player/playback/FiltersDialog.h")  \
    X(Form36, TForm36, "floating folder-tree window",          "player/playlists/FolderTreeWindow.h") \
    X(Form3,  TForm3,  "settings window",                      "player/settings/Settings.h")       \
    X(Form37, TForm37, "floating playlist window",             "player/playlists/FloatingPlaylist.h") \
    X(Form9,  TForm9,  "filtered folders",                     "player/playlists/FilteredFolders.h") \
    X(Form26, TForm26, "new folder name prompt",               "player/playlists/FolderNamePrompt.h") \
    X(Form38, TForm38, "tray track popup",                     "player/shell/TrayPopup.h")         \
    X(Form39, TForm39, "general message window",               "player/shell/GeneralMessages.h")   \
    X(Form40, TForm40, "toolbar customisation",                "player/settings/ToolbarCustomize.h")
// clang-format on

namespace kvl {

class PlayerContext;

// Makes the windows on the context in the table's order, then connects them.
void createAutoForms(PlayerContext& context);
// Destroys them in the reverse order.
void destroyAutoForms();
// Connects the windows that reach each other's commands (the settings window's one-shot actions,
// the search dialog's New Playlist and message lines, the scan window's end, the search dialog's
// folder picker). Windows that do not exist are left out; connecting again adds nothing, so a test
// that makes some of the windows calls it after making them.
void connectAutoForms(PlayerContext& context);

}  // namespace kvl
