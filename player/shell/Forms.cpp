/*
 * Creates the application's windows in the order of the KVL_AUTO_FORMS list, fills one global slot
 * for each and deletes them in reverse. The owning Windows object drives this: its constructor
 * makes each window, arranges for its slot to be emptied on destruction and runs the matching
 * created() step before going on to the next. Once the list is done, connectAutoForms links the
 * windows with signals, stored pointers and starting values. The slots are shared state, so order
 * matters: code that runs during creation sees null for windows further down the list.
 */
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

// The slots; those of the settings window, the toolbar customisation, the full-screen, subtitle and
// seek-thumbnail windows stand with their windows, which keep them current themselves.
TForm1* Form1 = nullptr;
// Constant initialisation sets these pointers to null before any constructor runs, so a slot can
// be tested at any time, even while the windows are still being made.
TForm2* Form2 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm7* Form7 = nullptr;
TForm9* Form9 = nullptr;
TForm10* Form10 = nullptr;
TForm11* Form11 = nullptr;
TForm12* Form12 = nullptr;
TForm13* Form13 = nullptr;
TForm14* Form14 = nullptr;
TForm15* Form15 = nullptr;
TForm16* Form16 = nullptr;
TForm17* Form17 = nullptr;
TForm18* Form18 = nullptr;
TForm19* Form19 = nullptr;
TForm20* Form20 = nullptr;
TForm21* Form21 = nullptr;
TForm22* Form22 = nullptr;
TForm23* Form23 = nullptr;
TForm24* Form24 = nullptr;
TForm25* Form25 = nullptr;
TForm26* Form26 = nullptr;
TForm27* Form27 = nullptr;
TForm28* Form28 = nullptr;
TForm29* Form29 = nullptr;
TForm31* Form31 = nullptr;
TForm32* Form32 = nullptr;
TForm33* Form33 = nullptr;
TForm35* Form35 = nullptr;
TForm36* Form36 = nullptr;
TForm37* Form37 = nullptr;
TForm38* Form38 = nullptr;
TForm39* Form39 = nullptr;

