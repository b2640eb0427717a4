// The main window's menus: every item made from the menu table (MenuTable.cpp), the menu bar,
// the context menus on their controls, the openers that enable items when a menu opens, and the
// menu bar's switching between its menus while one is open.
#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <array>

#include "player/core/Playercore.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenuRules.h"
#include "player/shell/MenuTable.h"

namespace {

using namespace kvl::menus;

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// The menu bar switches to the menu under the pointer while one of its menus is open, and opens
// nothing while none is: a QMenuBar does both by itself (an open menu hands the pointer's moves
// to the bar). One exception is kept: moving from the open "Navigate" menu onto "Filters" does
// not switch.
class MenuBarHover : public QObject {
public:
    explicit MenuBarHover(TForm1* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseMove || !form_->PopupMenu11->isVisible()) return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        return form_->ToolBar3->actionGeometry(form_->ToolButton32).contains(at);
    }

private:
    TForm1* form_;
};

// Right clicks on the control panel, the control toolbar and the status panel open PopupMenu8;
// on the playlist toolbar PopupMenu4; a double click on the playlist toolbar opens its
// customisation.
class BarMenus : public QObject {
public:
    explicit BarMenus(TForm1* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool playlistBar = watched == form_->ToolBar2;
        if (event->type() == QEvent::ContextMenu) {
            QMenu* menu = playlistBar ? form_->PopupMenu4 : form_->PopupMenu8;
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        if (playlistBar && event->type() == QEvent::MouseButtonDblClick) {
            form_->Customize1Click();
            return true;
        }
        return false;
    }

private:
    TForm1* form_;
};

QActionGroup* groupFor(TForm1* form, std::array<QActionGroup*, 10>& groups, Group group) {
    QActionGroup*& g = groups[static_cast<size_t>(group)];
    if (!g) {
        g = new QActionGroup(form);
        g->setExclusionPolicy(groupMayBeEmpty(group)
                                  ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                  : QActionGroup::ExclusionPolicy::Exclusive);
    }
    return g;
}

}  // namespace

void TForm1::buildMenus() {
    QHash<QString, QMenu*> byName;
    for (const Menu& m : menus()) {
        auto* menu = new QMenu(L(m.caption), this);
        menu->setObjectName(L(m.name));
        if (m.member) this->*m.member = menu;
        if (m.opener) connect(menu, &QMenu::aboutToShow, this, m.opener);
        byName.insert(menu->objectName(), menu);
    }
    for (const char* name : menuBarOrder()) {
        for (const Menu& m : menus()) {
            if (qstrcmp(m.name, name) != 0) continue;
            QAction* button = ToolBar3->addMenu(byName.value(L(m.name)));
            button->setObjectName(L(m.button));
            button->setVisible(!m.hidden);
        }
    }
    ToolButton32 = findChild<QAction*>(QStringLiteral("ToolButton32"));
    ToolButton2 = findChild<QAction*>(QStringLiteral("ToolButton2"));

    std::array<QActionGroup*, 10> groups{};
    for (const Item& it : items()) {
        QMenu* parent = byName.value(L(it.menu));
        Q_ASSERT(parent);
        QAction* a = nullptr;
        if (it.flags & kSep) {
            a = parent->addSeparator();
        } else if (it.flags & kSub) {
            auto* sub = new QMenu(L(it.caption), parent);
            sub->setObjectName(L(it.name));
            a = parent->addMenu(sub);
            byName.insert(sub->objectName(), sub);
        } else {
            a = new QAction(L(it.caption), this);
            parent->addAction(a);
        }
        a->setObjectName(L(it.name));
        a->setCheckable(it.flags & (kCheck | kManual));
        a->setChecked(it.flags & kChecked);
        a->setEnabled(!(it.flags & kDisabled));
        a->setVisible(!(it.flags & kHidden));
        if (it.group != Group::None) groupFor(this, groups, it.group)->addAction(a);
        if (it.flags & kManual) {
            // The command shows the state it brings about; the click itself changes no mark.
            connect(a, &QAction::triggered, a, [a](bool checked) { a->setChecked(!checked); });
        }
        if (it.handler) connect(a, &QAction::triggered, this, it.handler);
        if (it.member) this->*it.member = a;
    }
    for (const SubmenuOpener& o : submenuOpeners()) {
        if (QMenu* sub = byName.value(L(o.submenu)))
            connect(sub, &QMenu::aboutToShow, this, o.opener);
    }
    Layout2 = byName.value(QStringLiteral("Layout2"));
    Jumpto1 = byName.value(QStringLiteral("Jumpto1"))->menuAction();
    static constexpr std::array<const char*, 12> kColumnItems = {
        "itle1",     "ItemIndex1", "Artist1",  "Album1",    "rack1",     "Year1",
        "Duration1", "Genre1",     "Bitrate1", "FileName1", "FilePath1", "Extension1"};
    for (size_t i = 0; i < kColumnItems.size(); ++i) ColumnItems[i] = menuItem(L(kColumnItems[i]));

    // "HTML" tells the export which of the two items started it.
    connect(HTML1, &QAction::triggered, this, [this] { HTML1Click(HTML1); });

    // The equalizer command of the remote control, without an item of its own.
    Equalizer1 = new QAction(QStringLiteral("Equalizer"), this);
    Equalizer1->setObjectName(QStringLiteral("Equalizer1"));
    connect(Equalizer1, &QAction::triggered, this, &TForm1::Equalizer1Click);

    ToolBar3->installEventFilter(new MenuBarHover(this));
}

