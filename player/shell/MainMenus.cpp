// The main window's menus: every item made from the menu table (MenuTable.cpp), the menu bar,
// the context menus on their controls, the openers that enable items when a menu opens, and the
// menu bar's switching between its menus while one is open.
#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <array>
#include <utility>

#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/shell/AudioCdCommands.h"
#include "player/shell/AudioTools.h"
#include "player/shell/Commands.h"
#include "player/shell/CompanionCommands.h"
#include "player/shell/FileCommands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/LibraryTools.h"
#include "player/shell/MenuRules.h"
#include "player/shell/MenuTable.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"

using kvl::shell::MenusArea;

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
    MenuBarHover(TForm1* form, const MenusArea* menus) : QObject(form), form_(form), menus_(menus) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseMove || !menus_->PopupMenu11->isVisible()) return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        return form_->ToolBar3->actionGeometry(form_->video().ToolButton32).contains(at);
    }

private:
    TForm1* form_;
    const MenusArea* menus_;
};

// Right clicks on the control panel, the control toolbar and the status panel open PopupMenu8;
// on the playlist toolbar PopupMenu4; a double click on the playlist toolbar opens its
// customisation.
class BarMenus : public QObject {
public:
    BarMenus(TForm1* form, MenusArea* menus) : QObject(form), form_(form), menus_(menus) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool playlistBar = watched == form_->ToolBar2;
        if (event->type() == QEvent::ContextMenu) {
            QMenu* menu = playlistBar ? menus_->PopupMenu4 : menus_->PopupMenu8;
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        if (playlistBar && event->type() == QEvent::MouseButtonDblClick) {
            menus_->Customize1Click();
            return true;
        }
        return false;
    }

private:
    TForm1* form_;
    MenusArea* menus_;
};

