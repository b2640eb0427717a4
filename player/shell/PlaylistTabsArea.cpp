/*
 * Keeps the tab strip and the core's PlaylistTabs in step, and turns menu items, mouse drags and
 * the rename box into changes of the core. Commands change the core first and its signals then
 * update the strip; a tab picked in the strip goes to the core and comes back through
 * onCurrentTabChanged. The flag switchingTabs_ decides whether such a change also runs
 * TabControl1Change, so deletions and reorderings go through withoutTabChange.
 */
#include "player/shell/PlaylistTabsArea.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTreeView>

#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TabNamesAndOrder.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/Commands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"

using kvl::shell::PlaylistTabsArea;

namespace {

// The insertion marker over the tab strip while a tab is dragged: a 3-pixel vertical line at
// the side of the tab under the cursor where the dragged tab would go, with a short bar on top.
class TabDropMark : public QWidget {
public:
    explicit TabDropMark(QTabBar* bar) : QWidget(bar), bar_(bar) {
        setObjectName(QStringLiteral("TabDropMark"));
        // The mark lies over the strip as its child; without this it would catch the very mouse
        // moves that steer it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    // Marks the first tab other than the selected one under pos; no such tab clears the mark.
    void follow(const QPoint& pos) {
        const int tab = bar_->tabAt(pos);
        if (tab < 0 || tab == bar_->currentIndex()) {
            clear();
            return;
        }
        const QRect r = bar_->tabRect(tab);
        x_ = kvl::tabs::dropMarkX(pos.x(), r.left(), r.right());
        bottom_ = r.bottom();
        // The mark covers the whole strip, so x_ and bottom_ can be painted in strip coordinates
        // without conversion.
        setGeometry(bar_->rect());
        raise();
        show();
        update();
    }
    void clear() {
        hide();
        bar_->update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawLine(x_, 2, x_, bottom_);
        painter.drawLine(x_ - 3, 2, x_ + 3, 2);
    }

private:
    QTabBar* bar_;
    int x_ = 0;
    int bottom_ = 0;
};

// Mouse events of the tab strip: the tab menu, and dragging the selected tab onto another.
class TabStripEvents : public QObject {
public:
    // The area's TabControl1 must already be set here. The mark belongs to the strip, the filter
    // itself to the area.
    explicit TabStripEvents(PlaylistTabsArea* area)
        : QObject(area), area_(area), mark_(new TabDropMark(area->TabControl1)) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        QTabBar* bar = area_->TabControl1;
        switch (event->type()) {
            case QEvent::ContextMenu: {
                auto* ce = static_cast<QContextMenuEvent*>(event);
                // This goes before popup() because it stores the point the move commands use later
                // and sets the items' states for the opening menu.
                area_->PopupMenu9Popup(ce->pos());
                area_->PopupMenu9->popup(ce->globalPos());
                return true;
            }
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(event);
                pressPos_ = me->position().toPoint();
                dragging_ = false;
                pressed_ = me->button() == Qt::LeftButton;
                // The press is let through so that the strip can select the tab; dropTab takes the
                // current tab as the dragged one.
                return false;
            }
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(event);
                // A small shake of the hand remains a click: 2 pixels across and 1 down make 3,
                // while 3 across and 1 down make 4 and start the drag. Coming back to the start
                // does not end it.
                if (pressed_ && (me->position().toPoint() - pressPos_).manhattanLength() >= 4)
                    dragging_ = true;
                if (dragging_) {
                    bar->setCursor(Qt::SizeHorCursor);
                    mark_->follow(me->position().toPoint());
                }
                return dragging_;
            }
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(event);
                // Kept before the flags are reset, since the code below still has to tell a drop
                // from a plain click.
                const bool dropped = dragging_;
                pressed_ = dragging_ = false;
                bar->unsetCursor();
                if (dropped) mark_->clear();
                if (dropped) {
                    area_->dropTab(me->position().toPoint());
                    return true;
                }
                return false;
            }
            default:
                return false;
        }
    }

private:
    PlaylistTabsArea* area_;
    TabDropMark* mark_;
    QPoint pressPos_;
    bool pressed_ = false;
    bool dragging_ = false;
};

// Enter in the rename box ends the renaming.
class RenameBoxEvents : public QObject {
public:
    explicit RenameBoxEvents(PlaylistTabsArea* area) : QObject(area), area_(area) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                area_->Edit2KeyEnter();
                // Enter is used up here, so the line edit does not handle it as well.
                return true;
            }
        }
        return false;
    }

