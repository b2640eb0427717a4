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
#include "player/shell/MenusArea.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"

using kvl::shell::MenusArea;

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
    kvl::FileDialog& d = form->menus().OpenDialog1;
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
        [form](const QString& cueFile) { form->playlistView().LoadCueSheet(cueFile); }, target);
}

}  // namespace

// --- Bars ---

void MenusArea::oolbar1Click() {
    // The tab row sits inside the playlist side, under the toolbar whether it shows or not.
    form_.ToolBar2->setVisible(form_.oolbar1->isChecked());
}

void MenusArea::ToolbarVisible1Click() {
    form_.oolbar1->trigger();
}

void MenusArea::MainMenu1Click() {
    form_.ToolBar3->setVisible(form_.MainMenu1->isChecked());
}

void MenusArea::StatusBar1Click() {
    // The status panel is the window's status bar: it always stays under the control panel.
    form_.status().StatusBar->setVisible(form_.StatusBar1->isChecked());
}

// --- Window commands ---

void MenusArea::AlwaysonTop2Click() {
    (form_.AlwaysonTop2->isChecked() ? form_.video().Never2 : form_.video().Allways1)->trigger();
}

void MenusArea::oolBarMode2Click() {
    form_.video().SmallPanel1Click();
}

void MenusArea::Show3Click() {
    if (form_.Show3->isChecked()) {
        form_.video().SmallPanel1Click();
    } else if (Form32) {
        Form32->hide();
    }
}

