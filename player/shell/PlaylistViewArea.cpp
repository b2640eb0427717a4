// The playlist view of the main window: sorting, the column menu, the two styles, the mouse
// actions and the labels that follow the shown playlist.
#include "player/shell/PlaylistViewArea.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <array>
#include <iterator>

#include "platform/shell/FileManager.h"
#include "player/core/Options.h"
#include "player/core/PlaylistSort.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/PlaylistRowDelegate.h"
#include "player/playlists/PlaylistView.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SizeCalc.h"
#include "player/shell/Commands.h"
#include "player/shell/FileCommands.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/LibraryTools.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/StatusArea.h"

using kvl::shell::PlaylistViewArea;

namespace {

// Mouse and menu events of the two list views, handed to the area's handlers.
class ListEvents : public QObject {
public:
    // The form serves only as the parent; form_ holds the view area, whose handlers and menus are
    // used below.
    explicit ListEvents(TForm1* form, PlaylistViewArea* area) : QObject(form), form_(area) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Key presses reach the views themselves; the mouse and the menus their viewports.
        if (qobject_cast<QAbstractItemView*>(watched)) {
            // Other keys go on to the view, so the arrows and the keyboard search keep working.
            // Enter is used up, which also keeps the view from emitting activated() for it.
            if (event->type() != QEvent::KeyPress) return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            form_->ListView1KeyDown(key);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::MiddleButton) {
                form_->ListView1MiddleButton(me->position().toPoint(), me->modifiers());
                // The press stops here, so the view does not change the selection the handler has
                // just made.
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // After any button, a list without a selected row shows no selection size.
            if (form_->selectedRows().isEmpty()) form_->Label4->clear();
        } else if (event->type() == QEvent::ContextMenu) {
            auto* ce = static_cast<QContextMenuEvent*>(event);
            // With selected rows the entry menu opens, otherwise the one for the list as a whole.
            // The menu pointers are filled by takeItems(), and an empty menu is not opened, though
            // the event is used up either way.
            QMenu* menu = form_->selectedRows().isEmpty() ? form_->PopupMenu12 : form_->PopupMenu3;
            if (menu && !menu->isEmpty()) menu->popup(ce->globalPos());
            return true;
        }
        return false;
    }

private:
    PlaylistViewArea* form_;
};

}  // namespace

// Makes only what needs no commands: the view, its model and the message connection. Menus,
// labels, the second style and the mouse handling come with build(), which must run before they
// are used.
PlaylistViewArea::PlaylistViewArea(kvl::PlayerContext& context, TForm1& form, QWidget* listSide)
    : QObject(&form),
      ListView1(new PlaylistView(listSide)),
      ListModel(new PlaylistViewModel(&form)),
      ctx_(context),
      form_(form),
      windows_(form.windows()) {
    setObjectName(QStringLiteral("playlistViewArea"));
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setModel(ListModel);
    ListView1->header()->setSectionsMovable(true);
    ListView1->header()->setStretchLastSection(false);
    // A file whose name a playlist cannot keep is said where refused commands are said.
    connect(&ctx_.tabs(), &kvl::PlaylistTabs::entryRefused, this, [this](const QString& line) {
        // The messages window may not exist; the line then goes to the log instead of being lost.
        if (TForm39* messages = windows_.messages()) {
            messages->addLine(line);
        } else {
            qWarning("%s", qPrintable(line));
        }
    });
}

kvl::Options& PlaylistViewArea::options() const {
    return ctx_.options();
}

kvl::PlaylistTabs& PlaylistViewArea::playlistTabs() const {
    return ctx_.tabs();
}

kvl::Transport& PlaylistViewArea::transport() const {
    return ctx_.transport();
}

// Null when no tab is current, which is why callers test the result before they use it.
kvl::Playlist* PlaylistViewArea::currentPlaylist() const {
    return playlistTabs().current();
}

int PlaylistViewArea::currentTab() const {
    return playlistTabs().currentTab();
}

// The order matters: buildStyles() connects the column items that takeItems() has fetched. The
// playlist toolbar must already exist, as the labels are looked up on it.
void PlaylistViewArea::build(kvl::menus::Commands& commands) {
    takeItems(commands);
    bindCommands(commands);
    buildStyles();
}

