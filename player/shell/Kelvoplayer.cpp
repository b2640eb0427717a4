#include "player/shell/Kelvoplayer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "platform/core/CommandLine.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "player/core/AutosaveStore.h"
#include "player/core/CompanionLaunch.h"
#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playback/VideoPlacement.h"
#include "player/playlists/PlaylistView.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Commands.h"
#include "player/shell/DvdArea.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/IconLists.h"
#include "player/shell/InputArea.h"
#include "player/shell/MenuLinks.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/SeekArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/TrayArea.h"
#include "player/shell/VideoArea.h"
#include "player/shell/VolumeArea.h"

namespace {

struct ColumnKeys {
    const char* menuItem;  // objectName of the column's menu item
    const char* caption;   // its caption
    const char* shown;     // [Columns] key of its check mark
    const char* width;     // [Columns] key of its width
    const char* position;  // [Columns] key of its display position
};
// Columns with tags 1 to 12, in tag order.
constexpr std::array<ColumnKeys, 12> kColumns = {{
    {"itle1", "Title", "TiH", "Title", "TitleIndex"},
    {"ItemIndex1", "Item Index", "InH", "NumT", "NumTIndex"},
    {"Artist1", "Artist", "ArH", "Artist", "ArtistIndex"},
    {"Album1", "Album", "AlH", "Album", "AlbumIndex"},
    {"rack1", "Track Number", "TnH", "Track", "TrackIndex"},
    {"Year1", "Year", "YrH", "Year", "YearIndex"},
    {"Duration1", "Duration", "DrH", "Duration", "DurationIndex"},
    {"Genre1", "Genre", "GrH", "Genre", "GenreIndex"},
    {"Bitrate1", "Bitrate", "BrH", "Bitrate", "BitrateIndex"},
    {"FileName1", "File Name", "FnH", "FileName", "FileNameIndex"},
    {"FilePath1", "File Path", "FpH", "Path", "PathIndex"},
    {"Extension1", "Extension", "ExH", "Ext", "ExtIndex"},
}};

// The [Options] check marks, in the order they are read: the key and the item's name.
struct OptionKey {
    const char* key;
    const char* item;
};
constexpr std::array<OptionKey, 6> kOptionKeys = {{
    {"ShowSubtitles", "ShowSubtitles2"},
    {"RepeatTrack", "RepeatTrack3"},
    {"RepeatAll", "RepeatAll3"},
    {"Random", "ShuffleTracks1"},
    {"ShufflePlaylists", "ShufflePlaylists2"},
    {"SingleClick", "SingleClick1"},
}};

QString optionsPath() {
    return kvl::dataFile(QStringLiteral("options.ini"));
}

QString S(const char* text) {
    return QString::fromLatin1(text);
}

// Sizes and positions read from options.ini stay within what a desktop can hold, so that a damaged
// or hand-edited file neither overflows the arithmetic of the layout nor puts the window out of
// reach.
constexpr int kLargestCoordinate = 16384;
int storedLength(const kvl::IniFile& ini, const QString& section, const QString& key, int fallback,
                 int smallest = 0) {
    return std::clamp(ini.readInteger(section, key, fallback), smallest, kLargestCoordinate);
}
int storedPosition(const kvl::IniFile& ini, const QString& key, int fallback) {
    return std::clamp(ini.readInteger(QStringLiteral("Positions"), key, fallback),
                      -kLargestCoordinate, kLargestCoordinate);
}

}  // namespace

