/*
 * Lists every tab's playlist as a row and turns the menu commands into changes of the tabs or
 * requests to the main window. The model follows the tabs' signals and reads captions and counts
 * live, but keeps the time totals in a cache filled by a worker thread. Showing the window or
 * pasting starts a totals run, whose results come back through the event queue and are checked
 * against the run number. Commands first resolve the selection to a row; captions and pasted
 * entries go straight to the tabs, other changes go out as signals. Deleting and cutting look at
 * the tabs right after their signal, so its handler must have finished by the time emit returns.
 */
#include "player/playlists/PlaylistEditor.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>
#include <array>

#include "platform/dialogs/MainWindow.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TabNamesAndOrder.h"
#include "player/playlists/ListWindowParts.h"
#include "player/playlists/SizeCalc.h"

namespace {

// These values index kColumns as well, so both must keep the same order.
enum Column { CaptionColumn, ItemsColumn, TimeColumn };

struct ColumnSpec {
    const char* header;
    int width;
};
constexpr std::array<ColumnSpec, 3> kColumns{{{"Playlist", 400}, {"Items", 100}, {"Time", 80}}};

}  // namespace

// --- The rows ---

PlaylistEditorModel::PlaylistEditorModel(QObject* parent) : QAbstractTableModel(parent) {}

PlaylistEditorModel::~PlaylistEditorModel() = default;

void PlaylistEditorModel::setTabs(kvl::PlaylistTabs* tabs) {
    // Without this, a former set of tabs would go on inserting and removing rows here.
    if (tabs_) disconnect(tabs_, nullptr, this, nullptr);
    tabs_ = tabs;
    resetRows();
    if (!tabs) return;
    connect(tabs, &kvl::PlaylistTabs::tabInserted, this, [this](int tab) {
        // Qt requires rowCount() to give the old count until beginInsertRows() has run. That is
        // why the count is kept in rows_ and raised between the two calls, not read from the tabs.
        beginInsertRows({}, tab, tab);
        ++rows_;
        endInsertRows();
    });
    connect(tabs, &kvl::PlaylistTabs::tabRemoved, this, [this](int tab) {
        // A row the model never announced must not be removed from the views.
        if (tab < 0 || tab >= rows_) return;
        beginRemoveRows({}, tab, tab);
        --rows_;
        // The total of the playlist that went goes with it.
        times_.removeIf([this](const auto& total) { return tabs_->indexOf(total.key()) < 0; });
        endRemoveRows();
        // The run under way totals a list that no longer stands; its results go.
        runPlaylists_.clear();
        // Results already waiting in the event queue carry the old number and fail the test in
        // takeTotal(). No new run starts here, so totals not yet delivered wait for the next
        // startTotals().
        ++run_;
    });
    connect(tabs, &kvl::PlaylistTabs::captionChanged, this, [this](int tab) {
        emit dataChanged(index(tab, CaptionColumn), index(tab, CaptionColumn));
    });
    // Totals are stored by playlist, not by row, so they still stand beside the right captions
    // after the reset.
    connect(tabs, &kvl::PlaylistTabs::tabsReordered, this, &PlaylistEditorModel::resetRows);
    // The current playlist's row is drawn in blue.
    connect(tabs, &kvl::PlaylistTabs::currentChanged, this, [this] {
        // The signal handler does not know which row was current before, so the whole table is
        // redrawn to clear the old colour along with setting the new one.
        if (rows_ > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, TimeColumn));
    });
    // Only the count is refreshed; the Time cell keeps its last total until another run delivers a
    // new one.
    connect(tabs, &kvl::PlaylistTabs::entryCountChanged, this, [this](int tab) {
        emit dataChanged(index(tab, ItemsColumn), index(tab, ItemsColumn));
    });
}

void PlaylistEditorModel::resetRows() {
    beginResetModel();
    rows_ = tabs_ ? tabs_->count() : 0;
    endResetModel();
}

void PlaylistEditorModel::startTotals() {
    // The number rises even when there is nothing to total, so that results of an earlier run
    // lapse in that case too.
    ++run_;
    runPlaylists_.clear();
    if (!tabs_ || rows_ == 0) return;
    // The worker reports each total by its position in this list, which therefore has to stay
    // unchanged for as long as the run counts.
    for (const auto& p : tabs_->playlists()) runPlaylists_.push_back(p.get());
    auto* worker = new TimeCalculator(runPlaylists_, run_);
    // The signal comes from the worker's thread; queueing it makes takeTotal() run in the model's
    // own thread, where the cache and the views may be touched.
    connect(worker, &TimeCalculator::playlistTotal, this, &PlaylistEditorModel::takeTotal,
            Qt::QueuedConnection);
    // The worker has no parent and deletes itself when done. An overtaken run is not stopped here,
    // only its results are ignored.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void PlaylistEditorModel::takeTotal(quint64 run, int index, const QString& timeText) {
    if (run != run_ || index < 0 || index >= static_cast<int>(runPlaylists_.size())) return;
    const kvl::Playlist* playlist = runPlaylists_[static_cast<size_t>(index)];
    // The index tells where the playlist stood when the run began, so its present row is looked
    // up. If the playlist at index 2 has since moved to the front, its total refreshes row 0.
    const int row = tabs_ ? tabs_->indexOf(playlist) : -1;
    if (row < 0) return;
    times_.insert(playlist, timeText);
    emit dataChanged(this->index(row, TimeColumn), this->index(row, TimeColumn));
}