void PlaylistViewArea::takeItems(kvl::menus::Commands& commands) {
    // The tables pair an item's name with the address of the member that receives it, so one loop
    // fills them all and a further item needs only its line.
    const std::pair<const char*, QMenu**> menus[] = {
        {"PopupMenu3", &PopupMenu3},
        {"PopupMenu12", &PopupMenu12},
        {"PopupMenu2", &PopupMenu2},
    };
    for (const auto& [name, menu] : menus) *menu = commands.menu(QLatin1String(name));
    const std::pair<const char*, QAction**> items[] = {
        {"RescanTags1", &RescanTags1},
        {"LoadPlaylist4", &LoadPlaylist4},
        {"SavePlaylist3", &SavePlaylist3},
        {"Cut4", &Cut4},
        {"Copy5", &Copy5},
        {"Paste5", &Paste5},
        {"DeleteSelected4", &DeleteSelected4},
        {"SelectAll2", &SelectAll2},
        {"InvertSelection2", &InvertSelection2},
        {"SelectNone2", &SelectNone2},
        {"RemoveDeadItems3", &RemoveDeadItems3},
        {"RemoveDuplicates2", &RemoveDuplicates2},
        {"Randomize2", &Randomize2},
        {"RescanTags2", &RescanTags2},
        {"HTML1", &HTML1},
        {"CSV2", &CSV2},
        {"Report1", &Report1},
        {"List1", &List1},
    };
    for (const auto& [name, item] : items) *item = commands.item(QLatin1String(name));
    // The order is that of the column tags: place i belongs to tag i + 1, because column 0, the
    // playing mark, has no menu item. So "Artist1" at place 2 switches tag 3. Reordering this list
    // would make the items switch the wrong columns.
    static constexpr std::array<const char*, 12> kColumnItems = {
        "itle1",     "ItemIndex1", "Artist1",  "Album1",    "rack1",     "Year1",
        "Duration1", "Genre1",     "Bitrate1", "FileName1", "FilePath1", "Extension1"};
    for (size_t i = 0; i < kColumnItems.size(); ++i)
        ColumnItems[i] = commands.item(QLatin1String(kColumnItems[i]));
    // The labels stand on the playlist toolbar, which the menus area made.
    Label2 = form_.ToolBar2->findChild<QLabel*>(QStringLiteral("Label2"));
    Label3 = form_.ToolBar2->findChild<QLabel*>(QStringLiteral("Label3"));
    Label4 = form_.ToolBar2->findChild<QLabel*>(QStringLiteral("Label4"));
}

