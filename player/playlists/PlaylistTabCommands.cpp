// The playlist tab commands of the main window: new, delete, rename, select, move, sort, block and
// exclude, the tab menu and dragging tabs.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeView>

#include "player/core/Options.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/PlaylistTabs.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/Kelvoplayer.h"

namespace {

// Mouse events of the tab strip: the tab menu, and dragging the selected tab onto another.
class TabStripEvents : public QObject {
public:
    explicit TabStripEvents(TForm1* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    // Returning true keeps an event from the tab bar, false lets the bar handle it as well.
    // pressed_ and dragging_ carry one gesture from the press through the moves to the release.
    bool eventFilter(QObject*, QEvent* event) override {
        QTabBar* bar = form_->TabControl1;
        switch (event->type()) {
            case QEvent::ContextMenu: {
                auto* ce = static_cast<QContextMenuEvent*>(event);
                // This has to run before the menu is shown: it stores the clicked point and sets
                // which items are enabled and ticked.
                form_->PopupMenu9Popup(ce->pos());
                form_->PopupMenu9->popup(ce->globalPos());
                return true;
            }
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(event);
                pressPos_ = me->position().toPoint();
                dragging_ = false;
                pressed_ = me->button() == Qt::LeftButton;
                // The bar still gets the press, so it can select the pressed tab, which dropTab()
                // later takes as the one being moved.
                return false;
            }
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(event);
                // Mouse tracking is on, so moves arrive with no button down too, and pressed_
                // keeps those from starting a drag. The distance is the sum of both axes: from
                // (10, 5) to (12, 6) is 3 and still a click, to (12, 7) is 4 and a drag. A drag
                // that has begun goes on even if the pointer returns to where it started.
                if (pressed_ && (me->position().toPoint() - pressPos_).manhattanLength() >= 4)
                    dragging_ = true;
                if (dragging_) bar->setCursor(Qt::SizeHorCursor);
                return dragging_;
            }
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(event);
                const bool dropped = dragging_;
                pressed_ = dragging_ = false;
                bar->unsetCursor();
                if (dropped) {
                    form_->dropTab(me->position().toPoint());
                    return true;
                }
                return false;
            }
            default:
                return false;
        }
    }

private:
    TForm1* form_;
    QPoint pressPos_;
    bool pressed_ = false;
    bool dragging_ = false;
};

// Enter in the rename box ends the renaming.
class RenameBoxEvents : public QObject {
public:
    explicit RenameBoxEvents(TForm1* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                form_->Edit2KeyEnter();
                return true;
            }
        }
        return false;
    }

private:
    TForm1* form_;
};

}  // namespace

void TForm1::buildTabMenu() {
    // The bar's own tab dragging would reorder the tabs without touching Playlists. Playlists[i]
    // must belong to tab i, so reordering goes through applyTabOrder() instead.
    TabControl1->setMovable(false);
    TabControl1->setMouseTracking(true);
    TabControl1->installEventFilter(new TabStripEvents(this));

    Edit2 = new QLineEdit(TabControl1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setVisible(false);
    Edit2->installEventFilter(new RenameBoxEvents(this));
    // textEdited is emitted for typing and pasting but not for setText(), so the correction below
    // does not come back here.
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString clean = kvl::tabs::cleanName(text);
        if (clean != text) Edit2->setText(clean);
    });

    PopupMenu9 = new QMenu(this);
    PopupMenu9->setObjectName(QStringLiteral("PopupMenu9"));
    auto item = [this](const char* name, const char* caption, void (TForm1::*handler)()) {
        QAction* a = PopupMenu9->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (handler) connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item("Rename1", "Rename", &TForm1::RenamePlaylist3Click);
    item("Delete1", "Delete", &TForm1::DeletePlaylist2Click);
    item("NewPlaylist1", "New Playlist", &TForm1::NewPlaylist6Click);
    QAction* load = item("LoadPlaylist2", "Load Playlist", nullptr);
    connect(load, &QAction::triggered, this, [this] { LoadPlaylist4Click(); });
    QAction* save = item("SavePlaylist1", "Save Playlist", nullptr);
    connect(save, &QAction::triggered, this, [this] { SavePlaylist3Click(); });
    item("ShowCurrent1", "Show Current", nullptr);
    item("SortTabs1", "Sort Tabs", &TForm1::SortTabs2Click);
    MoveLeft1 = item("MoveLeft1", "Move Left", &TForm1::MoveLeft1Click);
    MoveRight1 = item("MoveRight1", "Move Right", &TForm1::MoveRight1Click);
    item("ConvertPlaylist1", "Convert Playlist", nullptr);
    BlockPlaylist = item("BlockPlaylist", "Block Playlist", &TForm1::BlockPlaylistClick);
    BlockPlaylist->setCheckable(true);
    Excludefromshuffle1 =
        item("Excludefromshuffle1", "Exclude From Shuffle", &TForm1::Excludefromshuffle1Click);
    Excludefromshuffle1->setCheckable(true);
    item("DeleteAll1", "Delete  All", &TForm1::Delete4Click);
}