QActionGroup* groupFor(QObject* form, std::array<QActionGroup*, 10>& groups, Group group) {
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

MenusArea::MenusArea(kvl::PlayerContext& context, TForm1& form)
    : QObject(&form), ctx_(context), form_(form) {
    setObjectName(QStringLiteral("MenusArea"));
    buildMenus();
}

kvl::Options& MenusArea::options() const {
    return ctx_.options();
}

kvl::Transport& MenusArea::transport() const {
    return ctx_.transport();
}

kvl::PlaylistTabs& MenusArea::playlistTabs() const {
    return ctx_.tabs();
}

void MenusArea::buildMenus() {
    commands_ = new kvl::menus::Commands(&form_);
    for (const Menu& m : kvl::menus::menus()) {
        auto* menu = new QMenu(L(m.caption), &form_);
        menu->setObjectName(L(m.name));
        commands_->add(menu);
    }
    for (const char* name : menuBarOrder()) {
        for (const Menu& m : kvl::menus::menus()) {
            if (qstrcmp(m.name, name) != 0) continue;
            QAction* button = form_.ToolBar3->addMenu(commands_->menu(L(m.name)));
            button->setObjectName(L(m.button));
            button->setVisible(!m.hidden);
            commands_->add(button);
        }
    }

    std::array<QActionGroup*, 10> groups{};
    for (const Item& it : items()) {
        QMenu* parent = commands_->menu(L(it.menu));
        Q_ASSERT(parent);
        QAction* a = nullptr;
        if (it.flags & kSep) {
            a = parent->addSeparator();
        } else if (it.flags & kSub) {
            auto* sub = new QMenu(L(it.caption), parent);
            sub->setObjectName(L(it.name));
            a = parent->addMenu(sub);
            commands_->add(sub);
        } else {
            a = new QAction(L(it.caption), &form_);
            parent->addAction(a);
        }
        a->setObjectName(L(it.name));
        a->setCheckable(it.flags & (kCheck | kManual));
        a->setChecked(it.flags & kChecked);
        a->setEnabled(!(it.flags & kDisabled));
        a->setVisible(!(it.flags & kHidden));
        if (it.group != Group::None) groupFor(&form_, groups, it.group)->addAction(a);
        if (it.flags & kManual) {
            // The command shows the state it brings about; the click itself changes no mark.
            connect(a, &QAction::triggered, a, [a](bool checked) { a->setChecked(!checked); });
        }
        commands_->add(a);
    }
    // The equalizer command of the remote control, without an item of its own.
    Equalizer1 = new QAction(QStringLiteral("Equalizer"), &form_);
    Equalizer1->setObjectName(QStringLiteral("Equalizer1"));
    commands_->add(Equalizer1);

    takeMenuItems();
    bindCommands();
    form_.ToolBar3->installEventFilter(new MenuBarHover(&form_, this));
    followMenuState();
}

void MenusArea::takeMenuItems() {
    // The menus and items the menus' own commands name, found by their names.
    const std::pair<const char*, QMenu**> menus[] = {
        {"PopupMenu4", &PopupMenu4}, {"PopupMenu8", &PopupMenu8}, {"PopupMenu11", &PopupMenu11}};
    for (const auto& [name, menu] : menus) *menu = commands_->menu(QLatin1String(name));
    const std::pair<const char*, QAction**> items[] = {
        {"Jumpto1", &Jumpto1},
    };
    for (const auto& [name, item] : items) *item = commands_->item(QLatin1String(name));
}

void MenusArea::bindCommands() {
    // What the clicks of the menus' own items run.
    const std::pair<const char*, kvl::menus::Commands::Handler> handlers[] = {
        {"Customize1", [this] { Customize1Click(); }},
        {"ToolbarVisible1", [this] { ToolbarVisible1Click(); }},
        {"Show3", [this] { Show3Click(); }},
        {"Restore1", [this] { Restore1Click(); }},
        {"Exit2", [this] { Exit4Click(); }},
        {"AlwaysonTop2", [this] { AlwaysonTop2Click(); }},
        {"MainMenu1", [this] { MainMenu1Click(); }},
        {"oolBarMode2", [this] { oolBarMode2Click(); }},
        {"Exit3", [this] { Exit4Click(); }},
        {"AboutKelvoMediaPlayer1", [this] { AboutKelvoMediaPlayer1Click(); }},
        {"Settings2", [this] { Settings2Click(); }},
        {"Queue2", [this] { Queue2Click(); }},
        {"imer2", [this] { imer2Click(); }},
        {"Equalizer2", [this] { Equalizer2Click(); }},
        {"IMDbSearch", [this] { IMDbSearchClick(); }},
        {"oolbar1", [this] { oolbar1Click(); }},
        {"StatusBar1", [this] { StatusBar1Click(); }},
        {"imeRemaining1", [this] { imeRemaining1Click(); }},
        {"imeElapsed1", [this] { imeElapsed1Click(); }},
        {"OpenCD2", [this] { OpenCD2Click(); }},
        {"StreamingURL1", [this] { StreamingURL1Click(); }},
        {"Exit4", [this] { Exit4Click(); }},
        {"Equalizer1", [this] { Equalizer1Click(); }},
    };
    for (const auto& [name, handler] : handlers) commands_->bind(QLatin1String(name), handler);
    // What runs before a menu of the menu bar shows.
    const std::pair<const char*, kvl::menus::Commands::Handler> openers[] = {
        {"Help", [this] { HelpPopup(); }},           {"Tools", [this] { ToolsPopup(); }},
        {"Favorites", [this] { FavoritesPopup(); }}, {"Playlist", [this] { PlaylistPopup(); }},
        {"View", [this] { ViewPopup(); }},           {"Play", [this] { PlayPopup(); }},
        {"File", [this] { FilePopup(); }},
    };
    for (const auto& [name, opener] : openers) commands_->bindOpener(QLatin1String(name), opener);
}

void MenusArea::buildCommandGroups(MenuGroupLinks links) {
    view_ = links.view;
    playback_ = new PlaybackCommands(ctx_, form_, *commands_, links.view, form_.ImageList1);
    files_ = new FileCommands(ctx_, form_, *commands_, form_.FileOpenDialog2, links.view);
    audioTools_ =
        new AudioTools(ctx_, form_, *commands_, files_->OpenDialog1, std::move(links.videoHost));
    library_ = new LibraryTools(
        ctx_, this, *commands_, links.view, links.tabs,
        [this](QWidget* owner) {
            const QStringList files = files_->askMediaFiles(owner);
            return files.isEmpty() ? QString() : files.first();
        },
        std::move(links.treeSelectedFile));
    companions_ = new CompanionCommands(ctx_, form_, *commands_, links.view);
    audioCd_ = new AudioCdCommands(ctx_, this, *commands_, links.view, links.tabs);
}

void MenusArea::buildBarMenus() {
    auto* menus = new BarMenus(&form_, this);
    for (QWidget* w : {static_cast<QWidget*>(form_.ToolBar2), static_cast<QWidget*>(form_.ToolBar1),
                       form_.Panel4, static_cast<QWidget*>(form_.status().StatusBar)})
        w->installEventFilter(menus);
}

// --- The items' enabled state ---

namespace {

MenuState menuState(const TForm1& form) {
    const kvl::PlaylistTabs& tabs = form.playlistTabs();
    MenuState s;
    s.tabCount = tabs.count();
    s.currentTab = tabs.currentTab();
    Playercore* player = form.transport().player();
    s.videoOpen = player != nullptr;
    s.videoState = player ? player->GetState() : 0;
    // Only a video's menu asks for the playing playlist's entries: a playlist not read yet is
    // left to the worker otherwise.
    const kvl::Playlist* playing = s.videoOpen ? tabs.playing() : nullptr;
    s.playingEntries = playing ? playing->count() : 0;
    s.clipboardHoldsLines = !form.trackClipboard().isEmpty();
    return s;
}

}  // namespace

void MenusArea::followMenuState() {
    // Every input of the rules announces its changes: the tabs, the entries of each playlist (the
    // playing one counts), the transport and its video engine, and the window's track clipboard.
    // The items take the new state at once, so a key, a hotkey and a remote command see what the
    // menu would show.
    kvl::PlaylistTabs& tabs = playlistTabs();
    connect(&tabs, &kvl::PlaylistTabs::entryCountChanged, this, &MenusArea::applyMenuEnabling);
    connect(&tabs, &kvl::PlaylistTabs::tabInserted, this, &MenusArea::applyMenuEnabling);
    connect(&tabs, &kvl::PlaylistTabs::tabRemoved, this, &MenusArea::applyMenuEnabling);
    connect(&tabs, &kvl::PlaylistTabs::tabsReordered, this, &MenusArea::applyMenuEnabling);
    connect(&tabs, &kvl::PlaylistTabs::currentChanged, this, &MenusArea::applyMenuEnabling);

    kvl::Transport& t = transport();
    connect(&t, &kvl::Transport::stateChanged, this, &MenusArea::applyMenuEnabling);
    connect(&t, &kvl::Transport::itemStarted, this, &MenusArea::applyMenuEnabling);
    connect(&t, &kvl::Transport::itemEnded, this, &MenusArea::applyMenuEnabling);
    connect(&t, &kvl::Transport::videoOpened, this, &MenusArea::applyMenuEnabling);
    connect(&t, &kvl::Transport::playerChanged, this, [this](Playercore* player) {
        if (player) connect(player, &Playercore::stateChanged, this, &MenusArea::applyMenuEnabling);
        applyMenuEnabling();
    });
    if (Playercore* player = t.player())
        connect(player, &Playercore::stateChanged, this, &MenusArea::applyMenuEnabling);
    connect(&form_, &TForm1::trackClipboardChanged, this, &MenusArea::applyMenuEnabling);
    applyMenuEnabling();
}

void MenusArea::applyMenuEnabling() {
    const MenuEnabling e = menuEnabling(menuState(form_));
    const auto enable = [this](const char* name, bool on) {
        if (QAction* item = commands_->item(QLatin1String(name))) item->setEnabled(on);
    };
    // File menu
    enable("AddFiles4", e.addFiles);
    enable("AddFolder3", e.addFolder);
    // Play menu
    Jumpto1->setEnabled(e.jumpTo);
    // Playlist menu
    enable("SavePlaylist3", e.savePlaylist);
    enable("RenamePlaylist3", e.renamePlaylist);
    enable("NextPlaylist2", e.nextPlaylist);
    enable("PreviousPlaylist2", e.previousPlaylist);
    // The playlist view's menus, with and without a selection
    enable("AddFiles3", e.emptyAreaAddFiles);
    enable("AddFolder4", e.emptyAreaAddFolder);
    enable("DeletePlaylist4", e.emptyAreaDeletePlaylist);
    enable("Paste3", e.paste);
    enable("Paste1", e.paste);
    // The video panel's menu
    enable("Fullscreen1", e.videoFullscreen);
    enable("FileInfo2", e.videoFileInfo);
}

// --- Menu openers: a menu of the menu bar gives the playlist view the focus first ---

void MenusArea::FilePopup() {
    view_.focus();
}

void MenusArea::PlayPopup() {
    if (form_.isVisible()) view_.focus();
}

void MenusArea::ViewPopup() {
    view_.focus();
}

void MenusArea::PlaylistPopup() {
    view_.focus();
}

void MenusArea::FavoritesPopup() {
    view_.focus();
}

void MenusArea::ToolsPopup() {
    view_.focus();
}

void MenusArea::HelpPopup() {
    view_.focus();
}
