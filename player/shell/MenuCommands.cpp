// The commands of the main window's menus that hold their own logic: the bars' switches, the
// window commands (small panel, restore, exit), opening and adding files, "File Info", favorites
// from the menus, eject, and the window openers.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QThreadPool>
#include <QToolBar>
#include <QTreeView>

#include "platform/dialogs/MainWindow.h"
#include "platform/shell/Eject.h"
#include "platform/shell/FileManager.h"
#include "player/core/OpenFileTypes.h"
#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playback/AudioCdDialog.h"
#include "player/playback/Eq.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/MovieSearch.h"
#include "player/playback/OpenUrl.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playlists/AddFiles.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/Bookmarks.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/PlayQueueWindow.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/ScanOptions.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/settings/ToolbarCustomize.h"
#include "player/shell/About.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenuRules.h"
#include "player/shell/MiniPlayer.h"

namespace {

void showAndRaise(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

// A dialog that opens over the middle of the main window, at the size its contents gave it.
void showCentred(QWidget* window) {
    if (!window) return;
    window->show();
    kvl::centreOnMainWindow(window);
    window->raise();
    window->activateWindow();
}

// The dialogs open in the user's documents folder (made when missing) while the setting asks so.
void prepareBrowsing(const kvl::Options& options, kvl::FileDialog& dialog) {
    if (!options.documentsFirst()) return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return;
    QDir().mkpath(documents);
    dialog.InitialDir = documents;
}

// The open dialog belongs to the full-screen window while that shows.
QWidget* dialogOwner(TForm1* form) {
    return (Form8 && Form8->isVisible()) ? static_cast<QWidget*>(Form8) : form;
}

// The chosen media files; empty when the dialog was cancelled.
QStringList chooseMediaFiles(TForm1* form, QWidget* owner = nullptr, bool several = true) {
    kvl::FileDialog& d = form->OpenDialog1;
    d.MultiSelect = several;
    // Its first types follow the settings' mask lists as the settings window confirmed them.
    d.Filter = form->context().openFileTypes().filter() + QStringLiteral("|All files|*");
    prepareBrowsing(form->context().options(), d);
    if (!d.execute(owner ? owner : dialogOwner(form))) return {};
    return d.Files.isEmpty() ? QStringList{d.FileName} : d.Files;
}

void addFileTo(TForm1* form, const QString& path, kvl::Playlist* target) {
    kvl::addFileToPlaylist(
        form->context(), form, path,
        [form](const QString& cueFile) { form->LoadCueSheet(cueFile); }, target);
}

}  // namespace

// --- Bars ---

void TForm1::oolbar1Click() {
    // The tab row sits inside the playlist side, under the toolbar whether it shows or not.
    ToolBar2->setVisible(oolbar1->isChecked());
}

void TForm1::ToolbarVisible1Click() {
    oolbar1->trigger();
}

void TForm1::MainMenu1Click() {
    ToolBar3->setVisible(MainMenu1->isChecked());
}

void TForm1::StatusBar1Click() {
    // The status panel is the window's status bar: it always stays under the control panel.
    StatusBar->setVisible(StatusBar1->isChecked());
}

// --- Window commands ---

void TForm1::AlwaysonTop2Click() {
    (AlwaysonTop2->isChecked() ? Never2 : Allways1)->trigger();
}

void TForm1::oolBarMode2Click() {
    SmallPanel1Click();
}

void TForm1::Show3Click() {
    if (Show3->isChecked()) {
        SmallPanel1Click();
    } else if (Form32) {
        Form32->hide();
    }
}

void TForm1::Restore1Click() {
    WindowRestored = true;
    if (!options().trayIconAlwaysShown()) {
        if (auto* tray = findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"))) tray->hide();
    }
    if (Form32) Form32->hide();
    show();
    showNormal();
    raise();
    activateWindow();
}

void TForm1::Exit4Click() {
    close();
}

// --- Opening and adding files ---

void TForm1::PlayFile5Click() {
    OpenDialog1.MultiSelect = true;
    const QStringList files = chooseMediaFiles(this);
    if (files.isEmpty()) return;
    // Played as it is: no playlist changes.
    transport().setNowPlayingText(QString());
    ShowNowPlayingText();
    transport().start(files.first(), false);
}

void TForm1::OpenFiles1Click() {
    const QStringList files = chooseMediaFiles(this);
    if (files.isEmpty()) return;
    const int before = playlistTabs().count();
    NewPlaylist6Click();
    if (playlistTabs().count() == before) return;  // no name was given for the new playlist
    // The files go to the playlist this command made, whichever tab the user picks meanwhile.
    QPointer<kvl::Playlist> made = playlistTabs().playlist(playlistTabs().count() - 1);
    for (const QString& file : files) {
        if (!made) return;
        addFileTo(this, file, made);
        QCoreApplication::processEvents();
    }
    if (!made) return;
    ListView1Change();
    const int tab = playlistTabs().indexOf(made);
    if (tab == currentTab()) {
        ListView1->clearSelection();
        Play4Click();
    } else if (!made->isEmpty()) {
        transport().play(tab, 0);
    }
}

void TForm1::AddFiles4Click() {
    if (!currentPlaylist()) return;
    const QStringList files = chooseMediaFiles(this);
    if (files.isEmpty()) return;  // cancelled: nothing changes
    QPointer<kvl::Playlist> target = currentPlaylist();
    for (const QString& file : files) {
        if (!target) break;
        addFileTo(this, file, target);
    }
    ListView1Change();
    startSizeCalculator();
}

void TForm1::AddandPlay3Click() {
    QPointer<kvl::Playlist> playlist = currentPlaylist();
    if (!playlist) return;
    const int before = playlist->count();
    AddFiles4Click();
    if (!playlist || playlist != currentPlaylist() || playlist->count() <= before) return;
    ListView1->clearSelection();
    ListView1->selectionModel()->select(ListModel->index(before, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ListView1->setCurrentIndex(ListModel->index(before, 0));
    Play4Click();
}

void TForm1::AddFolder3Click() {
    if (!currentPlaylist() || !Form7) return;
    prepareBrowsing(options(), FileOpenDialog2);
    if (!FileOpenDialog2.execute(this)) return;
    // The scan reads the files directly: no output device is opened around it.
    Form7->show();
    Form7->ScanFolder(FileOpenDialog2.FileName, -1, 0, QString());
    Form7->close();
    Form7->hide();
    if (ListModel->rowCount() > 0) {
        ListView1->clearSelection();
        ListView1->setCurrentIndex(ListModel->index(0, 0));
    }
}

void TForm1::Search2Click() {
    showAndRaise(Form28);
}

// --- File information ---

void TForm1::FileInfo3Click() {
    kvl::menus::FileInfoState s;
    s.videoOpen = transport().player() != nullptr;
    s.videoMode = VideoMode1->isChecked();
    s.currentFile = transport().currentFile();
    const QList<int> rows = selectedRows();
    const kvl::Playlist* playlist = currentPlaylist();
    if (!rows.isEmpty() && playlist && rows.first() < playlist->count()) {
        s.selectedRow = rows.first();
        s.selectedPath = playlist->at(rows.first()).path();
    }
    const kvl::menus::FileInfoTarget t = kvl::menus::fileInfoTarget(s);
    showFileInformation(t.path, t.entryIndex);
}

void TForm1::FileInfo2Click() {
    if (!transport().player()) return;
    showFileInformation(transport().currentFile(), -1);
}

void TForm1::Opencontainerfolder1Click() {
    const QList<int> rows = selectedRows();
    const kvl::Playlist* playlist = currentPlaylist();
    if (rows.isEmpty() || !playlist || rows.first() >= playlist->count()) return;
    kvl::shell::showItemInFolder(playlist->at(rows.first()).path());
}

// --- Favorites ---

void TForm1::AddtoFavorites4Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    for (int row : selectedRows()) {
        if (row >= playlist->count()) continue;
        const kvl::EntryRef entry = playlist->at(row);
        const QString title = entry.title();
        favoriteAdded(title.isEmpty() ? entry.fileName() : title, entry.path());
    }
}

QStringList TForm1::askMediaFiles(QWidget* owner, bool several) {
    return chooseMediaFiles(this, owner, several);
}

void TForm1::FavoritesClick(QAction* item) {
    const QString path = item ? item->data().toString() : QString();
    if (!path.isEmpty()) transport().start(path, false);
}

void TForm1::Favorites1Click(QAction* item) {
    FavoritesClick(item);
}

// --- Eject ---

void TForm1::Eject1Click(QAction* item) {
    if (!item) return;
    // The folder tree keeps the drive's mount point in the item; else its caption names it.
    const QString kept = item->data().toString();
    const std::optional<QString> drive =
        kept.isEmpty() ? kvl::menus::ejectTarget(item->text().remove(QLatin1Char('&')))
                       : std::optional<QString>(kept);
    // Unmounting and ejecting can take seconds: the window goes on meanwhile.
    if (drive) QThreadPool::globalInstance()->start([d = *drive] { kvl::shell::ejectDrive(d); });
}

// --- Playlist and time display ---

void TForm1::imeRemaining1Click() {
    imeRemaining1->setChecked(true);
    transport().setShowRemaining(true);
}

void TForm1::imeElapsed1Click() {
    imeElapsed1->setChecked(true);
    transport().setShowRemaining(false);
}

// --- Window openers ---

void TForm1::Settings2Click() {
    if (ListView1->isVisible() && ListView1->isEnabled()) ListView1->setFocus();
    showAndRaise(Form3);
}

void TForm1::Equalizer2Click() {
    showAndRaise(Form11);
}

void TForm1::Equalizer1Click() {
    showAndRaise(Form11);
}

void TForm1::AboutKelvoMediaPlayer1Click() {
    if (Form2) Form2->showOver(this);
}

// The tool windows: each command shows its window over the others.
void TForm1::imer2Click() {
    showAndRaise(Form12);
}

void TForm1::AdvancedSearch1Click() {
    showAndRaise(Form19);
}

void TForm1::Queue2Click() {
    showAndRaise(Form21);
}

void TForm1::Bookmarks2Click() {
    showAndRaise(Form35);
}

void TForm1::OrganizeFavorites2Click() {
    showAndRaise(Form10);
}

void TForm1::PlaylistEditor2Click() {
    showAndRaise(Form25);
}

void TForm1::OpenCD2Click() {
    showCentred(Form16);
}

void TForm1::StreamingURL1Click() {
    showCentred(Form33);
}

void TForm1::IMDbSearchClick() {
    showCentred(Form24);
}

void TForm1::Customize1Click() {
    showAndRaise(Form40);
}