TForm1::TForm1(kvl::PlayerContext& context, QWidget* parent)
    : QMainWindow(parent),
      ctx_(context),
      Playlists(context.tabs()),
      PlayingPlaylist(context.tabs().playingTabNumber()) {
    Form1 = this;
    kvl::setMainWindow(this);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Number formats never follow the system: "." is the decimal separator for the whole run.
    QLocale::setDefault(QLocale::c());
    buildControls();
    menus_ = new kvl::shell::MenusArea(ctx_, *this);
    commands_ = &menus_->commands();
    takeMenuItems();
    tray_ = new kvl::shell::TrayArea(ctx_, *this);
    menus_->buildToolbars();
    playlistView_->build(*commands_);
    tabsArea_ = new kvl::shell::PlaylistTabsArea(ctx_, *this, TabControl1, *commands_);
    buildMessageHandling();
    loadImageLists();
    playlistView_->ListModel->setPlayingIcons(ImageList1.value(1), ImageList1.value(2));
    video_->build(*commands_);
    folderTree_ = new kvl::shell::FolderTreeArea(ctx_, this, video_->TreeArea, *commands_);
    status_->build();
    seek_->build();
    volume_->build();
    menus_->buildCommandGroups(menuGroupLinks());
    followMenuGroups();
    input_ = new kvl::shell::InputArea(ctx_, *this);
    video_->followVideoEngine();
    dvdArea_ = new kvl::shell::DvdArea(ctx_, *this, *commands_, FileOpenDialog2,
                                       [this] { return video_->videoPlacement().surface(); });
    messageWindow_ = new kvl::MessageWindow(
        QStringLiteral("TForm1"), windowTitle(),
        [this](const kvl::WindowMessage& m) { return Dispatch(m); }, this);
    followSettings();
    FormCreate();
}

TForm1::~TForm1() {
    // The event filters that hand child events to this window go first, so no event reaches a
    // window that is being destroyed.
    qDeleteAll(
        findChildren<QObject*>(QStringLiteral("formEventFilter"), Qt::FindDirectChildrenOnly));
    FormDestroy();
    // What plays goes before the windows it draws into and reports to; the transport itself
    // stays with the context.
    transport().setCursorRowSource({});
    transport().release();
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::buildControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumWidth(0);

    auto* right = new QWidget(Splitter1);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    Splitter2 = new QSplitter(Qt::Vertical, right);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    video_ = new kvl::shell::VideoArea(ctx_, *this);

    auto* listSide = new QWidget(Splitter2);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    TabControl1 = new QTabBar(listSide);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setVisible(false);
    TabControl1->setExpanding(false);
    playlistView_ = new kvl::shell::PlaylistViewArea(ctx_, *this, listSide);
    listLayout->addWidget(TabControl1);
    listLayout->addWidget(playlistView_->ListView1);
    rightLayout->addWidget(Splitter2);
    layout->addWidget(Splitter1);
    // The left panel keeps its width as the window's size changes; the playlist takes the rest.
    Splitter1->setStretchFactor(Splitter1->indexOf(right), 1);

    setCentralWidget(central);

    volume_ = new kvl::shell::VolumeArea(ctx_, *this);

    ToolBar3 = new QMenuBar(this);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    setMenuBar(ToolBar3);
    status_ = new kvl::shell::StatusArea(ctx_, *this);
    seek_ = new kvl::shell::SeekArea(ctx_, *this);
}

void TForm1::loadImageLists() {
    // The image-list files beside the player (controls.dat also from the data folder, preferred)
    // replace the built-in icons; a missing or unreadable file leaves them, silently.
    ImageList1 = kvl::loadIconList(kvl::controlIconFiles(), kvl::builtInControlIcons(style()));
    ImageList3 = kvl::loadIconList(kvl::toolbarIconFiles(), kvl::builtInToolbarIcons(style()));
    kvl::assignButtonIcons(this, kvl::kControlButtonImages, ImageList1);
    kvl::assignButtonIcons(this, kvl::kPlaylistButtonImages, ImageList3);
}

void TForm1::FormCreate() {
    const kvl::IniFile ini(optionsPath());
    readOwnKeys(ini);
    restoreAutosavedPlaylists();
}