bool TForm1::longCommandRunning() const {
    return (Form7 && Form7->isVisible()) || (LoadPlaylist4 && tagOf(LoadPlaylist4) == 1);
}

void TForm1::NewPlaylist6Click() {
    Playlists.push_back(std::make_unique<kvl::Playlist>());
    QString name = kvl::tabs::defaultName(static_cast<int>(Playlists.size()));
    if (kvl::options().askPlaylistName() && Form29) {
        // The name dialog; without a name the new playlist goes again, so every playlist keeps
        // its tab.
        if (!Form29->askName(&name)) {
            Playlists.pop_back();
            return;
        }
    }
    // Adding and selecting a tab can make the bar emit currentChanged, so the flag is up around
    // both calls. The view is refreshed once afterwards, when the playlist and its tab are both in
    // place.
    switchingTabs_ = true;
    TabControl1->setVisible(true);
    const int index = TabControl1->addTab(name);
    TabControl1->setCurrentIndex(index);
    switchingTabs_ = false;
    refreshPlaylistView();
    Label2->clear();
    Label3->clear();
    Label4->clear();
}

void TForm1::DeletePlaylist2Click() {
    const int tab = currentTab();
    if (tab >= 0 && kvl::isBlockedCaption(tabCaption(tab))) {
        blockedRefusal();
        return;
    }
    if (tab < 0 || longCommandRunning()) return;
    Playlists.erase(Playlists.begin() + tab);
    // PlayingPlaylist is an index, so erasing an entry before it changes which playlist it points
    // at. It is corrected before the tab bar and the view are touched.
    PlayingPlaylist = kvl::tabs::playingAfterDelete(tab, PlayingPlaylist);
    switchingTabs_ = true;
    TabControl1->removeTab(tab);
    // The tab that moves into the gap is selected, or else the new last one: deleting tab 2 of
    // three leaves two and selects min(2, 1) = 1, deleting tab 0 selects 0 again.
    if (TabControl1->count() > 0)
        TabControl1->setCurrentIndex(std::min(tab, TabControl1->count() - 1));
    switchingTabs_ = false;
    refreshPlaylistView();
    Label4->clear();
    if (TabControl1->count() == 0) {
        TabControl1->setVisible(false);
        Label2->clear();
        Label3->clear();
    } else {
        ListView1Change();
        startSizeCalculator();
    }
}

void TForm1::Delete4Click() {
    // Every caption is checked before the first deletion, so a single blocked tab keeps the whole
    // set intact.
    for (int i = 0; i < TabControl1->count(); ++i) {
        if (kvl::isBlockedCaption(tabCaption(i))) {
            blockedRefusal();
            return;
        }
    }
    while (TabControl1->count() > 0) {
        // A deletion can still return early, as it does while a long command is running. The
        // unchanged count ends the loop, which would otherwise never finish.
        const int before = TabControl1->count();
        DeletePlaylist2Click();
        if (TabControl1->count() == before) return;  // refused
    }
}

void TForm1::RenamePlaylist3Click() {
    const int tab = currentTab();
    if (tab < 0) return;
    if (kvl::isBlockedCaption(tabCaption(tab))) {
        blockedRefusal();
        return;
    }
    const QRect r = TabControl1->tabRect(tab);
    Edit2->setText(tabCaption(tab));
    // The box is a child of the tab bar, so the tab's rectangle needs no conversion. A tab 100
    // wide gives a box of 96; the lower limits keep the box usable on a very small tab.
    Edit2->setGeometry(r.left() + 1, r.top() + 1, std::max(r.width() - 4, 20),
                       std::max(r.height() - 1, 10));
    Edit2->setVisible(true);
    Edit2->setFocus();
}

void TForm1::Edit2KeyEnter() {
    const int tab = currentTab();
    if (tab >= 0) TabControl1->setTabText(tab, Edit2->text());
    Edit2->setVisible(false);
    ListView1->setFocus();
}

void TForm1::NextPlaylist2Click() {
    const int tab = currentTab();
    if (tab + 1 >= TabControl1->count()) return;
    TabControl1Changing();
    TabControl1->setCurrentIndex(tab + 1);
}

void TForm1::PreviousPlaylist2Click() {
    const int tab = currentTab();
    if (tab < 1) return;
    TabControl1Changing();
    TabControl1->setCurrentIndex(tab - 1);
}