void PlaylistViewArea::bindCommands(kvl::menus::Commands& commands) {
    // Several menus offer the same command under different item names, so one handler can appear
    // more than once: Cut1 and Cut4 both run Cut1Click, and three items load a playlist.
    const std::pair<const char*, kvl::menus::Commands::Handler> handlers[] = {
        {"Cut1", [this] { Cut1Click(); }},
        {"Copy1", [this] { Copy1Click(); }},
        {"Paste1", [this] { Paste1Click(); }},
        {"DeleteSelected3", [this] { DeleteSelected4Click(); }},
        {"DeleteAll1", [this] { ClearAll2Click(); }},
        {"ClearListBeforeSelected1", [this] { ClearListBeforeSelected1Click(); }},
        {"RemoveDeadItems2", [this] { RemoveDeadItems3Click(); }},
        {"RemoveDuplicates1", [this] { RemoveDuplicates2Click(); }},
        {"Copytoclipboard1", [this] { Copytoclipboard1Click(); }},
        {"AddtoQ1", [this] { AddtoQ1Click(); }},
        {"CopyEntry", [this] { CopyEntryClick(); }},
        {"ReplaceitemwithFile1", [this] { ReplaceitemwithFile1Click(); }},
        {"EditplaylistEntry1", [this] { EditplaylistEntry1Click(); }},
        {"RescanTags1", [this] { RescanTags1Click(); }},
        {"LoadPlaylist3", [this] { LoadPlaylist4Click(); }},
        {"SavePlaylist2", [this] { SavePlaylist3Click(); }},
        {"Paste3", [this] { Paste1Click(); }},
        {"LoadPlaylist2", [this] { LoadPlaylist4Click(); }},
        {"LoadPlaylist4", [this] { LoadPlaylist4Click(); }},
        {"SavePlaylist3", [this] { SavePlaylist3Click(); }},
        {"Cut4", [this] { Cut1Click(); }},
        {"Copy5", [this] { Copy1Click(); }},
        {"Paste5", [this] { Paste1Click(); }},
        {"DeleteSelected4", [this] { DeleteSelected4Click(); }},
        {"ClearAll2", [this] { ClearAll2Click(); }},
        {"SelectAll2", [this] { SelectAll2Click(); }},
        {"InvertSelection2", [this] { InvertSelection2Click(); }},
        {"SelectNone2", [this] { SelectNone2Click(); }},
        {"RemoveDeadItems3", [this] { RemoveDeadItems3Click(); }},
        {"RemoveDuplicates2", [this] { RemoveDuplicates2Click(); }},
        {"Randomize2", [this] { Randomize2Click(); }},
        {"RescanTags2", [this] { RescanTags2Click(); }},
        {"CSV2", [this] { CSV2Click(); }},
        {"ShowFileswithMissingTags1", [this] { ShowFileswithMissingTags1Click(); }},
        {"Report1", [this] { Report1Click(); }},
        {"List1", [this] { List1Click(); }},
        {"Jumptotrack2", [this] { Jumptotrack2Click(); }},
        {"Newplaylist4", [this] { Newplaylist4Click(); }},
        {"NewPlaylist2", [this] { NewPlaylist6Click(); }},
        {"NewPlaylist3", [this] { NewPlaylist6Click(); }},
        {"NewPlaylist6", [this] { NewPlaylist6Click(); }},
    };
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), handler);
    // "HTML" tells the export which of the two items started it.
    commands.bind(QStringLiteral("HTML1"), [this] { HTML1Click(HTML1); });
    commands.bindOpener(QStringLiteral("SendtoNewplaylist1"),
                        [this] { SendtoNewplaylist1Click(); });
}