void TForm1::readOwnKeys(const kvl::IniFile& ini) {
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->geometry()
                             : QRect(0, 0, 1280, 1024);
    const QString pos = QStringLiteral("Positions");
    const int top = storedPosition(ini, QStringLiteral("Top"), screen.height() / 2 - 300);
    const int left = storedPosition(ini, QStringLiteral("Left"), screen.width() / 2 - 450);
    const int width = storedLength(ini, pos, QStringLiteral("Width"), 900, 200);
    const int height = storedLength(ini, pos, QStringLiteral("Height"), 600, 150);
    setGeometry(left, top, width, height);
    placedAt_ = QPoint(left, top);

    for (const OptionKey& k : kOptionKeys) {
        // An absent key keeps the item's check from the menu's design.
        QAction* item = menuItem(S(k.item));
        item->setChecked(ini.readBool(QStringLiteral("Options"), S(k.key), item->isChecked()));
    }
    const int p1 = storedLength(ini, pos, QStringLiteral("P1"), 100);
    storedTreeWidth_ = p1;
    Panel1->resize(p1, Panel1->height());
    Splitter1->setSizes({p1, std::max(width - 100, 100)});
    // P2 is the height of the video and cover panel, under the tree area on the left.
    const int p2 = storedLength(ini, pos, QStringLiteral("P2"), 100);
    storedVideoPanelHeight_ = p2;
    video_->UpSplitter2->setSizes({std::max(height - p2, 100), std::max(p2, 0)});
    for (size_t i = 0; i < kColumns.size(); ++i) {
        playlistView_->ColumnItems[i]->setChecked(
            ini.readBool(QStringLiteral("Columns"), S(kColumns[i].shown), true));
    }
    const bool bar = ini.readBool(QStringLiteral("Toolbar"), QStringLiteral("Bar"), true);
    oolbar1->setChecked(bar);
    ToolBar2->setVisible(bar);
    const bool volume = ini.readBool(QStringLiteral("View"), QStringLiteral("Volume"), false);
    ShowVolume1->setChecked(volume);
    volume_->ShowVolume1Click();
    const bool menu = ini.readBool(QStringLiteral("View"), QStringLiteral("Menu"), true);
    MainMenu1->setChecked(menu);
    ToolBar3->setVisible(menu);
    const bool status = ini.readBool(QStringLiteral("View"), QStringLiteral("StatusBar"), true);
    StatusBar1->setChecked(status);
    status_->StatusBar->setVisible(status);
}

void TForm1::restoreAutosavedPlaylists() {
    // Restoring is no tab change by the user: nothing else runs for it.
    tabsArea_->withoutTabChange([this] { playlistTabs().restore(kvl::autosaveFolder()); });
}

