// The playlist tabs of the main window: the tab strip and the view following the core's
// PlaylistTabs, the playlist services the rest of the player calls, and the tab commands (new,
// delete, rename, select, move, sort, block and exclude, the tab menu and dragging tabs).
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
#include "player/playlists/AddFiles.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"

namespace {

// The insertion marker over the tab strip while a tab is dragged: a 3-pixel vertical line at
// the side of the tab under the cursor where the dragged tab would go, with a short bar on top.
class TabDropMark : public QWidget {
public:
    explicit TabDropMark(QTabBar* bar) : QWidget(bar), bar_(bar) {
        setObjectName(QStringLiteral("TabDropMark"));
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
    explicit TabStripEvents(TForm1* form)
        : QObject(form), form_(form), mark_(new TabDropMark(form->TabControl1)) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        QTabBar* bar = form_->TabControl1;
        switch (event->type()) {
            case QEvent::ContextMenu: {
                auto* ce = static_cast<QContextMenuEvent*>(event);
                form_->PopupMenu9Popup(ce->pos());
                form_->PopupMenu9->popup(ce->globalPos());
                return true;
            }
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(event);
                pressPos_ = me->position().toPoint();
                dragging_ = false;
                pressed_ = me->button() == Qt::LeftButton;
                return false;
            }
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(event);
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
                const bool dropped = dragging_;
                pressed_ = dragging_ = false;
                bar->unsetCursor();
                if (dropped) mark_->clear();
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
    TabDropMark* mark_;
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

// --- The tab strip and the view follow the tabs' playlists ---

void TForm1::followPlaylistTabs() {
    kvl::PlaylistTabs* tabs = &playlistTabs();
    connect(tabs, &kvl::PlaylistTabs::tabInserted, this, [this](int tab) {
        const QSignalBlocker block(TabControl1);
        TabControl1->insertTab(tab, playlistTabs().caption(tab));
        TabControl1->setVisible(true);
    });
    connect(tabs, &kvl::PlaylistTabs::tabRemoved, this, [this](int tab) {
        const QSignalBlocker block(TabControl1);
        TabControl1->removeTab(tab);
        if (TabControl1->count() == 0) TabControl1->setVisible(false);
    });
    connect(tabs, &kvl::PlaylistTabs::captionChanged, this,
            [this](int tab) { TabControl1->setTabText(tab, playlistTabs().caption(tab)); });
    connect(tabs, &kvl::PlaylistTabs::tabsReordered, this, [this] {
        for (int i = 0; i < playlistTabs().count(); ++i)
            TabControl1->setTabText(i, playlistTabs().caption(i));
    });
    connect(tabs, &kvl::PlaylistTabs::currentChanged, this, &TForm1::onCurrentTabChanged);
    // A tab the user picks becomes the current one.
    connect(TabControl1, &QTabBar::currentChanged, tabs, &kvl::PlaylistTabs::setCurrentTab);
}

void TForm1::onCurrentTabChanged(int index) {
    if (TabControl1->currentIndex() != index) {
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(index);
    }
    ListModel->setPlaylist(playlistTabs().current());
    if (!switchingTabs_) TabControl1Change();
}

kvl::Playlist* TForm1::currentPlaylist() const {
    return playlistTabs().current();
}

int TForm1::currentTab() const {
    return playlistTabs().currentTab();
}

QString TForm1::tabCaption(int index) const {
    return playlistTabs().caption(index);
}

kvl::Playlist* TForm1::createPlaylist(const QString& name) {
    // The new tab is selected without the tab-change handling: a load or a hand-over fills it
    // first, so "Start playback when pressing a tab" has nothing to start here.
    switchingTabs_ = true;
    kvl::Playlist* playlist = playlistTabs().add(name);
    switchingTabs_ = false;
    Label4->clear();
    return playlist;
}

void TForm1::AppendTrack(const QString& title, const QString& artist, const QString& album,
                         const QString& track, const QString& year, qint64 seconds,
                         const QString& genre, int bitrate, const QString& fileName,
                         const QString& path, const QString& extension) {
    if (kvl::Playlist* playlist = currentPlaylist()) {
        kvl::appendTrack(*playlist, title, artist, album, track, year, seconds, genre, bitrate,
                         fileName, path, extension);
    }
}

void TForm1::AddFileToPlaylist(const QString& path) {
    kvl::addFileToPlaylist(ctx_, this, path,
                           [this](const QString& cueFile) { LoadCueSheet(cueFile); });
}

void TForm1::blockedRefusal() {
    if (Form39) Form39->addLine(QStringLiteral("Playlist is blocked."));
}

// --- The tab commands ---

void TForm1::buildTabMenu() {
    TabControl1->setMovable(false);
    TabControl1->setMouseTracking(true);
    TabControl1->installEventFilter(new TabStripEvents(this));

    Edit2 = new QLineEdit(TabControl1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setVisible(false);
    Edit2->installEventFilter(new RenameBoxEvents(this));
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString clean = kvl::tabs::cleanName(text);
        if (clean != text) Edit2->setText(clean);
    });
}

bool TForm1::longCommandRunning() const {
    return (Form7 && Form7->isVisible()) || playlistLoadRunning;
}

void TForm1::DeletePlaylist2Click() {
    const int tab = currentTab();
    if (tab >= 0 && playlistTabs().isBlocked(tab)) {
        blockedRefusal();
        return;
    }
    if (tab < 0 || longCommandRunning()) return;
    switchingTabs_ = true;
    playlistTabs().remove(tab);
    switchingTabs_ = false;
    Label4->clear();
}

void TForm1::Delete4Click() {
    for (int i = 0; i < playlistTabs().count(); ++i) {
        if (playlistTabs().isBlocked(i)) {
            blockedRefusal();
            return;
        }
    }
    while (!playlistTabs().isEmpty()) {
        const int before = playlistTabs().count();
        DeletePlaylist2Click();
        if (playlistTabs().count() == before) return;  // refused
    }
}

void TForm1::RenamePlaylist3Click() {
    const int tab = currentTab();
    if (tab < 0) return;
    if (playlistTabs().isBlocked(tab)) {
        blockedRefusal();
        return;
    }
    const QRect r = TabControl1->tabRect(tab);
    Edit2->setText(tabCaption(tab));
    Edit2->setGeometry(r.left() + 1, r.top() + 1, std::max(r.width() - 4, 20),
                       std::max(r.height() - 1, 10));
    Edit2->setVisible(true);
    Edit2->setFocus();
}

void TForm1::Edit2KeyEnter() {
    const int tab = currentTab();
    if (tab >= 0) playlistTabs().setCaption(tab, Edit2->text());
    Edit2->setVisible(false);
    ListView1->setFocus();
}

void TForm1::NextPlaylist2Click() {
    const int tab = currentTab();
    if (tab + 1 >= playlistTabs().count()) return;
    TabControl1Changing();
    playlistTabs().setCurrentTab(tab + 1);
}

void TForm1::PreviousPlaylist2Click() {
    const int tab = currentTab();
    if (tab < 1) return;
    TabControl1Changing();
    playlistTabs().setCurrentTab(tab - 1);
}

void TForm1::applyTabOrder(const std::vector<int>& order) {
    switchingTabs_ = true;
    playlistTabs().reorder(order);
    switchingTabs_ = false;
    TabControl1Change();
}

void TForm1::MoveLeft1Click() {
    const int tab = TabControl1->tabAt(TabPopupPoint);
    if (const auto order = kvl::tabs::moveOrder(playlistTabs().count(), tab, -1))
        applyTabOrder(*order);
}

void TForm1::MoveRight1Click() {
    const int tab = TabControl1->tabAt(TabPopupPoint);
    if (const auto order = kvl::tabs::moveOrder(playlistTabs().count(), tab, +1))
        applyTabOrder(*order);
}

void TForm1::SortTabs2Click() {
    if (playlistTabs().isEmpty()) return;
    applyTabOrder(kvl::tabs::sortedOrder(playlistTabs().captions()));
}

void TForm1::BlockPlaylistClick() {
    const int tab = currentTab();
    if (tab >= 0) playlistTabs().setCaption(tab, kvl::tabs::toggleBlocked(tabCaption(tab)));
}

void TForm1::Excludefromshuffle1Click() {
    const int tab = currentTab();
    if (tab >= 0) playlistTabs().setCaption(tab, kvl::tabs::toggleExcluded(tabCaption(tab)));
}

void TForm1::PopupMenu9Popup(const QPoint& tabBarPos) {
    TabPopupPoint = tabBarPos;
    if (playlistTabs().count() <= 1) {
        MoveLeft1->setEnabled(false);
        MoveRight1->setEnabled(false);
    } else {
        const int tab = TabControl1->tabAt(tabBarPos);
        if (tab >= 0) {
            MoveLeft1->setEnabled(tab > 0);
            MoveRight1->setEnabled(tab < playlistTabs().count() - 1);
        }
    }
    BlockPlaylist->setChecked(playlistTabs().isBlocked(currentTab()));
    Excludefromshuffle1->setChecked(playlistTabs().isShuffleExcluded(currentTab()));
}

void TForm1::TabControl1Changing() {}

void TForm1::TabControl1Change() {
    // The entry count and the size total follow the shown playlist by themselves.
    if (isVisible()) ListView1->setFocus();
    if (options().playOnTabPress()) Play4Click();
    Label4->clear();
}

void TForm1::dropTab(const QPoint& pos) {
    const int t = TabControl1->tabAt(pos);
    if (t < 0) return;
    const int s = currentTab();
    if (const auto order = kvl::tabs::dropOrder(playlistTabs().count(), s, t, pos.x(),
                                                TabControl1->tabRect(t).right())) {
        applyTabOrder(*order);
    } else {
        TabControl1Change();
    }
}