void PlaylistViewArea::buildStyles() {
    ListView1->setItemDelegate(new PlaylistRowDelegate(ListView1));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setDragEnabled(true);
    QHeaderView* header = ListView1->header();
    header->setSectionsClickable(true);
    // Lets the user drag a column shut completely; PopupMenu2Popup tests for that zero width as
    // well as for hidden columns.
    header->setMinimumSectionSize(0);
    header->resizeSection(0, 20);
    for (int tag = 1; tag < kColumnCount; ++tag)
        header->resizeSection(tag, PlaylistViewModel::shownWidth(tag));
    // The logical index of a section is its column tag and stays the same when the user moves the
    // column, so it can be passed on as it is.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int logical) { ListView1ColumnClick(logical); });
    // The playing mark's column stays between 20 and 30 pixels wide.
    connect(header, &QHeaderView::sectionResized, this, [header](int logical, int, int size) {
        // Resizing here emits sectionResized again, but with a size inside the limits, so it ends
        // there: a drag to 45 is set to 30, and the second call finds nothing to do.
        if (logical == 0 && (size < 20 || size > 30))
            header->resizeSection(0, std::clamp(size, 20, 30));
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& p) {
                // The check marks are brought up to date just before the menu opens, since columns
                // can also change by dragging.
                PopupMenu2Popup();
                PopupMenu2->popup(header->mapToGlobal(p));
            });

    ListStyleView = new QListView(ListView1->parentWidget());
    ListStyleView->setObjectName(QStringLiteral("ListStyleView"));
    ListStyleView->setModel(ListModel);
    ListStyleView->setModelColumn(0);
    ListStyleView->setUniformItemSizes(true);
    ListStyleView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListStyleView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both styles share one selection, so selectedRows() and the commands need only ask ListView1,
    // and switching styles keeps the selected rows. This has to follow setModel(), which gives the
    // view a selection model of its own.
    ListStyleView->setSelectionModel(ListView1->selectionModel());
    ListStyleView->setVisible(false);
    ListView1->parentWidget()->layout()->addWidget(ListStyleView);

    auto* events = new ListEvents(&form_, this);
    // One filter object serves both views and their viewports; eventFilter tells them apart by the
    // type of the watched object.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(ListView1),
                                    static_cast<QAbstractItemView*>(ListStyleView)}) {
        view->viewport()->installEventFilter(events);
        view->installEventFilter(events);
        // A double click plays once: the view's activated() would follow the same double click
        // (and, with some desktop styles, a single click), so Enter is taken as a key instead.
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { ListView1DblClick(); });
        connect(view, &QAbstractItemView::clicked, this, [this] {
            // The option is tested at the click, so a changed setting counts at once without a new
            // connection.
            if (options().singleClickPlay()) ListView1DblClick();
        });
    }
    // Tied to the selection model that exists now. A later setModel() on ListView1 would replace
    // it and cut this connection as well as the shared selection, so a tab change hands the new
    // playlist to the same model instead.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListView1SelectItem(); });
    // The view shows the current tab's playlist.
    connect(&playlistTabs(), &kvl::PlaylistTabs::currentChanged, this,
            [this] { ListModel->setPlaylist(playlistTabs().current()); });
    followEntryTotals();

    // The column menu's items look their columns up by tag.
    for (int tag = 1; tag < kColumnCount; ++tag) {
        // triggered() comes from the user's choice and not from setChecked(), so the code that
        // updates the marks does not show or hide columns through this connection.
        connect(ColumnItems[static_cast<size_t>(tag - 1)], &QAction::triggered, this,
                [this, tag](bool on) { ColumnMenuItemClick(tag, on); });
    }
    // The "Sort" items: the position in the column list of the column each sorts by.
    static constexpr std::array<std::pair<const char*, int>, 10> kSortItems = {{
        {"byTitle2", 1},
        {"byArtist2", 3},
        {"byAlbum2", 4},
        {"byTrack1", 5},
        {"byYear2", 6},
        {"byDuration2", 7},
        {"byGenre2", 8},
        {"byFileName2", 10},
        {"byFilePath1", 11},
        {"byExt1", 12},
    }};
    // In the initial column order a position equals the tag, as in the column item list. Positions
    // 2 and 9, the index and the bitrate, have no item in this table.
    for (const auto& [name, position] : kSortItems) {
        connect(form_.menuItem(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, position = position] { sortByMenuItem(position); });
    }
}

void PlaylistViewArea::followEntryTotals() {
    // The size total is counted again once the entries have come to rest: a load or a scan
    // adds them one by one, and each count runs over the whole playlist.
    auto* totals = new QTimer(this);
    totals->setObjectName(QStringLiteral("totalsTimer"));
    totals->setSingleShot(true);
    totals->setInterval(100);
    connect(totals, &QTimer::timeout, this, &PlaylistViewArea::startSizeCalculator);
    // The entry count is cheap and is shown at once, while the size total waits for the timer.
    const auto follow = [this, totals] {
        ListView1Change();
        const kvl::Playlist* playlist = currentPlaylist();
        if (playlist && !playlist->isEmpty()) {
            // Starting a running timer begins its wait anew. Rows added at 0, 40 and 80
            // milliseconds lead to one count at about 180, not to three.
            totals->start();
        } else {
            // An emptied playlist must not wait: the pending count is called off and the label
            // cleared straight away.
            totals->stop();
            startSizeCalculator();  // empties the label
        }
    };
    connect(ListModel, &QAbstractItemModel::rowsInserted, this, follow);
    connect(ListModel, &QAbstractItemModel::rowsRemoved, this, follow);
    // A reset replaces the rows without insert or remove signals, so it needs its own connection.
    connect(ListModel, &QAbstractItemModel::modelReset, this, follow);
}