private:
    PlaylistTabsArea* area_;
};

}  // namespace

namespace kvl::shell {

// The strip is set in the initializer list because the event filter and the rename box are built
// on it in the body. Both become children of Qt objects, so nothing is deleted by hand.
PlaylistTabsArea::PlaylistTabsArea(kvl::PlayerContext& context, TForm1& form, QTabBar* tabStrip,
                                   kvl::menus::Commands& commands)
    : QObject(&form), TabControl1(tabStrip), ctx_(context), form_(form), windows_(form.windows()) {
    setObjectName(QStringLiteral("PlaylistTabsArea"));
    TabControl1->setMovable(false);
    TabControl1->setMouseTracking(true);
    TabControl1->installEventFilter(new TabStripEvents(this));
    buildRenameBox();
    bindCommands(commands);
    followPlaylistTabs();
}

kvl::PlaylistTabs& PlaylistTabsArea::tabs() const {
    return ctx_.tabs();
}

void PlaylistTabsArea::bindCommands(kvl::menus::Commands& commands) {
    PopupMenu9 = commands.menu(QStringLiteral("PopupMenu9"));
    MoveLeft1 = commands.item(QStringLiteral("MoveLeft1"));
    MoveRight1 = commands.item(QStringLiteral("MoveRight1"));
    BlockPlaylist = commands.item(QStringLiteral("BlockPlaylist"));
    Excludefromshuffle1 = commands.item(QStringLiteral("Excludefromshuffle1"));
    const std::pair<const char*, void (PlaylistTabsArea::*)()> handlers[] = {
        {"RenamePlaylist2", &PlaylistTabsArea::RenamePlaylist3Click},
        {"Delete2", &PlaylistTabsArea::DeletePlaylist2Click},
        {"SortTabs2", &PlaylistTabsArea::SortTabs2Click},
        {"MoveLeft1", &PlaylistTabsArea::MoveLeft1Click},
        {"MoveRight1", &PlaylistTabsArea::MoveRight1Click},
        {"BlockPlaylist", &PlaylistTabsArea::BlockPlaylistClick},
        {"Excludefromshuffle1", &PlaylistTabsArea::Excludefromshuffle1Click},
        {"Delete4", &PlaylistTabsArea::Delete4Click},
        {"DeletePlaylist4", &PlaylistTabsArea::DeletePlaylist2Click},
        {"DeletePlaylist2", &PlaylistTabsArea::DeletePlaylist2Click},
        {"RenamePlaylist3", &PlaylistTabsArea::RenamePlaylist3Click},
        {"NextPlaylist2", &PlaylistTabsArea::NextPlaylist2Click},
        {"PreviousPlaylist2", &PlaylistTabsArea::PreviousPlaylist2Click},
    };
    // The member pointer is copied into the lambda, because the table is gone when this method
    // returns.
    for (const auto& [name, handler] : handlers)
        commands.bind(QLatin1String(name), this, [this, handler = handler] { (this->*handler)(); });
}

void PlaylistTabsArea::buildRenameBox() {
    Edit2 = new QLineEdit(TabControl1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setVisible(false);
    Edit2->installEventFilter(new RenameBoxEvents(this));
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Typed and pasted text is cleaned at once. setText() does not emit textEdited, so putting
        // the cleaned text back does not call this lambda again.
        const QString clean = kvl::tabs::cleanName(text);
        if (clean != text) Edit2->setText(clean);
    });
}

// --- The tab strip follows the tabs' playlists ---

