// The playlist view's editing commands: cut, copy, paste, delete, clear, the
// selection commands, remove dead entries and duplicates, randomize, missing tags, the file and
// text clipboards, and dragging entries and folder-tree items onto the list. The work itself is
// in the core (player/core/PlaylistEditOperations); the handlers read the view, call it and show.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include "platform/dialogs/MessageBox.h"
#include "platform/shell/FileClipboard.h"
#include "player/core/FileOperations.h"
#include "player/core/Options.h"
#include "player/core/PlaylistEditOperations.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TrackChoice.h"
#include "player/core/Transport.h"
#include "player/playlists/PlaylistView.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/ProgressWindow.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"

using kvl::shell::PlaylistViewArea;

namespace {

// While a long command runs, the controls through which the user could change or switch the
// playlist under it are disabled: the tab strip, the list, the playlist toolbar and the menu bar
// (with its "Playlist" and "File" menus).
class PlaylistCommandGuard {
public:
    PlaylistCommandGuard(TForm1& form, PlaylistViewArea& area) : area_(area) {
        for (QWidget* w :
             {static_cast<QWidget*>(form.TabControl1), static_cast<QWidget*>(area.ListView1),
              static_cast<QWidget*>(area.ListStyleView), static_cast<QWidget*>(form.ToolBar2),
              static_cast<QWidget*>(form.ToolBar3)}) {
            if (!w || !w->isEnabled()) continue;
            w->setEnabled(false);
            disabled_.append(w);
        }
        area.playlistCommandRunning = true;
    }
    ~PlaylistCommandGuard() {
        for (const QPointer<QWidget>& w : disabled_) {
            if (w) w->setEnabled(true);
        }
        area_.playlistCommandRunning = false;
    }
    PlaylistCommandGuard(const PlaylistCommandGuard&) = delete;
    PlaylistCommandGuard& operator=(const PlaylistCommandGuard&) = delete;

private:
    PlaylistViewArea& area_;
    QList<QPointer<QWidget>> disabled_;
};

// Commands that remove entries wait for a long command to end and refuse a blocked playlist.
bool refusesRemoval(const kvl::PlaylistTabs& tabs, PlaylistViewArea& area) {
    if (area.playlistCommandRunning) return true;
    if (!tabs.isBlocked(tabs.currentTab())) return false;
    area.blockedRefusal();
    return true;
}

// Runs work on a worker thread while the window goes on with its controls disabled; the result,
// or nothing when the playlist the command works on went meanwhile.
template <typename Result, typename Work>
std::optional<Result> runOffThread(TForm1& form, PlaylistViewArea& area, kvl::Playlist* playlist,
                                   Work work) {
    const QPointer<kvl::Playlist> held(playlist);
    const PlaylistCommandGuard guard(form, area);
    Result result{};
    QEventLoop loop;
    QThread* thread = QThread::create([&result, &work] {
        try {
            result = work();
        } catch (...) {
            result = Result{};
        }
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    if (!held) return std::nullopt;
    return result;
}

void reportLine(TForm39* messages, const QString& line) {
    if (messages) messages->addLine(line);
}

// What reached the Trash, and a line for each file that did not.
struct TrashResult {
    QSet<QString> trashed;
    QStringList failures;
};

// Only local files go to the Trash: a URL names no file here, and a CD track is no file at all.
bool trashable(const QString& path) {
    return QFileInfo(path).isAbsolute() && !path.contains(QStringLiteral("://")) &&
           !path.endsWith(QStringLiteral(".cda"), Qt::CaseInsensitive);
}

TrashResult moveFilesToTrash(const QStringList& paths) {
    TrashResult r;
    for (const QString& path : paths) {
        if (r.trashed.contains(path)) continue;
        if (!trashable(path)) {
            r.failures << path + QStringLiteral(": not a file on this computer");
            continue;
        }
        const kvl::FileOpResult done = kvl::moveToTrash(path);
        if (done.ok)
            r.trashed.insert(path);
        else
            r.failures << path + QStringLiteral(": ") + done.message;
    }
    return r;
}

bool askYes(QWidget* owner, const QString& text) {
    return kvl::showMessageBox(owner, text, QString(), kvl::MB_YESNO | kvl::MB_ICONWARNING) ==
           kvl::IDYES;
}

// The view's rows as one selection of runs.
QItemSelection selectionOfRuns(const QAbstractItemModel* model,
                               const std::vector<std::pair<int, int>>& runs) {
    QItemSelection selection;
    const int lastColumn = model->columnCount() - 1;
    for (const auto& [first, last] : runs)
        selection.select(model->index(first, 0), model->index(last, lastColumn));
    return selection;
}

}  // namespace

// --- Clipboard of whole entries ---

void PlaylistViewArea::Cut1Click() {
    if (refusesRemoval(playlistTabs(), *this)) return;
    form_.setTrackClipboard({});
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    const QList<int> rows = selectedRows();
    ListView1->clearSelection();
    form_.setTrackClipboard(kvl::cutRows(*playlist, rows));
}

void PlaylistViewArea::Copy1Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    form_.setTrackClipboard(kvl::entryLines(*playlist, selectedRows()));
}

void PlaylistViewArea::Paste1Click() {
    kvl::Playlist* playlist = currentPlaylist();
    if (form_.trackClipboard().isEmpty() || !playlist || playlistCommandRunning) return;
    playlist->appendLines(form_.trackClipboard());
}

// --- Deleting and clearing ---

bool PlaylistViewArea::confirmEntryRemoval() {
    return !options().confirmDelete() ||
           askYes(&form_, QStringLiteral("Do You really want to delete the selected file(s)?"));
}

void PlaylistViewArea::entriesRemoved(const kvl::Playlist& playlist, bool playingWent) {
    if (options().stopWhenPlayingDeleted() && playingWent && &playlist == playlistTabs().playing())
        form_.menus().playback().Stop3Click();
}

void PlaylistViewArea::DeleteSelected4Click() {
    if (refusesRemoval(playlistTabs(), *this)) return;
    if (!confirmEntryRemoval()) return;
    const kvl::Options& options = this->options();
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    QList<int> rows = kvl::validRows(*playlist, selectedRows());
    if (rows.isEmpty()) return;
    if (options.deleteFilesFromDisk()) {
        // Our own question stands for the file manager's; only the entries whose files reached
        // the Trash leave the playlist.
        if (!askYes(&form_,
                    QStringLiteral("Move the %1 selected file(s) to the Trash?").arg(rows.size())))
            return;
        QStringList paths;
        for (int row : rows) paths << playlist->at(row).path();
        const auto result = runOffThread<TrashResult>(form_, *this, playlist,
                                                      [paths] { return moveFilesToTrash(paths); });
        if (!result) return;
        for (const QString& line : result->failures) reportLine(windows_.messages(), line);
        QList<int> gone;
        for (int row : rows) {
            if (row < playlist->count() && result->trashed.contains(playlist->at(row).path()))
                gone << row;
        }
        rows = gone;
    }
    // The removed rows leave the selection with their entries.
    entriesRemoved(*playlist, kvl::removeRowsKeepingCurrent(*playlist, rows));
}

void PlaylistViewArea::ClearAll2Click() {
    if (refusesRemoval(playlistTabs(), *this)) return;
    if (options().confirmDelete() &&
        !askYes(&form_, QStringLiteral("Do You really want to delete all the files?")))
        return;
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    playlist->clear();
    playlist->setCurrentIndex(-1);
}

void PlaylistViewArea::ClearListBeforeSelected1Click() {
    kvl::Playlist* playlist = currentPlaylist();
    const QList<int> rows = selectedRows();
    if (!playlist || rows.isEmpty() || playlistCommandRunning) return;
    kvl::clearBefore(*playlist, rows.first());
}

void PlaylistViewArea::RemoveDeadItems3Click() {
    if (refusesRemoval(playlistTabs(), *this)) return;
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    QStringList paths;
    paths.reserve(playlist->count());
    for (int row = 0; row < playlist->count(); ++row) paths << playlist->at(row).path();
    // Looking at every file can take long (slow disks, network folders, the CD drive): it runs
    // on a worker while the progress window counts and offers "Abort", and the entries are
    // found again by their paths afterwards. After "Abort" the dead entries found so far go.
    std::atomic<int> done = 0;
    std::atomic<bool> abort = false;
    QTimer progress;
    if (windows_.progress()) {
        windows_.progress()->Aborted = false;
        windows_.progress()->ProgressBar1->setRange(0, static_cast<int>(paths.size()));
        windows_.progress()->ProgressBar1->setValue(0);
        progress.setInterval(100);
        connect(&progress, &QTimer::timeout, this, [&] {
            windows_.progress()->ProgressBar1->setValue(done.load());
            if (windows_.progress()->Aborted) abort = true;
        });
        progress.start();
        windows_.progress()->show();
    }
    const auto dead = runOffThread<QSet<QString>>(form_, *this, playlist, [&paths, &done, &abort] {
        return kvl::deadPaths(paths, kvl::EntryFileCheck(), &done, &abort);
    });
    progress.stop();
    if (windows_.progress()) windows_.progress()->close();
    if (!dead) return;
    kvl::removeEntriesWithPaths(*playlist, *dead);
}

void PlaylistViewArea::RemoveDuplicates2Click() {
    if (refusesRemoval(playlistTabs(), *this)) return;
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    if (kvl::removeDuplicates(*playlist) == 0) return;
}

void PlaylistViewArea::Randomize2Click() {
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlistCommandRunning) return;
    kvl::randomize(*playlist, ctx_.shuffleRandom());
}