// Returns the rows in ascending order without repeats, for both styles. It goes by the ranges'
// rows whatever columns they cover, which matters because the list style selects single items of
// column 0 and not whole rows.
QList<int> PlaylistViewArea::selectedRows() const {
    // From the selection's ranges: asking the selection model for its rows looks each row up in
    // every range, which takes minutes for a scattered selection of many thousand rows.
    QList<int> rows;
    for (const QItemSelectionRange& range : ListView1->selectionModel()->selection()) {
        if (range.parent().isValid()) continue;
        for (int row = range.top(); row <= range.bottom(); ++row) rows.append(row);
    }
    // Ranges come in no fixed order, and two of them can cover the same row in different columns.
    // Ranges 5 to 7 and 2 to 3 give 2, 3, 5, 6, 7.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void PlaylistViewArea::ListView1ColumnClick(int tag) {
    kvl::Playlist* playlist = currentPlaylist();
    if (!kvl::isSortableTag(tag) || !playlist) return;
    SortColumn = tag;
    // One toggle serves all columns, so the direction flips with each sort, even when a different
    // column is clicked. An unsortable column or a missing playlist returns above and leaves it
    // untouched.
    SortToggle = !SortToggle;
    SortDirection = SortToggle ? 1 : 0;
    kvl::sortPlaylistByTag(*playlist, tag, SortDirection == 1, options().ignoreArticleThe());
}

void PlaylistViewArea::sortByMenuItem(int position) {
    // The column standing at that place now, wherever the user moved the columns.
    const int tag = ListView1->header()->logicalIndex(position);
    // logicalIndex() gives -1 for a position the header does not have.
    if (tag >= 0) ListView1ColumnClick(tag);
}

int PlaylistViewArea::ColumnIndexByTag(int tag) const {
    // An unknown tag gets the column count, one past the last valid position, so callers can tell
    // it from a real place.
    if (tag < 0 || tag >= kColumnCount) return kColumnCount;
    return ListView1->header()->visualIndex(tag);
}

void PlaylistViewArea::PopupMenu2Popup() {
    QHeaderView* header = ListView1->header();
    for (int tag = 1; tag < kColumnCount; ++tag) {
        if (!header->isSectionHidden(tag) && header->sectionSize(tag) > 0) {
            ColumnItems[static_cast<size_t>(tag - 1)]->setChecked(true);
        }
    }
}

void PlaylistViewArea::ColumnMenuItemClick(int tag, bool checked) {
    QHeaderView* header = ListView1->header();
    header->setSectionHidden(tag, !checked);
    // Showing the section alone would bring back its former width, which may be zero; the column's
    // standard width makes sure it can be seen.
    if (checked) header->resizeSection(tag, PlaylistViewModel::shownWidth(tag));
}

void PlaylistViewArea::Report1Click() {
    // The two style items are set by hand on both sides, so one is checked and the other not,
    // whichever menu or code started the switch.
    Report1->setChecked(true);
    List1->setChecked(false);
    ListModel->setListMode(false, false);
    ListStyleView->setVisible(false);
    ListView1->setVisible(true);
    // This loop only hides: a column whose item is checked is left as the header has it.
    for (int tag = 1; tag < kColumnCount; ++tag) {
        if (!ColumnItems[static_cast<size_t>(tag - 1)]->isChecked())
            ListView1->header()->setSectionHidden(tag, true);
    }
}

void PlaylistViewArea::List1Click() {
    List1->setChecked(true);
    Report1->setChecked(false);
    // The album option is read at the switch and handed to the model, which supplies the rows for
    // both styles.
    ListModel->setListMode(true, options().albumsInListMode());
    ListView1->setVisible(false);
    ListStyleView->setVisible(true);
    ListStyleView->scrollToTop();
}

void PlaylistViewArea::ListView1DblClick() {
    // A double click on the empty part of the list, with nothing selected, starts nothing.
    if (!selectedRows().isEmpty()) form_.menus().playback().Play4Click();
}

void PlaylistViewArea::ListView1KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) form_.menus().playback().Play4Click();
}