void TForm1::FormShow() {
    if (WindowRestored) return;
    applySetting(kvl::OptionId::trayIcon);  // the settings window's icon, now that it exists
    const kvl::IniFile ini(optionsPath());
    QHeaderView* header = playlistView_->ListView1->header();
    header->resizeSection(0, 20);
    // The widths alone decide what shows: a column is hidden by width 0. The check marks of the
    // column menu were read with the window and leave the widths alone, so a column stored with a
    // width and without its check mark shows at its width until "Report" or its menu item hides it.
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const int tag = static_cast<int>(i) + 1;
        const int w = storedLength(ini, QStringLiteral("Columns"), S(kColumns[i].width), 100);
        header->resizeSection(tag, std::max(w, 0));
        header->setSectionHidden(tag, w <= 0);
    }
    // Each column with a stored display position goes there, nearest the front first, so that
    // later moves do not shift the columns already placed; columns without a stored position keep
    // their designed order. The playing mark stays first.
    std::vector<std::pair<int, int>> targets;  // (position, tag)
    for (int tag = 1; tag < kvl::shell::PlaylistViewArea::kColumnCount; ++tag) {
        const QString key = S(kColumns[static_cast<size_t>(tag - 1)].position);
        if (!ini.valueExists(QStringLiteral("Columns"), key)) continue;
        targets.emplace_back(std::clamp(ini.readInteger(QStringLiteral("Columns"), key, 1), 1,
                                        kvl::shell::PlaylistViewArea::kColumnCount - 1),
                             tag);
    }
    std::sort(targets.begin(), targets.end());
    header->moveSection(header->visualIndex(0), 0);
    for (const auto& [position, tag] : targets)
        header->moveSection(header->visualIndex(tag), position);
    const bool videoMode = ini.readBool(QStringLiteral("View"), QStringLiteral("FullSize"), true);
    // Video Mode is a toggle: a later show must not turn it off again.
    if (videoMode && !video_->VideoMode1->isChecked()) video_->VideoMode1Click();
    // The panel sizes that leaving Video Mode restores are kept from run to run, whether or not
    // Video Mode is on in this one.
    video_->SavedPanelHeight =
        storedLength(ini, QStringLiteral("View"), QStringLiteral("PanelH"), 100);
    video_->SavedPanelWidth =
        storedLength(ini, QStringLiteral("View"), QStringLiteral("PanelW"), 100);
    if (!videoMode) {
        const int lay = ini.readInteger(QStringLiteral("View"), QStringLiteral("Lay"), 4);
        video_->chosenLayout = lay;
        if (lay >= 0 && lay <= 3) video_->applyLayout(lay);
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A skin applied at start-up, after this window was made, gives the system colours anew.
    if (!event->spontaneous()) applyColours();
    if (!event->spontaneous()) FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm1::FormClose() {
    if (closed_) return;
    closed_ = true;
    hide();
    kvl::IniFile ini(optionsPath());
    ini.eraseSection(QStringLiteral("PlaybackPos"));
    const bool resume = options().rememberPosition();
    ini.writeBool(QStringLiteral("Video"), QStringLiteral("Resume"), resume);
    const kvl::Transport& t = transport();
    if (resume && t.isOpen()) {
        // Under the audio engine the position is in seconds, under the video engine 100-ns units.
        const qint64 seconds =
            t.audioStream() != 0 ? t.position() : t.position() / kvl::Transport::kUnitsPerSecond;
        ini.writeInteger(QStringLiteral("PlaybackPos"), QStringLiteral("Time"), seconds);
        ini.writeString(QStringLiteral("PlaybackPos"), QStringLiteral("File"), t.currentFile());
        ini.writeInteger(QStringLiteral("PlaybackPos"), QStringLiteral("Pl"), PlayingPlaylist);
        const bool valid =
            PlayingPlaylist >= 0 && PlayingPlaylist < static_cast<int>(Playlists.size());
        ini.writeInteger(
            QStringLiteral("PlaybackPos"), QStringLiteral("PlPos"),
            valid ? Playlists[static_cast<size_t>(PlayingPlaylist)]->currentIndex() : -1);
    }
    ini.flush();
    // Stop as the command does: a DVD that plays keeps its scene for the next open.
    menus().playback().Stop3Click();
}

void TForm1::FormDestroy() {
    saveAutosavedPlaylists();
    kvl::IniFile ini(optionsPath());
    writeOwnKeys(ini);
    if (TForm39* messages = windows_.messages(); !ini.flush() && messages) {
        messages->addLine(QStringLiteral("Cannot write ") + ini.fileName());
    }
    // Converter windows open at exit are closed with the player.
    for (kvl::ConverterChoice converter :
         {kvl::ConverterChoice::Audio, kvl::ConverterChoice::Video}) {
        if (auto w =
                kvl::findWindow(kvl::converterWindowClass(), kvl::converterCaption(converter))) {
            kvl::WindowMessage m;
            m.message = kvl::WM_CLOSE;
            kvl::sendMessage(*w, m);
        }
    }
}

void TForm1::saveAutosavedPlaylists() {
    // A store that cannot be written (a full disk) leaves the previous one. The user is told as
    // a settings file that cannot be written is told, by a message box with the folder's name,
    // while the player still runs: a line in the message window would end with the process.
    const QString folder = kvl::autosaveFolder();
    if (!playlistTabs().save(folder, AutosavePlaylists)) {
        kvl::showMessageBox(nullptr, QStringLiteral("Cannot write %1").arg(folder), QString(),
                            kvl::MB_ICONERROR);
    }
}

void TForm1::writeOwnKeys(kvl::IniFile& ini) {
    const QString pos = QStringLiteral("Positions"), opt = QStringLiteral("Options"),
                  col = QStringLiteral("Columns"), view = QStringLiteral("View");
    ini.writeBool(QStringLiteral("Toolbar"), QStringLiteral("Bar"), oolbar1->isChecked());
    const QRect g = geometry();
    ini.writeInteger(pos, QStringLiteral("Top"), g.top());
    ini.writeInteger(pos, QStringLiteral("Left"), g.left());
    ini.writeInteger(pos, QStringLiteral("Width"), g.width());
    ini.writeInteger(pos, QStringLiteral("Height"), g.height());
    // [Positions] Volume here, and [Options] Mute first in its section.
    transport().writeVolumeKeys(ini);
    // The left panel's width and the video panel's height, wherever the layout put them; a panel
    // the layout or Video Mode does not show in its splitter keeps the size it was read with.
    const kvl::shell::VideoArea& v = *video_;
    const bool columns =
        !v.VideoMode1->isChecked() && Panel1->isVisibleTo(this) && v.Panel3->isVisibleTo(this);
    ini.writeInteger(
        pos, QStringLiteral("P1"),
        columns ? Splitter1->sizes().value(Splitter1->indexOf(Panel1), 100) : storedTreeWidth_);
    const bool videoPanel = columns && v.Panel2->isVisibleTo(this) &&
                            v.TreeArea->isVisibleTo(this) && v.UpSplitter2->indexOf(v.Panel2) >= 0;
    ini.writeInteger(pos, QStringLiteral("P2"),
                     videoPanel
                         ? v.UpSplitter2->sizes().value(v.UpSplitter2->indexOf(v.Panel2), 100)
                         : storedVideoPanelHeight_);
    for (const OptionKey& k : kOptionKeys)
        ini.writeBool(opt, S(k.key), menuItem(S(k.item))->isChecked());
    QHeaderView* header = playlistView_->ListView1->header();
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const int tag = static_cast<int>(i) + 1;
        ini.writeInteger(col, S(kColumns[i].width),
                         header->isSectionHidden(tag) ? 0 : header->sectionSize(tag));
    }
    ini.writeInteger(col, QStringLiteral("PIndex"), playlistView_->ColumnIndexByTag(0));
    for (size_t i = 0; i < kColumns.size(); ++i) {
        ini.writeInteger(col, S(kColumns[i].position),
                         playlistView_->ColumnIndexByTag(static_cast<int>(i) + 1));
    }
    for (size_t i = 0; i < kColumns.size(); ++i)
        ini.writeBool(col, S(kColumns[i].shown), playlistView_->ColumnItems[i]->isChecked());
    ini.writeBool(view, QStringLiteral("FullSize"), v.VideoMode1->isChecked());
    ini.writeInteger(view, QStringLiteral("PanelH"), v.SavedPanelHeight);
    ini.writeInteger(view, QStringLiteral("PanelW"), v.SavedPanelWidth);
    ini.writeInteger(view, QStringLiteral("Lay"), v.chosenLayout);
    ini.writeBool(view, QStringLiteral("StatusBar"), StatusBar1->isChecked());
    ini.writeBool(view, QStringLiteral("Volume"), ShowVolume1->isChecked());
    ini.writeBool(view, QStringLiteral("Menu"), MainMenu1->isChecked());
}