void PlaylistTabsArea::followPlaylistTabs() {
    kvl::PlaylistTabs* core = &tabs();
    connect(core, &kvl::PlaylistTabs::tabInserted, this, [this](int tab) {
        // The first tab put into an empty strip becomes its current one. Unblocked, that signal
        // would reach the core as if the user had picked the tab.
        const QSignalBlocker block(TabControl1);
        TabControl1->insertTab(tab, tabs().caption(tab));
        TabControl1->setVisible(true);
    });
    connect(core, &kvl::PlaylistTabs::tabRemoved, this, [this](int tab) {
        // Removing the selected tab makes the strip choose another by itself; the block keeps that
        // choice from the core, which decides on its own current tab.
        const QSignalBlocker block(TabControl1);
        TabControl1->removeTab(tab);
        if (TabControl1->count() == 0) TabControl1->setVisible(false);
    });
    connect(core, &kvl::PlaylistTabs::captionChanged, this,
            [this](int tab) { TabControl1->setTabText(tab, tabs().caption(tab)); });
    connect(core, &kvl::PlaylistTabs::tabsReordered, this, [this] {
        // The strip's tabs hold nothing but their captions, so a new order needs only new texts
        // and no moved tabs.
        for (int i = 0; i < tabs().count(); ++i) TabControl1->setTabText(i, tabs().caption(i));
    });
    connect(core, &kvl::PlaylistTabs::currentChanged, this, &PlaylistTabsArea::onCurrentTabChanged);
    // A tab the user picks becomes the current one.
    connect(TabControl1, &QTabBar::currentChanged, core, &kvl::PlaylistTabs::setCurrentTab);
}

// After a click the strip already shows the index and is left alone. When the core made the
// change, the strip is moved with its signals blocked, or it would send the index back to the
// core.
void PlaylistTabsArea::onCurrentTabChanged(int index) {
    if (TabControl1->currentIndex() != index) {
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(index);
    }
    if (!switchingTabs_) TabControl1Change();
}

void PlaylistTabsArea::withoutTabChange(const std::function<void()>& change) {
    // The earlier value is put back rather than false, so a call nested in another leaves the
    // outer one still protected. The change has to happen before change() returns, as the flag
    // holds no longer than that.
    const bool before = switchingTabs_;
    switchingTabs_ = true;
    change();
    switchingTabs_ = before;
}

// For another tab the handling comes through the core's currentChanged signal. For the tab already
// current it is called directly, as there is no switch to bring it about. A tab out of range is
// ignored.
void PlaylistTabsArea::activateTab(int tab) {
    if (tab < 0 || tab >= tabs().count()) return;
    TabControl1Changing();
    if (tab == tabs().currentTab())
        TabControl1Change();
    else
        tabs().setCurrentTab(tab);
}

// --- The tab commands ---

bool PlaylistTabsArea::longCommandRunning() const {
    return (windows_.folderScan() && windows_.folderScan()->isVisible()) ||
           form_.playlistView().playlistLoadRunning;
}

void PlaylistTabsArea::DeletePlaylist2Click() {
    const int tab = tabs().currentTab();
    // The block is tested before the running commands, so the user gets the refusal for a blocked
    // tab even during a scan.
    if (tab >= 0 && tabs().isBlocked(tab)) {
        form_.playlistView().blockedRefusal();
        return;
    }
    if (tab < 0 || longCommandRunning()) return;
    withoutTabChange([this, tab] { tabs().remove(tab); });
    // Removal ran without TabControl1Change, which otherwise clears the selection size, so it is
    // cleared here.
    form_.playlistView().Label4->clear();
}

void PlaylistTabsArea::Delete4Click() {
    // All tabs are looked at before the first is deleted: with tabs A, B and a blocked C, nothing
    // goes, instead of A and B going before C refuses.
    for (int i = 0; i < tabs().count(); ++i) {
        if (tabs().isBlocked(i)) {
            form_.playlistView().blockedRefusal();
            return;
        }
    }
    while (!tabs().isEmpty()) {
        const int before = tabs().count();
        DeletePlaylist2Click();
        // A running scan or load makes the deletion return without a change, and the loop would
        // never end without this test.
        if (tabs().count() == before) return;  // refused
    }
}

void PlaylistTabsArea::RenamePlaylist3Click() {
    const int tab = tabs().currentTab();
    if (tab < 0) return;
    if (tabs().isBlocked(tab)) {
        form_.playlistView().blockedRefusal();
        return;
    }
    const QRect r = TabControl1->tabRect(tab);
    Edit2->setText(tabs().caption(tab));
    // The box is a child of the strip, so the tab's rectangle fits without conversion. A tab 80
    // pixels wide at 10 gives a box 76 wide at 11; the lower limits keep it usable on a very
    // narrow tab.
    Edit2->setGeometry(r.left() + 1, r.top() + 1, std::max(r.width() - 4, 20),
                       std::max(r.height() - 1, 10));
    Edit2->setVisible(true);
    Edit2->setFocus();
}

void PlaylistTabsArea::Edit2KeyEnter() {
    const int tab = tabs().currentTab();
    if (tab >= 0) tabs().setCaption(tab, Edit2->text());
    Edit2->setVisible(false);
    form_.playlistView().ListView1->setFocus();
}