void PlaylistViewArea::ListView1MiddleButton(const QPoint& pos, Qt::KeyboardModifiers modifiers) {
    // The actions started below mostly take no row and are called without one, so the clicked row
    // is made the only selection first. A click beside the rows leaves nothing selected and runs
    // no action.
    ListView1->clearSelection();
    const QModelIndex index = ListView1->indexAt(pos);
    if (!index.isValid()) return;
    ListView1->selectionModel()->select(index,
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const kvl::Options& options = this->options();
    int action = options.middleButtonAction();
    // One modifier decides, tested in the order Alt, Ctrl, Shift: with Ctrl and Shift both held,
    // the Ctrl action runs.
    if (modifiers & Qt::AltModifier) {
        action = options.altMiddleButtonAction();
    } else if (modifiers & Qt::ControlModifier) {
        action = options.ctrlMiddleButtonAction();
    } else if (modifiers & Qt::ShiftModifier) {
        action = options.shiftMiddleButtonAction();
    }
    runMiddleButtonAction(action, index.row());
}

void PlaylistViewArea::runMiddleButtonAction(int action, int row) {
    // The actions, by the settings' item index (0 "[Disable]").
    switch (action) {
        case 1:  // Add to queue
            AddtoQ1Click();
            break;
        case 2:  // Add to favorites
            form_.menus().library().AddtoFavorites4Click();
            break;
        case 3:  // File properties
            form_.menus().files().FileInfo3Click();
            break;
        case 4: {  // File Location: the entry's folder with the file selected
            kvl::Playlist* playlist = currentPlaylist();
            // The row comes from the view, so it is checked against the playlist before the entry
            // is read.
            if (playlist && row < playlist->count())
                kvl::shell::showItemInFolder(playlist->at(row).path());
            break;
        }
        case 5:  // Remove dead Items
            RemoveDeadItems3Click();
            break;
        case 6:  // Remove duplicates
            RemoveDuplicates2Click();
            break;
        case 7:  // Send to new playlist
            Newplaylist4Click();
            break;
        default:  // [Disable]
            break;
    }
}

void PlaylistViewArea::ListView1SelectItem() {
    if (options().coverOnSelect()) form_.status().ShowCoverArt(3);
    // Sizes are counted only for a selection made with the left button held. Selecting by
    // keyboard, by a command or by the middle button starts no count, which also keeps large
    // selections made by code from reading many files.
    if (!options().showSelectionSize() || !(QApplication::mouseButtons() & Qt::LeftButton)) return;
    kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    QStringList paths;
    for (int row : selectedRows()) {
        // Rows the playlist no longer has are passed over instead of being read beyond its end.
        if (row < playlist->count()) paths.append(playlist->at(row).path());
    }
    // The counting runs in its own thread, so a long selection does not hold up the window. Each
    // request gets the next number, and several may run at once while the user drags.
    auto* worker = new SizeCalculator(paths, ++selectionRequest_);
    connect(
        worker, &SizeCalculator::totalReady, this,
        [this](quint64 request, const QString& text) {
            // Only the newest request may write the label. If request 7 for three rows finishes
            // after request 8 for five, its number no longer matches and its text is dropped.
            if (request == selectionRequest_) Label4->setText(text);
        },
        Qt::QueuedConnection);
    // The worker has to outlive this method and is deleted only once its thread has finished;
    // deleting a running QThread would end the program.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void PlaylistViewArea::ListView1Change() {
    const kvl::Playlist* playlist = currentPlaylist();
    // An empty or missing playlist shows a blank label rather than a zero.
    Label2->setText((playlist && !playlist->isEmpty()) ? QString::number(playlist->count())
                                                       : QString());
}

void PlaylistViewArea::startSizeCalculator() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) {
        // Raising the number without starting a worker is enough: the late result no longer
        // matches and cannot refill the cleared label.
        ++sizeRequest_;  // a count still running is dropped
        Label3->clear();
        return;
    }
    // This counter is separate from the one for selections, so a new selection does not discard a
    // total still being counted, nor the other way round.
    auto* worker = new SizeCalculator(*playlist, ++sizeRequest_);
    // A result that arrives after a newer request is dropped.
    connect(
        worker, &SizeCalculator::totalReady, this,
        [this](quint64 request, const QString& text) {
            // The queued connection runs this in the area's thread, so the label and the counter
            // are not touched from the worker's thread.
            if (request == sizeRequest_) Label3->setText(text);
        },
        Qt::QueuedConnection);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