QAction* TForm1::menuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

void TForm1::buildBarMenus() {
    auto* menus = new BarMenus(this);
    for (QWidget* w : {static_cast<QWidget*>(ToolBar2), static_cast<QWidget*>(ToolBar1), Panel4,
                       static_cast<QWidget*>(StatusBar)})
        w->installEventFilter(menus);
}

// --- Menu openers ---

namespace {

MenuState menuState(const TForm1& form) {
    const kvl::PlaylistTabs& tabs = form.playlistTabs();
    MenuState s;
    s.tabCount = tabs.count();
    s.currentTab = tabs.currentTab();
    Playercore* player = form.transport().player();
    s.videoOpen = player != nullptr;
    s.videoState = player ? player->GetState() : 0;
    const kvl::Playlist* playing = tabs.playing();
    s.playingEntries = playing ? playing->count() : 0;
    s.clipboardHoldsLines = !form.TrackClipboard.isEmpty();
    return s;
}

// A menu of the menu bar gives the playlist view the focus first, when the view can take it.
void focusPlaylistView(TForm1& form) {
    if (form.ListView1->isVisible() && form.ListView1->isEnabled()) form.ListView1->setFocus();
}

}  // namespace

void TForm1::FilePopup() {
    focusPlaylistView(*this);
    const MenuEnabling e = menuEnabling(menuState(*this));
    AddFiles4->setEnabled(e.addFiles);
    AddFolder3->setEnabled(e.addFolder);
}

void TForm1::PlayPopup() {
    if (isVisible()) focusPlaylistView(*this);
    Jumpto1->setEnabled(menuEnabling(menuState(*this)).jumpTo);
}

void TForm1::ViewPopup() {
    focusPlaylistView(*this);
}

void TForm1::PlaylistPopup() {
    focusPlaylistView(*this);
    const MenuEnabling e = menuEnabling(menuState(*this));
    SavePlaylist3->setEnabled(e.savePlaylist);
    RenamePlaylist3->setEnabled(e.renamePlaylist);
    NextPlaylist2->setEnabled(e.nextPlaylist);
    PreviousPlaylist2->setEnabled(e.previousPlaylist);
}

void TForm1::FavoritesPopup() {
    focusPlaylistView(*this);
}

void TForm1::ToolsPopup() {
    focusPlaylistView(*this);
}

void TForm1::HelpPopup() {
    focusPlaylistView(*this);
}

void TForm1::PopupMenu12Popup() {
    const MenuEnabling e = menuEnabling(menuState(*this));
    AddFiles3->setEnabled(e.emptyAreaAddFiles);
    AddFolder4->setEnabled(e.emptyAreaAddFolder);
    DeletePlaylist4->setEnabled(e.emptyAreaDeletePlaylist);
    Paste3->setEnabled(e.paste);
}