void PlaylistTabsArea::NextPlaylist2Click() {
    const int tab = tabs().currentTab();
    // The last tab does not wrap round to the first. Without tabs the current one is -1 and the
    // count 0, so 0 >= 0 returns here too.
    if (tab + 1 >= tabs().count()) return;
    TabControl1Changing();
    tabs().setCurrentTab(tab + 1);
}

void PlaylistTabsArea::PreviousPlaylist2Click() {
    const int tab = tabs().currentTab();
    if (tab < 1) return;
    TabControl1Changing();
    tabs().setCurrentTab(tab - 1);
}

void PlaylistTabsArea::applyTabOrder(const std::vector<int>& order) {
    // The reordering may move the current index several times or not at all; holding the handling
    // back and calling it below makes it run exactly once.
    withoutTabChange([this, &order] { tabs().reorder(order); });
    TabControl1Change();
}

void PlaylistTabsArea::MoveLeft1Click() {
    // Moves the tab the menu was opened on, which need not be the current one. Without a resulting
    // order nothing changes.
    const int tab = TabControl1->tabAt(TabPopupPoint);
    if (const auto order = kvl::tabs::moveOrder(tabs().count(), tab, -1)) applyTabOrder(*order);
}

void PlaylistTabsArea::MoveRight1Click() {
    const int tab = TabControl1->tabAt(TabPopupPoint);
    if (const auto order = kvl::tabs::moveOrder(tabs().count(), tab, +1)) applyTabOrder(*order);
}

void PlaylistTabsArea::SortTabs2Click() {
    if (tabs().isEmpty()) return;
    applyTabOrder(kvl::tabs::sortedOrder(tabs().captions()));
}

void PlaylistTabsArea::BlockPlaylistClick() {
    const int tab = tabs().currentTab();
    // The blocked state lives in the caption itself, so toggling it is a caption change and the
    // strip's text follows through captionChanged.
    if (tab >= 0) tabs().setCaption(tab, kvl::tabs::toggleBlocked(tabs().caption(tab)));
}

void PlaylistTabsArea::Excludefromshuffle1Click() {
    const int tab = tabs().currentTab();
    if (tab >= 0) tabs().setCaption(tab, kvl::tabs::toggleExcluded(tabs().caption(tab)));
}

void PlaylistTabsArea::PopupMenu9Popup(const QPoint& tabBarPos) {
    TabPopupPoint = tabBarPos;
    if (tabs().count() <= 1) {
        MoveLeft1->setEnabled(false);
        MoveRight1->setEnabled(false);
    } else {
        const int tab = TabControl1->tabAt(tabBarPos);
        if (tab >= 0) {
            // With three tabs, tab 0 can only go right, tab 1 both ways and tab 2 only left, since
            // 2 < 2 fails.
            MoveLeft1->setEnabled(tab > 0);
            MoveRight1->setEnabled(tab < tabs().count() - 1);
        }
    }
    // These marks show the current tab, the one their commands change, while the move items go by
    // the tab under the cursor.
    BlockPlaylist->setChecked(tabs().isBlocked(tabs().currentTab()));
    Excludefromshuffle1->setChecked(tabs().isShuffleExcluded(tabs().currentTab()));
}

void PlaylistTabsArea::TabControl1Changing() {}

void PlaylistTabsArea::TabControl1Change() {
    // The entry count and the size total follow the shown playlist by themselves.
    if (form_.isVisible()) form_.playlistView().ListView1->setFocus();
    // The option is read at the moment of the switch. This is why commands that only need a tab
    // selected must suppress the handling: they would start playback.
    if (ctx_.options().playOnTabPress()) form_.menus().playback().Play4Click();
    form_.playlistView().Label4->clear();
}

void PlaylistTabsArea::dropTab(const QPoint& pos) {
    const int t = TabControl1->tabAt(pos);
    if (t < 0) return;
    const int s = tabs().currentTab();
    // The cursor's x and the target's right edge let the drop go to either side of the target.
    // When no new order results, the release still counts as picking the tab, so the handling runs
    // below.
    if (const auto order =
            kvl::tabs::dropOrder(tabs().count(), s, t, pos.x(), TabControl1->tabRect(t).right())) {
        applyTabOrder(*order);
    } else {
        TabControl1Change();
    }
}

}  // namespace kvl::shell