kvl::Playlist* TForm1::currentPlaylist() const {
    return playlistTabs().current();
}

int TForm1::currentTab() const {
    return playlistTabs().currentTab();
}

QAction* TForm1::menuItem(const QString& name) const {
    return commands_->item(name);
}

void TForm1::takeMenuItems() {
    // The menus and items that the window's own code names, found by their names.
    const std::pair<const char*, QMenu**> menus[] = {
        {"PopupMenu5", &PopupMenu5},
        {"Favorites", &Favorites},
    };
    for (const auto& [name, menu] : menus) *menu = commands_->menu(QLatin1String(name));
    const std::pair<const char*, QAction**> items[] = {
        {"FileInfo2", &FileInfo2},
        {"ShowVisualization1", &ShowVisualization1},
        {"Mute1", &Mute1},
        {"Show3", &Show3},
        {"SingleClick1", &SingleClick1},
        {"AlwaysonTop2", &AlwaysonTop2},
        {"MainMenu1", &MainMenu1},
        {"ShowVolume1", &ShowVolume1},
        {"Paste1", &Paste1},
        {"Paste3", &Paste3},
        {"DeletePlaylist4", &DeletePlaylist4},
        {"AddFiles3", &AddFiles3},
        {"AboutKelvoMediaPlayer1", &AboutKelvoMediaPlayer1},
        {"NextPlaylist2", &NextPlaylist2},
        {"PreviousPlaylist2", &PreviousPlaylist2},
        {"oolbar1", &oolbar1},
        {"StatusBar1", &StatusBar1},
        {"imeRemaining1", &imeRemaining1},
        {"imeElapsed1", &imeElapsed1},
        {"Play4", &Play4},
        {"Pause3", &Pause3},
        {"RepeatTrack3", &RepeatTrack3},
        {"RepeatAll3", &RepeatAll3},
        {"ShuffleTracks1", &ShuffleTracks1},
        {"ShufflePlaylists2", &ShufflePlaylists2},
        {"N5secondsBack2", &N5secondsBack2},
        {"N5secondsFwd2", &N5secondsFwd2},
        {"Mute2", &Mute2},
        {"AddFiles4", &AddFiles4},
        {"AddFolder3", &AddFolder3},
    };
    for (const auto& [name, item] : items) *item = commands_->item(QLatin1String(name));
}