void PlaylistViewArea::ShowFileswithMissingTags1Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlistCommandRunning) return;
    const QList<int> rows = kvl::rowsWithMissingTags(*playlist);
    if (rows.isEmpty()) return;
    const QStringList lines = kvl::entryLines(*playlist, rows);
    // Without a name for the new playlist nothing is collected, and the shown one stays as it is.
    kvl::Playlist* made = newPlaylistPrompted();
    if (!made) return;
    made->appendLines(lines);
}

// --- Selection ---

void PlaylistViewArea::SelectAll2Click() {
    ListView1->selectAll();
}

void PlaylistViewArea::InvertSelection2Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    // From the selection's ranges, merged, without a list of every selected row.
    QItemSelectionModel* selection = ListView1->selectionModel();
    const auto runs =
        kvl::complementRuns(playlist->count(), PlaylistView::rowRuns(selection->selection()));
    // Cleared first, then selected: a change from one scattered selection straight to another
    // makes the selection model compare every old range with every new one.
    selection->clearSelection();
    selection->select(selectionOfRuns(ListModel, runs), QItemSelectionModel::Select);
}

void PlaylistViewArea::SelectNone2Click() {
    ListView1->clearSelection();
    Label4->clear();
}

// --- The desktop clipboard ---

bool PlaylistViewArea::CopyFilesToClipboard(const QStringList& paths) {
    return kvl::shell::copyFilesToClipboard(paths);
}