int PlaylistEditorModel::rowCount(const QModelIndex& parent) const {
    // The rows have no children; answering with the full count for a valid parent would make a
    // tree view nest the table inside each row.
    return parent.isValid() ? 0 : rows_;
}

int PlaylistEditorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant PlaylistEditorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !tabs_ || index.row() >= rowCount()) return {};
    const int row = index.row();
    if (role == Qt::ForegroundRole) {
        return row == tabs_->currentTab() ? QVariant(QColor(Qt::blue)) : QVariant();
    }
    // The edit role gives the same text as the display role, so renaming starts from the present
    // caption.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (index.column() == CaptionColumn) return tabs_->caption(row);
    const kvl::Playlist* playlist = tabs_->playlist(row);
    if (index.column() == ItemsColumn)
        return playlist ? QString::number(playlist->count()) : QString();
    // A playlist not totalled yet has no cache entry and shows an empty cell.
    return times_.value(playlist);
}

QVariant PlaylistEditorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(kColumns.size()))
        return {};
    if (role == Qt::DisplayRole) {
        if (!headers_.isEmpty()) return headers_.at(section);
        return QString::fromLatin1(kColumns[static_cast<size_t>(section)].header);
    }
    return {};
}

bool PlaylistEditorModel::setHeaderData(int section, Qt::Orientation orientation,
                                        const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        section < 0 || section >= static_cast<int>(kColumns.size()))
        return false;
    // The first renamed column fills the list with all the built-in captions, because headerData()
    // indexes it by section as soon as it is not empty.
    if (headers_.isEmpty()) {
        for (const auto& column : kColumns) headers_.append(QString::fromLatin1(column.header));
    }
    headers_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags PlaylistEditorModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == CaptionColumn) f |= Qt::ItemIsEditable;
    return f;
}

// Stores nothing itself: the window passes the text on to the tabs, and the row is redrawn when
// they report the changed caption.
bool PlaylistEditorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != CaptionColumn) return false;
    emit renamed(index.row(), value.toString());
    return true;
}

// --- The window ---

TForm25::TForm25(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ctx_(context) {
    setObjectName(QStringLiteral("Form25"));
    setWindowTitle(QStringLiteral("Playlist Editor"));
    resize(618, 324);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    model_ = new PlaylistEditorModel(this);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the edit key opens the caption editor, which leaves the double click free for
    // activating a playlist.
    ListView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    ListView1->setSortingEnabled(false);
    ListView1->setModel(model_);
    // Widths are set after the model, since the header has no columns to size before that.
    for (int c = 0; c < static_cast<int>(kColumns.size()); ++c)
        ListView1->setColumnWidth(c, kColumns[static_cast<size_t>(c)].width);
    layout->addWidget(ListView1);
    connect(model_, &PlaylistEditorModel::renamed, this, &TForm25::ListView1Edited);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm25::ListView1DblClick);

    PopupMenu1 = kvl::makeListPopup(this, ListView1);
    // The block item shows the selected row's state as the menu opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm25::PopupMenu1Popup);
    // Takes the action pointer by reference, so that each call fills the member which other
    // methods use later.
    const auto item = [this](QAction*& a, const char* name, const char* caption,
                             void (TForm25::*handler)()) {
        a = kvl::addNamedItem(PopupMenu1, name, caption);
        connect(a, &QAction::triggered, this, handler);
    };
    item(Activate1, "Activate1", "Activate", &TForm25::Activate1Click);
    item(Rename1, "Rename1", "Rename", &TForm25::Rename1Click);
    item(Delete1, "Delete1", "Delete", &TForm25::Delete1Click);
    item(Addplaylist1, "Addplaylist1", "Add Playlist", &TForm25::Addplaylist1Click);
    item(Cut1, "Cut1", "Cut", &TForm25::Cut1Click);
    item(Copy1, "Copy1", "Copy", &TForm25::Copy1Click);
    item(Paste1, "Paste1", "Paste", &TForm25::Paste1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    item(BlockPlaylist1, "BlockPlaylist1", "Block Playlist", &TForm25::BlockPlaylist1Click);
    BlockPlaylist1->setCheckable(true);
    item(SavePlaylist1, "SavePlaylist1", "Save Playlist", &TForm25::SavePlaylist1Click);

    setTabs(&context.tabs());
}

void TForm25::setTabs(kvl::PlaylistTabs* tabs) {
    model_->setTabs(tabs);
}

void TForm25::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    kvl::centreOnMainWindow(this);
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // they start no new totals run.
    if (!event->spontaneous()) FormShow();
}

