// The main window's File commands (FileCommands.h).
#include "player/shell/FileCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWidget>

#include "platform/shell/Eject.h"
#include "platform/shell/FileManager.h"
#include "player/core/OpenFileTypes.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playlists/AddFiles.h"
#include "player/playlists/ScanOptions.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/Commands.h"
#include "player/shell/Forms.h"
#include "player/shell/MenuRules.h"
#include "player/tags/TagsInfo.h"

namespace kvl::shell {

namespace {

// The dialogs open in the user's documents folder (made when missing) while the setting asks so.
void prepareBrowsing(const Options& options, FileDialog& dialog) {
    // With the setting off the dialog is left alone and starts in whatever folder it already
    // holds.
    if (!options.documentsFirst()) return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return;
    // mkpath also succeeds when the folder is there already, so no test comes before it. Its
    // result is not checked: the path is handed to the dialog either way.
    QDir().mkpath(documents);
    dialog.InitialDir = documents;
}

}  // namespace

// The window is the parent, so this object is destroyed with it and never outlives the `window_`
// reference. Several item names lead to one handler, because the same command appears under more
// than one name in the registry.
FileCommands::FileCommands(PlayerContext& context, QWidget& window, menus::Commands& commands,
                           FileDialog& folderPicker, PlaylistViewLink view)
    : QObject(&window),
      ctx_(context),
      window_(window),
      commands_(commands),
      folderPicker_(folderPicker),
      view_(std::move(view)) {
    setObjectName(QStringLiteral("FileCommands"));
    // The item may be null. FileInfo3Click tests it before reading the tick and takes a missing
    // item as video mode off.
    VideoMode1 = commands.item(QStringLiteral("VideoMode1"));
    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"PlayFile3", [this] { PlayFile5Click(); }},
        {"PlayFile4", [this] { PlayFile5Click(); }},
        {"PlayFile5", [this] { PlayFile5Click(); }},
        {"OpenFiles1", [this] { OpenFiles1Click(); }},
        {"OpenFiles2", [this] { OpenFiles1Click(); }},
        {"OpenFiles3", [this] { OpenFiles1Click(); }},
        {"AddFiles2", [this] { AddFiles4Click(); }},
        {"AddFiles3", [this] { AddFiles4Click(); }},
        {"AddFiles4", [this] { AddFiles4Click(); }},
        {"AddFolder2", [this] { AddFolder3Click(); }},
        {"AddFolder3", [this] { AddFolder3Click(); }},
        {"AddFolder4", [this] { AddFolder3Click(); }},
        {"AddandPlay3", [this] { AddandPlay3Click(); }},
        {"Search2", [this] { Search2Click(); }},
        {"FileInfo2", [this] { FileInfo2Click(); }},
        {"FileInfo3", [this] { FileInfo3Click(); }},
        {"Proportis1", [this] { FileInfo3Click(); }},
        {"Opencontainerfolder1", [this] { Opencontainerfolder1Click(); }},
        // The playlist toolbar
        {"ToolButton10", [this] { OpenFiles1Click(); }},
        {"ToolButton15", [this] { AddFiles4Click(); }},
        {"ToolButton12", [this] { AddFolder3Click(); }},
    };
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);
}

// --- Opening and adding files ---

QStringList FileCommands::askMediaFiles(QWidget* owner, bool several) {
    FileDialog& d = OpenDialog1;
    // The dialog object is kept between calls, so the selection mode and the filter are set afresh
    // each time; otherwise a single-file question would leave the next one limited to one file.
    d.MultiSelect = several;
    // Its first types follow the settings' mask lists as the settings window confirmed them.
    d.Filter = ctx_.openFileTypes().filter() + QStringLiteral("|All files|*");
    prepareBrowsing(ctx_.options(), d);
    // The dialog belongs to the full-screen window while that shows.
    if (!owner) owner = (Form8 && Form8->isVisible()) ? static_cast<QWidget*>(Form8) : &window_;
    if (!d.execute(owner)) return {};
    // An accepted dialog can leave `Files` empty and name its choice in `FileName` alone. Callers
    // thus get at least one entry after OK, and an empty list means cancelled.
    return d.Files.isEmpty() ? QStringList{d.FileName} : d.Files;
}