void PlaylistViewArea::Copytoclipboard1Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    QStringList paths;
    for (int row : kvl::validRows(*playlist, selectedRows())) paths << playlist->at(row).path();
    if (!paths.isEmpty()) CopyFilesToClipboard(paths);
}

void PlaylistViewArea::CopyEntryClick() {
    const kvl::Playlist* playlist = currentPlaylist();
    const QList<int> rows = selectedRows();
    if (!playlist || rows.isEmpty() || rows.first() >= playlist->count()) return;
    const kvl::EntryRef e = playlist->at(rows.first());
    QGuiApplication::clipboard()->setText(e.artist() + QStringLiteral(" - ") + e.title());
}

// --- Dragging onto the list ---

namespace {

// The list's viewport takes drags from the list itself and from the folder tree.
class ListDropEvents : public QObject {
public:
    ListDropEvents(TForm1* form, PlaylistViewArea* area) : QObject(form), form_(area) {
        setObjectName(QStringLiteral("listDropEvents"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* e = static_cast<QDragMoveEvent*>(event);
                if (form_->ListView1DragOver(e->source(), e->position().toPoint())) {
                    e->setDropAction(Qt::CopyAction);
                    e->accept();
                } else {
                    e->ignore();
                }
                return true;
            }
            case QEvent::DragLeave:
                form_->ListView1DragLeave();
                return true;
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                // Copy, never move: the dragging view then leaves its rows alone.
                e->setDropAction(Qt::CopyAction);
                e->accept();
                form_->ListView1DragDrop(e->source(), e->position().toPoint());
                return true;
            }
            default:
                return false;
        }
    }

private:
    PlaylistViewArea* form_;
};