void TForm25::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Likewise, minimising the window does not count as closing it and keeps the clipboard.
    if (!event->spontaneous()) FormClose();
}

void TForm25::FormShow() {
    model_->startTotals();
}

void TForm25::FormClose() {
    PlaylistClipboard.reset();
}

QList<int> TForm25::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : ListView1->selectionModel()->selectedRows()) rows.append(i.row());
    // The selection model gives no promise of row order, and deletion works from the top row down.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TForm25::selectedRow() const {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return -1;
    // The focused row when it is selected, else the first selected one.
    const int current = ListView1->currentIndex().row();
    return rows.contains(current) ? current : rows.first();
}

void TForm25::selectRow(int row) {
    ListView1->selectionModel()->select(
        model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Makes the row the focused one without altering the selection just made, so selectedRow()
    // will choose it.
    ListView1->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                                 QItemSelectionModel::NoUpdate);
}

void TForm25::activate(int row) {
    emit activateRequested(row);
}

void TForm25::ListView1DblClick() {
    Activate1Click();
}

void TForm25::Activate1Click() {
    const int row = selectedRow();
    if (row >= 0) activate(row);
}

void TForm25::Rename1Click() {
    const int row = selectedRow();
    // The typed text returns through the model's setData() and its renamed signal to
    // ListView1Edited().
    if (row >= 0) ListView1->edit(model_->index(row, CaptionColumn));
}

void TForm25::ListView1Edited(int row, const QString& text) {
    if (kvl::PlaylistTabs* tabs = model_->tabs()) tabs->setCaption(row, kvl::tabs::cleanName(text));
}

void TForm25::Delete1Click() {
    kvl::PlaylistTabs* tabs = model_->tabs();
    if (!tabs) return;
    // The playlists themselves, since each deletion moves the rows after it up.
    std::vector<const kvl::Playlist*> chosen;
    for (const int row : selectedRows()) chosen.push_back(tabs->playlist(row));
    for (const kvl::Playlist* playlist : chosen) {
        // With rows 1 and 3 chosen, the second playlist sits at row 2 once the first is gone, and
        // this lookup finds it there. A deleted playlist's pointer is only compared, never
        // followed.
        const int tab = tabs->indexOf(playlist);
        if (tab < 0) continue;
        emit deletePlaylistRequested(tab);
        // Refused (blocked, or a scan or a load runs): it and the rows after it stay.
        if (tabs->indexOf(playlist) >= 0) return;
    }
}

void TForm25::Addplaylist1Click() {
    emit newPlaylistRequested();
}

void TForm25::Copy1Click() {
    // The clipboard is emptied first, so a Copy with no row selected leaves an empty list, and a
    // later Paste adds nothing.
    PlaylistClipboard = QStringList();
    const int row = selectedRow();
    const kvl::PlaylistTabs* tabs = model_->tabs();
    if (row < 0 || !tabs || !tabs->playlist(row)) return;
    PlaylistClipboard = tabs->playlist(row)->toLines();
}

void TForm25::Cut1Click() {
    kvl::PlaylistTabs* tabs = model_->tabs();
    const int row = selectedRow();
    if (row < 0 || !tabs || !tabs->playlist(row)) return;
    activate(row);
    const kvl::Playlist* playlist = tabs->playlist(row);
    // The lines are taken before the request, because the playlist may no longer exist afterwards;
    // from then on its pointer serves only for comparison.
    const QStringList lines = playlist->toLines();
    emit deletePlaylistRequested(row);
    // What the main window refused to delete is not cut.
    if (tabs->indexOf(playlist) >= 0) return;
    // Set only after the deletion went through, so a refused Cut keeps what was copied earlier.
    PlaylistClipboard = lines;
    emit entryCountChanged();
}

void TForm25::Paste1Click() {
    kvl::PlaylistTabs* tabs = model_->tabs();
    const int row = selectedRow();
    // Tests whether anything was copied or cut since the window opened, not whether it holds
    // lines.
    if (!PlaylistClipboard || row < 0 || !tabs || !tabs->playlist(row)) return;
    // The entries go to the end of the selected playlist, and the clipboard keeps them for further
    // pastes.
    tabs->playlist(row)->appendLines(*PlaylistClipboard);
    emit entryCountChanged();
    // The added durations make the shown total outdated.
    model_->startTotals();
}

void TForm25::PopupMenu1Popup() {
    const kvl::PlaylistTabs* tabs = model_->tabs();
    const int row = selectedRow();
    BlockPlaylist1->setChecked(tabs && row >= 0 && tabs->isBlocked(row));
}

void TForm25::BlockPlaylist1Click() {
    kvl::PlaylistTabs* tabs = model_->tabs();
    const int row = selectedRow();
    if (!tabs || row < 0) return;
    // The blocked state is part of the caption, so toggling it is a rename and refreshes the row
    // the same way.
    tabs->setCaption(row, kvl::tabs::toggleBlocked(tabs->caption(row)));
}

void TForm25::SavePlaylist1Click() {
    // The request carries no row: the selection here has no say in which playlist is saved.
    emit savePlaylistRequested();
}