// order[i] is the old index of what comes to place i, so {1, 0, 2} swaps the first two tabs. It
// must name each index exactly once: the playlists are moved out of the old vector, so one left
// out would be destroyed and one repeated would leave a null entry.
void TForm1::applyTabOrder(const std::vector<int>& order) {
    // Positions go stale during the reordering, so the playing and the selected playlist are
    // remembered by address; moving a unique_ptr leaves the Playlist itself where it is. With no
    // valid playing index the pointer is null, matches no entry, and PlayingPlaylist stays as it
    // was.
    const kvl::Playlist* playing =
        (PlayingPlaylist >= 0 && PlayingPlaylist < static_cast<int>(Playlists.size()))
            ? Playlists[static_cast<size_t>(PlayingPlaylist)].get()
            : nullptr;
    const kvl::Playlist* selected = currentPlaylist();
    std::vector<std::unique_ptr<kvl::Playlist>> moved;
    QStringList captions;
    for (int from : order) {
        moved.push_back(std::move(Playlists[static_cast<size_t>(from)]));
        // The captions are all read before the first setTabText() below overwrites one. The tabs
        // themselves stay in place and only their texts change.
        captions.append(tabCaption(from));
    }
    Playlists = std::move(moved);
    switchingTabs_ = true;
    for (int i = 0; i < captions.size(); ++i) TabControl1->setTabText(i, captions[i]);
    for (size_t i = 0; i < Playlists.size(); ++i) {
        if (Playlists[i].get() == playing) PlayingPlaylist = static_cast<int>(i);
        if (Playlists[i].get() == selected) TabControl1->setCurrentIndex(static_cast<int>(i));
    }
    switchingTabs_ = false;
    // Called directly so that the list and labels are brought up to date even when the selected
    // index has not changed.
    TabControl1Change();
}

void TForm1::MoveLeft1Click() {
    // The tab under the menu's click is moved, which need not be the selected one.
    // PopupMenu9Popup() stores that point beforehand.
    const int tab = TabControl1->tabAt(TabPopupPoint);
    if (const auto order = kvl::tabs::moveOrder(TabControl1->count(), tab, -1))
        applyTabOrder(*order);
}

void TForm1::MoveRight1Click() {
    const int tab = TabControl1->tabAt(TabPopupPoint);
    if (const auto order = kvl::tabs::moveOrder(TabControl1->count(), tab, +1))
        applyTabOrder(*order);
}

void TForm1::SortTabs2Click() {
    if (TabControl1->count() == 0) return;
    QStringList captions;
    for (int i = 0; i < TabControl1->count(); ++i) captions.append(tabCaption(i));
    applyTabOrder(kvl::tabs::sortedOrder(captions));
}

// The block is kept in the caption itself, so it travels with the text when applyTabOrder()
// rearranges the captions.
void TForm1::BlockPlaylistClick() {
    const int tab = currentTab();
    if (tab >= 0) TabControl1->setTabText(tab, kvl::tabs::toggleBlocked(tabCaption(tab)));
}

void TForm1::Excludefromshuffle1Click() {
    const int tab = currentTab();
    if (tab >= 0) TabControl1->setTabText(tab, kvl::tabs::toggleExcluded(tabCaption(tab)));
}

void TForm1::PopupMenu9Popup(const QPoint& tabBarPos) {
    TabPopupPoint = tabBarPos;
    if (TabControl1->count() <= 1) {
        MoveLeft1->setEnabled(false);
        MoveRight1->setEnabled(false);
    } else {
        const int tab = TabControl1->tabAt(tabBarPos);
        if (tab >= 0) {
            MoveLeft1->setEnabled(tab > 0);
            MoveRight1->setEnabled(tab < TabControl1->count() - 1);
        }
    }
    // The ticks describe the selected tab, which is the one these two commands act on, while the
    // move items above go by the clicked tab. They are set afresh from the caption each time,
    // since a checkable action also flips its own tick when triggered.
    const QString caption = currentTab() >= 0 ? tabCaption(currentTab()) : QString();
    BlockPlaylist->setChecked(kvl::isBlockedCaption(caption));
    Excludefromshuffle1->setChecked(kvl::isShuffleExcludedCaption(caption));
}

void TForm1::TabControl1Changing() {}

// applyTabOrder() and dropTab() end here as well, so with playOnTabPress() on, moving or sorting
// tabs also calls Play4Click().
void TForm1::TabControl1Change() {
    if (isVisible()) ListView1->setFocus();
    refreshPlaylistView();
    const kvl::Playlist* playlist = currentPlaylist();
    if (playlist && !playlist->isEmpty()) {
        ListView1Change();
        startSizeCalculator();
    } else {
        Label2->clear();
        Label3->clear();
    }
    if (kvl::options().playOnTabPress()) Play4Click();
    Label4->clear();
}

void TForm1::dropTab(const QPoint& pos) {
    const int t = TabControl1->tabAt(pos);
    if (t < 0) return;
    const int s = currentTab();
    // The drop's x and the target tab's right edge are passed along, so the result can depend on
    // where within the tab the drop fell. Without a new order the drag is handled as a plain tab
    // change.
    if (const auto order = kvl::tabs::dropOrder(TabControl1->count(), s, t, pos.x(),
                                                TabControl1->tabRect(t).right())) {
        applyTabOrder(*order);
    } else {
        TabControl1Change();
    }
}