namespace kvl {

namespace {

// A window made on the context; the tag library's window takes none.
template <typename Window>
Window* make(PlayerContext& context) {
    // The untaken branch is discarded at compile time, so a window type without a constructor from
    // the context still compiles. The test needs the complete type, hence the window headers
    // included above.
    if constexpr (std::is_constructible_v<Window, PlayerContext&>) {
        return new Window(context);
    } else {
        return new Window();
    }
}

// What runs right after a window is made, before the next one is.
template <typename Window>
void created(const shell::Windows&, PlayerContext&, Window*) {}

// For a TForm3 pointer this overload fits as well as the template above, and C++ then prefers the
// non-template function. Other window types fall through to the empty one.
void created(const shell::Windows& windows, PlayerContext& context, TForm3* settings) {
    // The audio engine follows the settings window's output signals from its creation on; then
    // the stored settings act on the windows made before it.
    if (TForm1* main = windows.mainWindow()) {
        runStartupSteps(context, *main, *settings);
    } else {
        attachAudioOutput(context, settings);
    }
}

using Destroy = void (*)();
// Each list entry becomes a lambda followed by a comma, which makes it one array element. The
// slots are globals, so nothing is captured and the lambda converts to a plain function pointer.
// Deleting a null slot does nothing, so windows already gone are passed over.
#define KVL_DESTROY_FORM(slot, type, accessor, role, file) \
    [] {                                                   \
        delete slot;                                       \
        slot = nullptr;                                    \
    },
constexpr Destroy kDestroy[] = {KVL_AUTO_FORMS(KVL_DESTROY_FORM)};
#undef KVL_DESTROY_FORM

// A window that something else deletes first (a parent, its own close) leaves its slot empty, so
// the owner never deletes it twice.
template <typename Window>
void emptySlotWhenDestroyed(Window* window, Window*& slot) {
    // The handler only compares the stored address and never dereferences it, as the window is
    // already being torn down. The comparison keeps a slot that has since been given another
    // window. Because the slot is captured by reference, it must outlive the window, which the
    // global slots do.
    QObject::connect(window, &QObject::destroyed, [&slot, window] {
        if (slot == window) slot = nullptr;
    });
}

}  // namespace

namespace shell {

// The slot is filled before created() runs, so that step can already reach the new window through
// the accessors. The first argument of emptySlotWhenDestroyed is a copy of the pointer, the second
// refers to the slot itself.
Windows::Windows(PlayerContext& context) : owning_(true) {
#define KVL_CREATE_FORM(slot, type, accessor, role, file) \
    slot = make<type>(context);                           \
    emptySlotWhenDestroyed(slot, slot);                   \
    created(*this, context, slot);
    KVL_AUTO_FORMS(KVL_CREATE_FORM)
#undef KVL_CREATE_FORM
    connectAutoForms(context);
    // Waits until the whole list has been made, because messages() has no window to give before
    // then.
    reportPluginProblems(context.winampPlugins(), messages());
}

Windows::~Windows() {
    // Only the owning object may delete. Other instances, like the local one in connectAutoForms,
    // merely look at the slots, and would otherwise take down every window on leaving scope.
    if (!owning_) return;
    // Windows made as A, B, C go as C, B, A, so a later window can still use an earlier one while
    // it is being destroyed.
    for (auto it = std::rbegin(kDestroy); it != std::rend(kDestroy); ++it) (*it)();
}

}  // namespace shell

// Every link is made only if the windows it needs exist. The unique connection type makes Qt
// refuse a duplicate of the same signal and slot, so a repeated call does not make a slot run
// twice per signal; it works with member function pointers but not with lambdas.
void connectAutoForms(PlayerContext& context) {
    const shell::Windows windows;
    constexpr auto once = Qt::UniqueConnection;
    TForm1* main = windows.mainWindow();
    TForm3* settings = windows.settings();
    TForm7* scan = windows.folderScan();
    TForm28* search = windows.scanOptions();
    TForm39* messages = windows.messages();
    if (settings && windows.filters())
        QObject::connect(settings, &TForm3::filtersDialogRequested, windows.filters(),
                         &QWidget::show, once);
    if (settings && windows.infoBar())
        QObject::connect(settings, &TForm3::infoBarPreviewRequested, windows.infoBar(),
                         &TForm15::preview, once);
    // The receiver is the area inside the main window rather than the window, and Qt drops the
    // connection when either end is destroyed.
    if (settings && main)
        QObject::connect(settings, &TForm3::logoChosen, &main->status(),
                         &kvl::shell::StatusArea::showLogo, once);
    if (search && main) {
        QObject::connect(search, &TForm28::newPlaylistRequested, &main->playlistView(),
                         &kvl::shell::PlaylistViewArea::NewPlaylist6Click, once);
        // The search window is handed the address of the main window's dialog, so the pointer is
        // good only while the main window lives.
        search->FolderDialog = &main->FileOpenDialog2;
    }
    if (search && scan) {
        // The scan window runs the search dialog's scans and follows its choices for every scan.
        search->setScanWindow(scan);
        QObject::connect(search, &TForm28::scanChoicesChanged, scan, &TForm7::setScanChoices, once);
        // The connection carries only later signals, so the present choices are handed over once
        // here. Without this the scan window would not know them until the next signal.
        scan->setScanChoices(search->includeSubfolders(), search->newFilesOnly());
    }
    if (search && messages)
        QObject::connect(search, &TForm28::messageLine, messages, &TForm39::addLine, once);
    if (scan && main)
        QObject::connect(scan, &TForm7::hidden, &main->playlistView(),
                         &kvl::shell::PlaylistViewArea::ListView1Change, once);
    if (windows.audioCd() && main) main->menus().audioCd().connectAudioCdDialog();
    if (main) main->menus().audioTools().connectAudioTools();
    if (main) main->playlistView().connectPlaylistDialogs();
    if (main) main->folderTree().followFilterWindows();
    if (settings && main)
        QObject::connect(settings, &TForm3::videoStopRequested, &main->menus().playback(),
                         &kvl::shell::PlaybackCommands::Stop3Click, once);
    // The toolbar's buttons go to the customisation once; it reads their visibility then.
    if (TForm40* customize = windows.toolbarCustomize();
        customize && main && customize->buttons().isEmpty())
        customize->setButtons(main->menus().playlistToolbarButtons());
    if (main) main->menus().library().connectLibraryTools();
    registerLanguageWindows(windows, context.options());
}

}  // namespace kvl