// A cue sheet is not added as an ordinary entry here: the callback passes it to the playlist
// view's loader, which is given the cue file but not `target`.
void FileCommands::addFileTo(const QString& path, Playlist* target) {
    addFileToPlaylist(
        ctx_, &window_, path, [this](const QString& cueFile) { view_.loadCueSheet(cueFile); },
        target);
}

// The dialog allows several files, yet only the first one is started; the rest of the choice is
// dropped.
void FileCommands::PlayFile5Click() {
    const QStringList files = askMediaFiles(nullptr);
    if (files.isEmpty()) return;
    // Played as it is: no playlist changes.
    ctx_.transport().setNowPlayingText(QString());
    // The second argument tells the transport whether the location is a DVD; here it is a plain
    // file.
    ctx_.transport().start(files.first(), false);
}

// The files are asked for before the playlist is made, so cancelling the dialog leaves no empty
// playlist behind. The New Playlist command gives no result back, so its success is read from the
// tab count.
void FileCommands::OpenFiles1Click() {
    const QStringList files = askMediaFiles(nullptr);
    if (files.isEmpty()) return;
    PlaylistTabs& tabs = ctx_.tabs();
    const int before = tabs.count();
    commands_.run(QStringLiteral("NewPlaylist6"));
    if (tabs.count() == before) return;  // no name was given for the new playlist
    // The files go to the playlist this command made, whichever tab the user picks meanwhile.
    QPointer<Playlist> made = tabs.playlist(tabs.count() - 1);
    // The pointer is tested before each file because processEvents below lets the user close the
    // new playlist halfway; it then turns null and the rest of the files are dropped.
    for (const QString& file : files) {
        if (!made) return;
        addFileTo(file, made);
        // Keeps the window responding during a long list. It is also the reason why the playlist,
        // its tab index and the shown tab must all be looked up again after the loop.
        QCoreApplication::processEvents();
    }
    if (!made) return;
    view_.showEntryCount();
    const int tab = tabs.indexOf(made);
    // Play4 works on the shown playlist, so it is run only while the new one is in front. If the
    // user moved to another tab, the transport is told the tab and entry 0 directly, and an empty
    // playlist starts nothing.
    if (tab == tabs.currentTab()) {
        view_.clearSelection();
        commands_.run(QStringLiteral("Play4"));
    } else if (!made->isEmpty()) {
        ctx_.transport().play(tab, 0);
    }
}

// The first test avoids asking for files when there is no playlist to take them. The target is
// read only after the dialog closes, and from then on the files stay with that playlist.
void FileCommands::AddFiles4Click() {
    if (!ctx_.tabs().current()) return;
    const QStringList files = askMediaFiles(nullptr);
    if (files.isEmpty()) return;  // cancelled: nothing changes
    QPointer<Playlist> target = ctx_.tabs().current();
    for (const QString& file : files) {
        if (!target) break;
        addFileTo(file, target);
    }
    view_.showEntryCount();
    view_.startTotals();
}

// AddFiles4Click returns nothing, so the entry count before and after tells whether files came in.
// With 5 entries before and 3 added, the count becomes 8 and the first new row is 5, which equals
// `before`.
void FileCommands::AddandPlay3Click() {
    QPointer<Playlist> playlist = ctx_.tabs().current();
    if (!playlist) return;
    const int before = playlist->count();
    AddFiles4Click();
    // The dialog ran an event loop in between: the playlist may be gone, another tab may be shown,
    // or the user may have cancelled. In each case playback is left as it is.
    if (!playlist || playlist != ctx_.tabs().current() || playlist->count() <= before) return;
    view_.clearSelection();
    view_.selectRow(before);
    view_.setCursorRow(before);
    commands_.run(QStringLiteral("Play4"));
}

void FileCommands::AddFolder3Click() {
    if (!ctx_.tabs().current() || !Form7) return;
    prepareBrowsing(ctx_.options(), folderPicker_);
    if (!folderPicker_.execute(&window_)) return;
    // The scan reads the files directly: no output device is opened around it.
    Form7->show();
    Form7->ScanFolder(folderPicker_.FileName, -1, 0, QString());
    Form7->close();
    Form7->hide();
    // The playlist is fetched again after the scan rather than kept from the first test. The
    // cursor then goes to the first row with nothing selected.
    const Playlist* playlist = ctx_.tabs().current();
    if (playlist && !playlist->isEmpty()) {
        view_.clearSelection();
        view_.setCursorRow(0);
    }
}

