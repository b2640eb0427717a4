// The playlist's editing commands of the main window: cut, copy, paste, delete, clear, the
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

namespace {

// While a long command runs, the controls through which the user could change or switch the
// playlist under it are disabled: the tab strip, the list, the playlist toolbar and the menu bar
// (with its "Playlist" and "File" menus).
class PlaylistCommandGuard {
public:
    explicit PlaylistCommandGuard(TForm1& form) : form_(form) {
        for (QWidget* w :
             {static_cast<QWidget*>(form.TabControl1), static_cast<QWidget*>(form.ListView1),
              static_cast<QWidget*>(form.ListStyleView), static_cast<QWidget*>(form.ToolBar2),
              static_cast<QWidget*>(form.ToolBar3)}) {
            if (!w || !w->isEnabled()) continue;
            w->setEnabled(false);
            disabled_.append(w);
        }
        form.playlistCommandRunning = true;
    }
    ~PlaylistCommandGuard() {
        for (const QPointer<QWidget>& w : disabled_) {
            if (w) w->setEnabled(true);
        }
        form_.playlistCommandRunning = false;
    }
    PlaylistCommandGuard(const PlaylistCommandGuard&) = delete;
    PlaylistCommandGuard& operator=(const PlaylistCommandGuard&) = delete;

private:
    TForm1& form_;
    QList<QPointer<QWidget>> disabled_;
};

// Commands that remove entries wait for a long command to end and refuse a blocked playlist.
bool refusesRemoval(TForm1& form) {
    if (form.playlistCommandRunning) return true;
    if (!form.playlistTabs().isBlocked(form.currentTab())) return false;
    form.blockedRefusal();
    return true;
}

// Runs work on a worker thread while the window goes on with its controls disabled; the result,
// or nothing when the playlist the command works on went meanwhile.
template <typename Result, typename Work>
std::optional<Result> runOffThread(TForm1& form, kvl::Playlist* playlist, Work work) {
    const QPointer<kvl::Playlist> held(playlist);
    const PlaylistCommandGuard guard(form);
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

void reportLine(const QString& line) {
    if (Form39) Form39->addLine(line);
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

void TForm1::Cut1Click() {
    if (refusesRemoval(*this)) return;
    setTrackClipboard({});
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    const QList<int> rows = selectedRows();
    ListView1->clearSelection();
    setTrackClipboard(kvl::cutRows(*playlist, rows));
}

void TForm1::Copy1Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    setTrackClipboard(kvl::entryLines(*playlist, selectedRows()));
}

void TForm1::Paste1Click() {
    kvl::Playlist* playlist = currentPlaylist();
    if (trackClipboard().isEmpty() || !playlist || playlistCommandRunning) return;
    playlist->appendLines(trackClipboard());
}

// --- Deleting and clearing ---

bool TForm1::confirmEntryRemoval() {
    return !options().confirmDelete() ||
           askYes(this, QStringLiteral("Do You really want to delete the selected file(s)?"));
}

void TForm1::entriesRemoved(const kvl::Playlist& playlist, bool playingWent) {
    if (options().stopWhenPlayingDeleted() && playingWent && &playlist == playlistTabs().playing())
        menus().Stop3Click();
}

void TForm1::DeleteSelected4Click() {
    if (refusesRemoval(*this)) return;
    if (!confirmEntryRemoval()) return;
    const kvl::Options& options = this->options();
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    QList<int> rows = kvl::validRows(*playlist, selectedRows());
    if (rows.isEmpty()) return;
    if (options.deleteFilesFromDisk()) {
        // Our own question stands for the file manager's; only the entries whose files reached
        // the Trash leave the playlist.
        if (!askYes(this,
                    QStringLiteral("Move the %1 selected file(s) to the Trash?").arg(rows.size())))
            return;
        QStringList paths;
        for (int row : rows) paths << playlist->at(row).path();
        const auto result =
            runOffThread<TrashResult>(*this, playlist, [paths] { return moveFilesToTrash(paths); });
        if (!result) return;
        for (const QString& line : result->failures) reportLine(line);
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

void TForm1::ClearAll2Click() {
    if (refusesRemoval(*this)) return;
    if (options().confirmDelete() &&
        !askYes(this, QStringLiteral("Do You really want to delete all the files?")))
        return;
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    playlist->clear();
    playlist->setCurrentIndex(-1);
}

void TForm1::ClearListBeforeSelected1Click() {
    kvl::Playlist* playlist = currentPlaylist();
    const QList<int> rows = selectedRows();
    if (!playlist || rows.isEmpty() || playlistCommandRunning) return;
    kvl::clearBefore(*playlist, rows.first());
}

void TForm1::RemoveDeadItems3Click() {
    if (refusesRemoval(*this)) return;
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
    if (Form17) {
        Form17->Aborted = false;
        Form17->ProgressBar1->setRange(0, static_cast<int>(paths.size()));
        Form17->ProgressBar1->setValue(0);
        progress.setInterval(100);
        connect(&progress, &QTimer::timeout, this, [&] {
            Form17->ProgressBar1->setValue(done.load());
            if (Form17->Aborted) abort = true;
        });
        progress.start();
        Form17->show();
    }
    const auto dead = runOffThread<QSet<QString>>(*this, playlist, [&paths, &done, &abort] {
        return kvl::deadPaths(paths, kvl::EntryFileCheck(), &done, &abort);
    });
    progress.stop();
    if (Form17) Form17->close();
    if (!dead) return;
    kvl::removeEntriesWithPaths(*playlist, *dead);
}

void TForm1::RemoveDuplicates2Click() {
    if (refusesRemoval(*this)) return;
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    if (kvl::removeDuplicates(*playlist) == 0) return;
}

void TForm1::Randomize2Click() {
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlistCommandRunning) return;
    kvl::randomize(*playlist, ctx_.shuffleRandom());
}

void TForm1::ShowFileswithMissingTags1Click() {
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

void TForm1::SelectAll2Click() {
    ListView1->selectAll();
}

void TForm1::InvertSelection2Click() {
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

void TForm1::SelectNone2Click() {
    ListView1->clearSelection();
    Label4->clear();
}

// --- The desktop clipboard ---

bool TForm1::CopyFilesToClipboard(const QStringList& paths) {
    return kvl::shell::copyFilesToClipboard(paths);
}

void TForm1::Copytoclipboard1Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    QStringList paths;
    for (int row : kvl::validRows(*playlist, selectedRows())) paths << playlist->at(row).path();
    if (!paths.isEmpty()) CopyFilesToClipboard(paths);
}

void TForm1::CopyEntryClick() {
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
    explicit ListDropEvents(TForm1* form) : QObject(form), form_(form) {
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
    TForm1* form_;
};

bool isListView(const TForm1& form, const QObject* source) {
    return source && (source == form.ListView1 || source == form.ListStyleView);
}

QAbstractItemView* shownList(const TForm1& form) {
    if (form.ListStyleView && form.ListStyleView->isVisible()) return form.ListStyleView;
    return form.ListView1;
}

}  // namespace

void TForm1::buildListDropTarget() {
    auto* events = new ListDropEvents(this);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(ListView1),
                                    static_cast<QAbstractItemView*>(ListStyleView)}) {
        if (!view) continue;
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(events);
    }
}

bool TForm1::ListView1DragOver(QObject* source, const QPoint& viewportPos) {
    if (!isListView(*this, source) && source != folderTree().TreeView1) return false;
    QAbstractItemView* view = shownList(*this);
    const QModelIndex at = view->indexAt(viewportPos);
    if (!DropMark || DropMark->parentWidget() != view->viewport()) {
        delete DropMark;
        DropMark = new QWidget(view->viewport());
        DropMark->setObjectName(QStringLiteral("DropMark"));
        DropMark->setAutoFillBackground(true);
        QPalette p = DropMark->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::WindowText));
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

void TForm1::ListView1DragLeave() {
    if (DropMark) DropMark->hide();
}

void TForm1::ListView1DragDrop(QObject* source, const QPoint& viewportPos) {
    ListView1DragLeave();
    if (source == folderTree().TreeView1) {
        const kvl::Options& options = this->options();
        if (options.confirmDragAndDrop() &&
            kvl::showMessageBox(this, options.message(0), options.message(1),
                                kvl::MB_OKCANCEL | kvl::MB_ICONQUESTION) != kvl::IDOK)
            return;
        if (playlistTabs().isEmpty() && !newPlaylistPrompted()) return;
        folderTree().SendTreeSelectionToPlaylist();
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