void MenusArea::Restore1Click() {
    form_.WindowRestored = true;
    if (!options().trayIconAlwaysShown()) {
        if (auto* tray = form_.findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1")))
            tray->hide();
    }
    if (Form32) Form32->hide();
    form_.show();
    form_.showNormal();
    form_.raise();
    form_.activateWindow();
}

void MenusArea::Exit4Click() {
    form_.close();
}

// --- Opening and adding files ---

void MenusArea::PlayFile5Click() {
    OpenDialog1.MultiSelect = true;
    const QStringList files = chooseMediaFiles(&form_);
    if (files.isEmpty()) return;
    // Played as it is: no playlist changes.
    transport().setNowPlayingText(QString());
    transport().start(files.first(), false);
}

void MenusArea::OpenFiles1Click() {
    const QStringList files = chooseMediaFiles(&form_);
    if (files.isEmpty()) return;
    const int before = playlistTabs().count();
    form_.playlistView().NewPlaylist6Click();
    if (playlistTabs().count() == before) return;  // no name was given for the new playlist
    // The files go to the playlist this command made, whichever tab the user picks meanwhile.
    QPointer<kvl::Playlist> made = playlistTabs().playlist(playlistTabs().count() - 1);
    for (const QString& file : files) {
        if (!made) return;
        addFileTo(&form_, file, made);
        QCoreApplication::processEvents();
    }
    if (!made) return;
    form_.playlistView().ListView1Change();
    const int tab = playlistTabs().indexOf(made);
    if (tab == form_.currentTab()) {
        form_.playlistView().ListView1->clearSelection();
        Play4Click();
    } else if (!made->isEmpty()) {
        transport().play(tab, 0);
    }
}

void MenusArea::AddFiles4Click() {
    if (!form_.currentPlaylist()) return;
    const QStringList files = chooseMediaFiles(&form_);
    if (files.isEmpty()) return;  // cancelled: nothing changes
    QPointer<kvl::Playlist> target = form_.currentPlaylist();
    for (const QString& file : files) {
        if (!target) break;
        addFileTo(&form_, file, target);
    }
    form_.playlistView().ListView1Change();
    form_.playlistView().startSizeCalculator();
}

void MenusArea::AddandPlay3Click() {
    QPointer<kvl::Playlist> playlist = form_.currentPlaylist();
    if (!playlist) return;
    const int before = playlist->count();
    AddFiles4Click();
    if (!playlist || playlist != form_.currentPlaylist() || playlist->count() <= before) return;
    form_.playlistView().ListView1->clearSelection();
    form_.playlistView().ListView1->selectionModel()->select(
        form_.playlistView().ListModel->index(before, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form_.playlistView().ListView1->setCurrentIndex(
        form_.playlistView().ListModel->index(before, 0));
    Play4Click();
}

void MenusArea::AddFolder3Click() {
    if (!form_.currentPlaylist() || !Form7) return;
    prepareBrowsing(options(), form_.FileOpenDialog2);
    if (!form_.FileOpenDialog2.execute(&form_)) return;
    // The scan reads the files directly: no output device is opened around it.
    Form7->show();
    Form7->ScanFolder(form_.FileOpenDialog2.FileName, -1, 0, QString());
    Form7->close();
    Form7->hide();
    if (form_.playlistView().ListModel->rowCount() > 0) {
        form_.playlistView().ListView1->clearSelection();
        form_.playlistView().ListView1->setCurrentIndex(
            form_.playlistView().ListModel->index(0, 0));
    }
}

void MenusArea::Search2Click() {
    showAndRaise(Form28);
}

// --- File information ---

void MenusArea::FileInfo3Click() {
    kvl::menus::FileInfoState s;
    s.videoOpen = transport().player() != nullptr;
    s.videoMode = form_.video().VideoMode1->isChecked();
    s.currentFile = transport().currentFile();
    const QList<int> rows = form_.playlistView().selectedRows();
    const kvl::Playlist* playlist = form_.currentPlaylist();
    if (!rows.isEmpty() && playlist && rows.first() < playlist->count()) {
        s.selectedRow = rows.first();
        s.selectedPath = playlist->at(rows.first()).path();
    }
    const kvl::menus::FileInfoTarget t = kvl::menus::fileInfoTarget(s);
    showFileInformation(t.path, t.entryIndex);
}

void MenusArea::FileInfo2Click() {
    if (!transport().player()) return;
    showFileInformation(transport().currentFile(), -1);
}

void MenusArea::Opencontainerfolder1Click() {
    const QList<int> rows = form_.playlistView().selectedRows();
    const kvl::Playlist* playlist = form_.currentPlaylist();
    if (rows.isEmpty() || !playlist || rows.first() >= playlist->count()) return;
    kvl::shell::showItemInFolder(playlist->at(rows.first()).path());
}

// --- Favorites ---

void MenusArea::AddtoFavorites4Click() {
    const kvl::Playlist* playlist = form_.currentPlaylist();
    if (!playlist) return;
    for (int row : form_.playlistView().selectedRows()) {
        if (row >= playlist->count()) continue;
        const kvl::EntryRef entry = playlist->at(row);
        const QString title = entry.title();
        favoriteAdded(title.isEmpty() ? entry.fileName() : title, entry.path());
    }
}

QStringList MenusArea::askMediaFiles(QWidget* owner, bool several) {
    return chooseMediaFiles(&form_, owner, several);
}

void MenusArea::FavoritesClick(QAction* item) {
    const QString path = item ? item->data().toString() : QString();
    if (!path.isEmpty()) transport().start(path, false);
}

void MenusArea::Favorites1Click(QAction* item) {
    FavoritesClick(item);
}

// --- Eject ---

void MenusArea::Eject1Click(QAction* item) {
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

void MenusArea::imeRemaining1Click() {
    form_.imeRemaining1->setChecked(true);
    transport().setShowRemaining(true);
}

void MenusArea::imeElapsed1Click() {
    form_.imeElapsed1->setChecked(true);
    transport().setShowRemaining(false);
}

// --- Window openers ---

void MenusArea::Settings2Click() {
    if (form_.playlistView().ListView1->isVisible() && form_.playlistView().ListView1->isEnabled())
        form_.playlistView().ListView1->setFocus();
    showAndRaise(Form3);
}

void MenusArea::Equalizer2Click() {
    showAndRaise(Form11);
}

void MenusArea::Equalizer1Click() {
    showAndRaise(Form11);
}

void MenusArea::AboutKelvoMediaPlayer1Click() {
    if (Form2) Form2->showOver(&form_);
}

// The tool windows: each command shows its window over the others.
void MenusArea::imer2Click() {
    showAndRaise(Form12);
}

void MenusArea::AdvancedSearch1Click() {
    showAndRaise(Form19);
}

void MenusArea::Queue2Click() {
    showAndRaise(Form21);
}

void MenusArea::Bookmarks2Click() {
    showAndRaise(Form35);
}

void MenusArea::OrganizeFavorites2Click() {
    showAndRaise(Form10);
}

void MenusArea::PlaylistEditor2Click() {
    showAndRaise(Form25);
}

void MenusArea::OpenCD2Click() {
    showCentred(Form16);
}

void MenusArea::StreamingURL1Click() {
    showCentred(Form33);
}

void MenusArea::IMDbSearchClick() {
    showCentred(Form24);
}

void MenusArea::Customize1Click() {
    showAndRaise(Form40);
}