void FileCommands::Search2Click() {
    if (!Form28) return;
    // show() alone does not bring forward a window that is already open behind others, so it is
    // raised and activated as well.
    Form28->show();
    Form28->raise();
    Form28->activateWindow();
}

// --- File information ---

void FileCommands::FileInfo3Click() {
    // The facts are collected here and fileInfoTarget picks between the selected entry and what
    // plays. When nothing is selected, or the row lies past the end of the playlist, the selection
    // fields keep their defaults.
    menus::FileInfoState s;
    s.videoOpen = ctx_.transport().player() != nullptr;
    s.videoMode = VideoMode1 && VideoMode1->isChecked();
    s.currentFile = ctx_.transport().currentFile();
    const QList<int> rows = view_.selectedRows();
    const Playlist* playlist = ctx_.tabs().current();
    if (!rows.isEmpty() && playlist && rows.first() < playlist->count()) {
        s.selectedRow = rows.first();
        s.selectedPath = playlist->at(rows.first()).path();
    }
    const menus::FileInfoTarget t = menus::fileInfoTarget(s);
    showFileInformation(t.path, t.entryIndex);
}

void FileCommands::FileInfo2Click() {
    if (!ctx_.transport().player()) return;
    // This command is about what plays, whatever is selected, so no entry index is given (-1).
    showFileInformation(ctx_.transport().currentFile(), -1);
}

void FileCommands::showFileInformation(const QString& path, int entryIndex) {
    if (!Form5) return;
    Form5->MediaInfoHandle = Form7 ? Form7->MediaInfoHandle : nullptr;
    // Its Previous and Next buttons and its tag editor work on the shown playlist.
    TForm5::PlaylistAccess& access = Form5->Playlist;
    PlaylistTabs& tabs = ctx_.tabs();
    // The callbacks look up the current playlist on each call, so they follow a change of tab
    // while the window is open. `tabs` refers to the context's own object, not to a local copy,
    // and stays valid after this method returns.
    access.count = [&tabs] {
        const Playlist* playlist = tabs.current();
        return playlist ? playlist->count() : 0;
    };
    access.entry = [&tabs](int index) -> std::optional<TagEditorEntryTexts> {
        const Playlist* playlist = tabs.current();
        // An index of -1, or one equal to the count, gives no entry instead of reading outside the
        // playlist.
        if (!playlist || index < 0 || index >= playlist->count()) return std::nullopt;
        const auto e = playlist->at(index);
        return TagEditorEntryTexts{e.path(), e.title(), e.artist(), e.album(),
                                   e.year(), e.genre(), e.track()};
    };
    access.select = [this](int index) {
        view_.clearSelection();
        view_.selectRow(index);
    };
    Form5->showFor(path, entryIndex);
}

// Of several selected rows only the first one's folder is opened.
void FileCommands::Opencontainerfolder1Click() {
    const QList<int> rows = view_.selectedRows();
    const Playlist* playlist = ctx_.tabs().current();
    if (rows.isEmpty() || !playlist || rows.first() >= playlist->count()) return;
    showItemInFolder(playlist->at(rows.first()).path());
}

// --- Eject ---

void FileCommands::Eject1Click(QAction* item) {
    if (!item) return;
    // The folder tree keeps the drive's mount point in the item; else its caption names it.
    const QString kept = item->data().toString();
    // The caption's "&" marks a shortcut letter and would spoil the drive name, so it is removed
    // before parsing. When the caption names no drive, nothing is ejected.
    const std::optional<QString> drive =
        kept.isEmpty() ? menus::ejectTarget(item->text().remove(QLatin1Char('&')))
                       : std::optional<QString>(kept);
    // Unmounting and ejecting can take seconds: the window goes on meanwhile.
    if (drive) QThreadPool::globalInstance()->start([d = *drive] { ejectDrive(d); });
}

}  // namespace kvl::shell