bool isListView(const PlaylistViewArea& form, const QObject* source) {
    return source && (source == form.ListView1 || source == form.ListStyleView);
}

QAbstractItemView* shownList(const PlaylistViewArea& form) {
    if (form.ListStyleView && form.ListStyleView->isVisible()) return form.ListStyleView;
    return form.ListView1;
}

}  // namespace

void PlaylistViewArea::buildListDropTarget() {
    auto* events = new ListDropEvents(&form_, this);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(ListView1),
                                    static_cast<QAbstractItemView*>(ListStyleView)}) {
        if (!view) continue;
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(events);
    }
}

bool PlaylistViewArea::ListView1DragOver(QObject* source, const QPoint& viewportPos) {
    if (!isListView(*this, source) && source != form_.folderTree().TreeView1) return false;
    QAbstractItemView* view = shownList(*this);
    const QModelIndex at = view->indexAt(viewportPos);
    if (!DropMark || DropMark->parentWidget() != view->viewport()) {
        delete DropMark;
        DropMark = new QWidget(view->viewport());
        DropMark->setObjectName(QStringLiteral("DropMark"));
        DropMark->setAutoFillBackground(true);
        QPalette p = DropMark->palette();
        p.setColor(QPalette::Window, form_.palette().color(QPalette::WindowText));
        DropMark->setPalette(p);
        DropMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (at.isValid()) {
        const QRect row = view->visualRect(at);
        DropMark->setGeometry(0, row.top(), view->viewport()->width(), 2);
        DropMark->show();
        DropMark->raise();
    } else {
        DropMark->hide();
    }
    return true;
}

void PlaylistViewArea::ListView1DragLeave() {
    if (DropMark) DropMark->hide();
}

void PlaylistViewArea::ListView1DragDrop(QObject* source, const QPoint& viewportPos) {
    ListView1DragLeave();
    if (source == form_.folderTree().TreeView1) {
        const kvl::Options& options = this->options();
        if (options.confirmDragAndDrop() &&
            kvl::showMessageBox(&form_, options.message(0), options.message(1),
                                kvl::MB_OKCANCEL | kvl::MB_ICONQUESTION) != kvl::IDOK)
            return;
        if (playlistTabs().isEmpty() && !newPlaylistPrompted()) return;
        form_.folderTree().SendTreeSelectionToPlaylist();
        return;
    }
    if (!isListView(*this, source) || playlistCommandRunning) return;
    kvl::Playlist* playlist = currentPlaylist();
    const QModelIndex at = shownList(*this)->indexAt(viewportPos);
    if (!playlist || !at.isValid()) return;
    const auto moved = kvl::moveRowsBefore(*playlist, selectedRows(), at.row());
    if (!moved) return;
    std::vector<std::pair<int, int>> runs;
    for (int row : *moved) runs.emplace_back(row, row);
    ListView1->selectionModel()->select(selectionOfRuns(ListModel, runs),
                                        QItemSelectionModel::ClearAndSelect);
}
