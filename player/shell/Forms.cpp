#include "player/shell/Forms.h"

#include <iterator>
#include <type_traits>

#include "player/core/PlayerContext.h"
#include "player/playback/AddSilence.h"
#include "player/playback/AudioCdDialog.h"
#include "player/playback/Eq.h"
#include "player/playback/FiltersDialog.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/MovieSearch.h"
#include "player/playback/OpenUrl.h"
#include "player/playback/RepeatAB.h"
#include "player/playback/SeekThumbnail.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playback/SubtitleWindow.h"
#include "player/playback/VideoWindow.h"
#include "player/playback/VolumePopup.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/Bookmarks.h"
#include "player/playlists/EntryEditor.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/FilteredFolders.h"
#include "player/playlists/FloatingPlaylist.h"
#include "player/playlists/FolderNamePrompt.h"
#include "player/playlists/FolderTreeWindow.h"
#include "player/playlists/JumpToTrack.h"
#include "player/playlists/PlayQueueWindow.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/ProgressWindow.h"
#include "player/playlists/ScanOptions.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/settings/ToolbarCustomize.h"
#include "player/shell/About.h"
#include "player/shell/AudioCdCommands.h"
#include "player/shell/AudioOutputBinding.h"
#include "player/shell/AudioTools.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/InfoBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/LanguageWindows.h"
#include "player/shell/LibraryTools.h"
#include "player/shell/MenusArea.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/RenderFailureWindow.h"
#include "player/shell/StartupSettings.h"
#include "player/shell/StatusArea.h"
#include "player/shell/TrayPopup.h"
#include "player/tags/TagsInfo.h"

namespace kvl {

namespace {

// A window made on the context; the tag library's window takes none.
template <typename Window>
Window* make(PlayerContext& context) {
    if constexpr (std::is_constructible_v<Window, PlayerContext&>) {
        return new Window(context);
    } else {
        return new Window();
    }
}

// What runs right after a window is made, before the next one is.
template <typename Window>
void created(PlayerContext&, Window*) {}

void created(PlayerContext& context, TForm3* settings) {
    // The audio engine follows the settings window's output signals from its creation on; then
    // the stored settings act on the windows made before it.
    if (Form1) {
        runStartupSteps(context, *Form1, *settings);
    } else {
        attachAudioOutput(context, settings);
    }
}

using Destroy = void (*)();
#define KVL_DESTROY_FORM(pointer, type, role, file) \
    [] {                                            \
        delete pointer;                             \
        pointer = nullptr;                          \
    },
constexpr Destroy kDestroy[] = {KVL_AUTO_FORMS(KVL_DESTROY_FORM)};
#undef KVL_DESTROY_FORM

}  // namespace

void createAutoForms(PlayerContext& context) {
#define KVL_CREATE_FORM(pointer, type, role, file) \
    pointer = make<type>(context);                 \
    created(context, pointer);
    KVL_AUTO_FORMS(KVL_CREATE_FORM)
#undef KVL_CREATE_FORM
    connectAutoForms(context);
    reportPluginProblems(context.winampPlugins());
}

void destroyAutoForms() {
    for (auto it = std::rbegin(kDestroy); it != std::rend(kDestroy); ++it) (*it)();
}

void connectAutoForms(PlayerContext& context) {
    constexpr auto once = Qt::UniqueConnection;
    if (Form3 && Form14)
        QObject::connect(Form3, &TForm3::filtersDialogRequested, Form14, &QWidget::show, once);
    if (Form3 && Form15)
        QObject::connect(Form3, &TForm3::infoBarPreviewRequested, Form15, &TForm15::preview, once);
    if (Form3 && Form1)
        QObject::connect(Form3, &TForm3::logoChosen, &Form1->status(),
                         &kvl::shell::StatusArea::showLogo, once);
    if (Form28 && Form1) {
        QObject::connect(Form28, &TForm28::newPlaylistRequested, &Form1->playlistView(),
                         &kvl::shell::PlaylistViewArea::NewPlaylist6Click, once);
        Form28->FolderDialog = &Form1->FileOpenDialog2;
    }
    if (Form28 && Form39)
        QObject::connect(Form28, &TForm28::messageLine, Form39, &TForm39::addLine, once);
    if (Form7 && Form1)
        QObject::connect(Form7, &TForm7::hidden, &Form1->playlistView(),
                         &kvl::shell::PlaylistViewArea::ListView1Change, once);
    if (Form16 && Form1) Form1->menus().audioCd().connectAudioCdDialog();
    if (Form1) Form1->menus().audioTools().connectAudioTools();
    if (Form1) Form1->playlistView().connectPlaylistDialogs();
    if (Form1) Form1->folderTree().followFilterWindows();
    if (Form3 && Form1)
        QObject::connect(Form3, &TForm3::videoStopRequested, &Form1->menus().playback(),
                         &kvl::shell::PlaybackCommands::Stop3Click, once);
    // The toolbar's buttons go to the customisation once; it reads their visibility then.
    if (Form40 && Form1 && Form40->buttons().isEmpty())
        Form40->setButtons(Form1->menus().playlistToolbarButtons());
    if (Form1) Form1->menus().library().connectLibraryTools();
    registerLanguageWindows(context.options());
}

}  // namespace kvl
