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
#include "player/shell/Commands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenuRules.h"
#include "player/shell/MenuTable.h"
#include "player/shell/MenusArea.h"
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
        {"Pause2", &Pause2},
        {"Nowplaying1", &Nowplaying1},
        {"Stopaftercurrent1", &Stopaftercurrent1},
        {"FollowsCursor2", &FollowsCursor2},
        {"ShuffleAlbums1", &ShuffleAlbums1},
        {"ShuffleFolders1", &ShuffleFolders1},
        {"Play5Seconds2", &Play5Seconds2},
        {"PlaybackFollowsCursor2", &PlaybackFollowsCursor2},
        {"Increase2", &Increase2},
        {"Decrease2", &Decrease2},
        {"Reset2", &Reset2},
        {"Jumpto1", &Jumpto1},
    };
    for (const auto& [name, item] : items) *item = commands_->item(QLatin1String(name));
}

void MenusArea::bindCommands() {
    // What the clicks of the menus' own items run.
    const std::pair<const char*, kvl::menus::Commands::Handler> handlers[] = {
        {"PlayFile4", [this] { PlayFile5Click(); }},
        {"AddBookMark1", [this] { AddBookMark1Click(); }},
        {"BookmarkViewer1", [this] { Bookmarks2Click(); }},
        {"FileInfo2", [this] { FileInfo2Click(); }},
        {"NoVisualization1", [this] { NoVisualization1Click(); }},
        {"ShowVisualization1", [this] { ShowVisualization1Click(); }},
        {"Convert1", [this] { Convert1Click(); }},
        {"ConvertSelected1", [this] { ConvertSelected1Click(); }},
        {"Playinexternalplayer1", [this] { Playinexternalplayer1Click(); }},
        {"OpeninanexternalApp2", [this] { OpeninanexternalApp2Click(); }},
        {"AddtoFavorites3", [this] { AddtoFavorites4Click(); }},
        {"GetCoverArt1", [this] { GetCoverArt1Click(); }},
        {"GetLyrics1", [this] { GetLyrics1Click(); }},
        {"Opencontainerfolder1", [this] { Opencontainerfolder1Click(); }},
        {"Proportis1", [this] { FileInfo3Click(); }},
        {"OpenFiles2", [this] { OpenFiles1Click(); }},
        {"AddFiles2", [this] { AddFiles4Click(); }},
        {"AddFolder2", [this] { AddFolder3Click(); }},
        {"Customize1", [this] { Customize1Click(); }},
        {"ToolbarVisible1", [this] { ToolbarVisible1Click(); }},
        {"PlayFile3", [this] { PlayFile5Click(); }},
        {"Play3", [this] { Play4Click(); }},
        {"Stop2", [this] { Stop3Click(); }},
        {"Pause2", [this] { Pause3Click(); }},
        {"Previous2", [this] { Previous3Click(); }},
        {"Next2", [this] { Next3Click(); }},
        {"Show3", [this] { Show3Click(); }},
        {"Restore1", [this] { Restore1Click(); }},
        {"Exit2", [this] { Exit4Click(); }},
        {"AddtoFavorites2", [this] { AddtoFavorites2Click(); }},
        {"AlwaysonTop2", [this] { AlwaysonTop2Click(); }},
        {"MainMenu1", [this] { MainMenu1Click(); }},
        {"oolBarMode2", [this] { oolBarMode2Click(); }},
        {"Exit3", [this] { Exit4Click(); }},
        {"ConvertPlaylist1", [this] { ConvertPlaylist1Click(); }},
        {"OpenFiles3", [this] { OpenFiles1Click(); }},
        {"AddFiles3", [this] { AddFiles4Click(); }},
        {"AddFolder4", [this] { AddFolder3Click(); }},
        {"PreviousChapter1", [this] { Previous3Click(); }},
        {"NextChapter1", [this] { Next3Click(); }},
        {"Checkfornewversion2", [this] { Checkfornewversion2Click(); }},
        {"AboutKelvoMediaPlayer1", [this] { AboutKelvoMediaPlayer1Click(); }},
        {"Settings2", [this] { Settings2Click(); }},
        {"AdvancedSearch1", [this] { AdvancedSearch1Click(); }},
        {"Queue2", [this] { Queue2Click(); }},
        {"imer2", [this] { imer2Click(); }},
        {"Openanewplayer", [this] { OpenanewplayerClick(); }},
        {"Equalizer2", [this] { Equalizer2Click(); }},
        {"FileInfo3", [this] { FileInfo3Click(); }},
        {"Bookmarks2", [this] { Bookmarks2Click(); }},
        {"IMDbSearch", [this] { IMDbSearchClick(); }},
        {"needlegauge1", [this] { needlegauge1Click(); }},
        {"AudioConverter2", [this] { AudioConverter2Click(); }},
        {"VideoConverter2", [this] { VideoConverter2Click(); }},
        {"AddtoFavorites4", [this] { AddtoFavorites4Click(); }},
        {"OrganizeFavorites2", [this] { OrganizeFavorites2Click(); }},
        {"PlaylistEditor2", [this] { PlaylistEditor2Click(); }},
        {"oolbar1", [this] { oolbar1Click(); }},
        {"StatusBar1", [this] { StatusBar1Click(); }},
        {"imeRemaining1", [this] { imeRemaining1Click(); }},
        {"imeElapsed1", [this] { imeElapsed1Click(); }},
        {"Next3", [this] { Next3Click(); }},
        {"Previous3", [this] { Previous3Click(); }},
        {"Stop3", [this] { Stop3Click(); }},
        {"Play4", [this] { Play4Click(); }},
        {"Pause3", [this] { Pause3Click(); }},
        {"AddSilence2", [this] { AddSilence2Click(); }},
        {"RepeatAB2", [this] { RepeatAB2Click(); }},
        {"PlaybackFollowsCursor2", [this] { PlaybackFollowsCursor2Click(); }},
        {"Increase2", [this] { Increase2Click(); }},
        {"Decrease2", [this] { Decrease2Click(); }},
        {"Reset2", [this] { Reset2Click(); }},
        {"Jump10tracksback2", [this] { Jump10tracksback2Click(); }},
        {"Jump10tracksfwd2", [this] { Jump10tracksfwd2Click(); }},
        {"Startoflist2", [this] { Startoflist2Click(); }},
        {"Endoflist2", [this] { Endoflist2Click(); }},
        {"PlayFile5", [this] { PlayFile5Click(); }},
        {"OpenFiles1", [this] { OpenFiles1Click(); }},
        {"OpenCD2", [this] { OpenCD2Click(); }},
        {"OpenURL2", [this] { OpenURL2Click(); }},
        {"StreamingURL1", [this] { StreamingURL1Click(); }},
        {"AddFiles4", [this] { AddFiles4Click(); }},
        {"AddFolder3", [this] { AddFolder3Click(); }},
        {"AddandPlay3", [this] { AddandPlay3Click(); }},
        {"Search2", [this] { Search2Click(); }},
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

// --- Menu openers ---

namespace {

// A menu of the menu bar gives the playlist view the focus first, when the view can take it.
void focusPlaylistView(TForm1& form) {
    if (form.playlistView().ListView1->isVisible() && form.playlistView().ListView1->isEnabled())
        form.playlistView().ListView1->setFocus();
}

}  // namespace

void MenusArea::FilePopup() {
    focusPlaylistView(form_);
}

void MenusArea::PlayPopup() {
    if (form_.isVisible()) focusPlaylistView(form_);
}

void MenusArea::ViewPopup() {
    focusPlaylistView(form_);
}

void MenusArea::PlaylistPopup() {
    focusPlaylistView(form_);
}

void MenusArea::FavoritesPopup() {
    focusPlaylistView(form_);
}

void MenusArea::ToolsPopup() {
    focusPlaylistView(form_);
}

void MenusArea::HelpPopup() {
    focusPlaylistView(form_);
}
