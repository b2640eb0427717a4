// The main window's video side: the video panel inside the left column under the folder tree,
// the five layouts, Video Mode, the free video window, the window-size presets, the on-top modes,
// the "Show" switches, the zoom and pan of the picture, the aspect-ratio choice, the Filters menu
// and the video panel's context menu with its stream items; and the steps the main window takes
// when the video engine opens an item (Video Mode, the picture's host, the filters).
#include "player/shell/VideoArea.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <array>

#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/WindowDrag.h"
#include "player/core/Options.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/core/VideoMasksAndWindowSizes.h"
#include "player/playback/FilterProperties.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/VideoPlacement.h"
#include "player/playback/VideoWindow.h"
#include "player/playlists/FloatingPlaylist.h"
#include "player/playlists/FolderTreeWindow.h"
#include "player/shell/AudioTools.h"
#include "player/shell/Commands.h"
#include "player/shell/DvdArea.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/RenderFailureWindow.h"
#include "player/shell/StatusArea.h"
#include "player/shell/TrayArea.h"

namespace kvl::shell {

namespace {

constexpr int kTPanelHeight = 150;  // the video panel's height in the T layouts

QString S(const char* text) {
    return QString::fromLatin1(text);
}

// Mouse events of the video panel go to the area's handlers and the DVD area's (the picture
// follows the panel's size by itself).
class VideoPanelEvents : public QObject {
public:
    VideoPanelEvents(VideoArea* area, TForm1* form) : QObject(area), area_(area), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                // A left press works a DVD menu's button, or else may start a drag of the window
                // by its video.
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton &&
                    !form_->dvdArea().Image1Click(mouse->position().toPoint()))
                    drag_.press(form_, mouse->globalPosition().toPoint());
                break;
            }
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                form_->dvdArea().Image1MouseMove(mouse->position().toPoint());
                drag_.move(mouse->globalPosition().toPoint(), mouse->buttons() & Qt::LeftButton);
                break;
            }
            case QEvent::MouseButtonRelease:
                drag_.release();
                break;
            case QEvent::MouseButtonDblClick:
                drag_.release();
                area_->Panel2DblClick();
                return true;
            case QEvent::Resize:
                area_->Panel2CanResize();
                break;
            case QEvent::ContextMenu:
                area_->PopupMenu1Popup();
                area_->PopupMenu1->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    VideoArea* area_;
    TForm1* form_;
    kvl::WindowDrag drag_;
};

// Moves a widget into a floating window's layout.
void dockInto(QWidget* window, QWidget* content) {
    if (!window || !content) return;
    if (!window->layout()) {
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    window->layout()->addWidget(content);
    content->show();
    window->show();
}

// A caption shows "&" only when it is doubled; the real text stays in the item's data.
QString menuCaption(const QString& text) {
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void clickMenuItem(QAction* item) {
    if (item && item->isEnabled()) item->trigger();
}

}  // namespace

VideoArea::VideoArea(PlayerContext& context, TForm1& form)
    : QObject(&form), ctx_(context), form_(form), windows_(form.windows()) {
    setObjectName(QStringLiteral("VideoArea"));
    Panel2 = new QWidget(form.Splitter2);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAttribute(Qt::WA_NativeWindow);
    Panel2->setAutoFillBackground(true);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, Qt::black);
    Panel2->setPalette(pal);
}

Options& VideoArea::options() const {
    return ctx_.options();
}

Transport& VideoArea::transport() const {
    return ctx_.transport();
}

void VideoArea::build(menus::Commands& commands) {
    takeItems(commands);
    bindCommands(commands);
    // The left column: the folder tree's area over the video panel, which moves here from the
    // playlist side. The playlist side is Panel3.
    Panel3 = form_.Splitter2->parentWidget();
    Panel3->setObjectName(QStringLiteral("Panel3"));
    QWidget* panel1 = form_.Panel1;
    auto* column =
        panel1->layout() ? static_cast<QVBoxLayout*>(panel1->layout()) : new QVBoxLayout(panel1);
    column->setContentsMargins(0, 0, 0, 0);
    UpSplitter2 = new QSplitter(Qt::Vertical, panel1);
    UpSplitter2->setObjectName(QStringLiteral("UpSplitter2"));
    TreeArea = new QWidget(UpSplitter2);
    TreeArea->setObjectName(QStringLiteral("TreeArea"));
    UpSplitter2->addWidget(TreeArea);
    UpSplitter2->addWidget(Panel2);
    UpSplitter2->setCollapsible(1, false);
    // The video panel keeps its height as the window's size changes; the tree area takes the rest.
    UpSplitter2->setStretchFactor(0, 1);
    column->addWidget(UpSplitter2);
    Panel2->setMinimumHeight(40);
    Panel2->installEventFilter(new VideoPanelEvents(this, &form_));
    Panel2->setMouseTracking(true);  // a DVD menu follows the mouse without a button pressed

    // The items come from the menu table; here they get what their plain handlers do not.
    connect(VideoMode1, &QAction::triggered, this, &VideoArea::applyVideoMode);
    static constexpr std::array<const char*, 10> kSizes = {
        "MiniSize11", "N03X21", "N03X22", "N03X23",  "N03X24",
        "N03X25",     "N03X26", "N03X27", "Window3", "Window4"};
    for (int i = 0; i < static_cast<int>(kSizes.size()); ++i) {
        connect(commands.item(S(kSizes[static_cast<size_t>(i)])), &QAction::triggered, this,
                [this, i] { applySizePreset(i); });
    }
    for (QAction* a : {SourceAspectRatio1, DisplayAspectRatio1, N13343TV1, N1781169HDTV1,
                       N1851WideScreen1, N2351CinemaScope1})
        connect(a, &QAction::triggered, this, &VideoArea::refitVideo);
    // The "Show" switches, the layouts and Video Mode rearrange the window: it paints anew after
    // each, however the item was reached (menu, key, remote command).
    static constexpr std::array<const char*, 13> kRearranging = {
        "oolbar1", "StatusBar1", "Border2", "Explorer2", "Playlist1", "Controls1", "Single2",
        "LDual2",  "RDual2",     "Left2",   "Right2",    "VDual2",    "VideoMode1"};
    for (const char* name : kRearranging) {
        connect(commands.item(S(name)), &QAction::triggered, this,
                &VideoArea::repaintAfterRearranging, Qt::QueuedConnection);
    }
    PopupMenu1FixedItems = static_cast<int>(PopupMenu1->actions().size());
    setupSubtitles();
}

void VideoArea::takeItems(menus::Commands& commands) {
    const std::pair<const char*, QMenu**> menus[] = {
        {"PopupMenu1", &PopupMenu1}, {"View", &View}, {"Filters", &Filters}, {"Layout2", &Layout2}};
    for (const auto& [name, menu] : menus) *menu = commands.menu(QLatin1String(name));
    const std::pair<const char*, QAction**> items[] = {
        {"ToolButton32", &ToolButton32},
        {"Fullscreen1", &Fullscreen1},
        {"FullSize2", &FullSize2},
        {"NoVisualization1", &NoVisualization1},
        {"ImageAdjustment2", &ImageAdjustment2},
        {"Snapshot1", &Snapshot1},
        {"Allways1", &Allways1},
        {"Whileplaying2", &Whileplaying2},
        {"Never2", &Never2},
        {"SmallPanel1", &SmallPanel1},
        {"Hide3", &Hide3},
        {"VideoMode1", &VideoMode1},
        {"Fullscreen3", &Fullscreen3},
        {"Window3", &Window3},
        {"Window4", &Window4},
        {"NormalSize2", &NormalSize2},
        {"IncreaseSize2", &IncreaseSize2},
        {"DecreaseSize2", &DecreaseSize2},
        {"MoveRight3", &MoveRight3},
        {"MoveLeft2", &MoveLeft2},
        {"MoveUp2", &MoveUp2},
        {"MoveDown2", &MoveDown2},
        {"MoveCenter1", &MoveCenter1},
        {"SourceAspectRatio1", &SourceAspectRatio1},
        {"DisplayAspectRatio1", &DisplayAspectRatio1},
        {"N13343TV1", &N13343TV1},
        {"N1781169HDTV1", &N1781169HDTV1},
        {"N1851WideScreen1", &N1851WideScreen1},
        {"N2351CinemaScope1", &N2351CinemaScope1},
        {"Border2", &Border2},
        {"Explorer2", &Explorer2},
        {"Playlist1", &Playlist1},
        {"Controls1", &Controls1},
        {"Single2", &Single2},
        {"LDual2", &LDual2},
        {"RDual2", &RDual2},
        {"Left2", &Left2},
        {"Right2", &Right2},
        {"VDual2", &VDual2},
        {"LoadSubtitles3", &LoadSubtitles3},
        {"ShowSubtitles2", &ShowSubtitles2},
    };
    for (const auto& [name, item] : items) *item = commands.item(QLatin1String(name));
}

void VideoArea::bindCommands(menus::Commands& commands) {
    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"Fullscreen1", [this] { Fullscreen1Click(); }},
        {"FullSize2", [this] { VideoMode1Click(); }},
        {"Screenshot1", [this] { Screenshot2Click(); }},
        {"Hide2", [this] { Hide3Click(); }},
        {"ImageAdjustment2", [this] { ImageAdjustment2Click(); }},
        {"Snapshot1", [this] { Snapshot1Click(); }},
        {"Allways1", [this] { Allways1Click(); }},
        {"Whileplaying2", [this] { Whileplaying2Click(); }},
        {"Never2", [this] { Never2Click(); }},
        {"SmallPanel1", [this] { SmallPanel1Click(); }},
        {"Hide3", [this] { Hide3Click(); }},
        {"Fullscreen3", [this] { Fullscreen3Click(); }},
        {"NormalSize2", [this] { NormalSize2Click(); }},
        {"IncreaseSize2", [this] { IncreaseSize2Click(); }},
        {"DecreaseSize2", [this] { DecreaseSize2Click(); }},
        {"MoveRight3", [this] { MoveRight3Click(); }},
        {"MoveLeft2", [this] { MoveLeft2Click(); }},
        {"MoveUp2", [this] { MoveUp2Click(); }},
        {"MoveDown2", [this] { MoveDown2Click(); }},
        {"MoveCenter1", [this] { MoveCenter1Click(); }},
        {"Border2", [this] { Border2Click(); }},
        {"Explorer2", [this] { Explorer2Click(); }},
        {"Playlist1", [this] { Playlist1Click(); }},
        {"Controls1", [this] { Controls1Click(); }},
        {"Single2", [this] { Single2Click(); }},
        {"LDual2", [this] { LDual2Click(); }},
        {"RDual2", [this] { RDual2Click(); }},
        {"Left2", [this] { Left2Click(); }},
        {"Right2", [this] { Right2Click(); }},
        {"VDual2", [this] { VDual2Click(); }},
        {"LoadSubtitles3", [this] { LoadSubtitles3Click(); }},
        {"ShowSubtitles2", [this] { ShowSubtitles2Click(); }},
    };
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);
}

void VideoArea::ImageAdjustment2Click() {
    if (windows_.imageAdjust()) windows_.imageAdjust()->show();
}

// --- Layouts ---

void VideoArea::arrangeColumn(bool right, bool withVideo) {
    form_.Panel1->show();
    form_.Splitter1->insertWidget(right ? 1 : 0, form_.Panel1);
    TreeArea->show();
    Panel2->setVisible(withVideo);
    Panel3->show();
    form_.playlistView().ListView1->show();
    if (withVideo) {
        const int total = std::max(UpSplitter2->height(), kTPanelHeight + 1);
        UpSplitter2->setSizes({total - kTPanelHeight, kTPanelHeight});
    }
}

void VideoArea::applyLayout(int layout) {
    chosenLayout = layout;
    const bool tLayout = layout == 3 || layout == 4;
    if (tLayout && videoWindowMode == 2 && windows_.videoWindow() &&
        windows_.videoWindow()->isVisible())
        windows_.videoWindow()->close();
    if (tLayout && windows_.folderTreeWindow() && windows_.folderTreeWindow()->isVisible())
        windows_.folderTreeWindow()->close();
    switch (layout) {
        case 0:
            form_.Panel1->hide();
            Panel3->show();
            form_.playlistView().ListView1->show();
            break;
        case 1:
            arrangeColumn(false, false);
            break;
        case 2:
            arrangeColumn(true, false);
            break;
        case 3:
            arrangeColumn(true, true);
            break;
        case 4:
            arrangeColumn(false, true);
            break;
        default:
            break;
    }
}

void VideoArea::Single2Click() {
    applyLayout(0);
}
void VideoArea::LDual2Click() {
    applyLayout(1);
}
void VideoArea::RDual2Click() {
    applyLayout(2);
}
void VideoArea::Right2Click() {
    applyLayout(3);
}
void VideoArea::Left2Click() {
    applyLayout(4);
}

void VideoArea::VDual2Click() {
    if (!windows_.videoWindow()) return;
    connect(windows_.videoWindow(), &TForm13::closed, this, &VideoArea::FreeVideoWindowClosed,
            Qt::UniqueConnection);
    Fullscreen3->setEnabled(false);
    VideoMode1->setEnabled(false);
    videoWindowMode = 2;
    // The free window opens beside the main window, inside the work area, covering none of it
    // where there is room; it stays among the other windows until it is pressed or made full
    // screen.
    if (!windows_.videoWindow()->isVisible()) kvl::placeBeside(windows_.videoWindow(), &form_);
    windows_.videoWindow()->show();
    if (transport().player() && transport().player()->GetState() != 0)
        moveVideoTo(windows_.videoWindow());
    // One pixel wider and back: the picture follows the window's size.
    windows_.videoWindow()->resize(windows_.videoWindow()->width() + 1,
                                   windows_.videoWindow()->height());
    windows_.videoWindow()->resize(windows_.videoWindow()->width() - 1,
                                   windows_.videoWindow()->height());
    if (chosenLayout == 2 || chosenLayout == 3) arrangeColumn(true, false);
    if (chosenLayout == 1 || chosenLayout == 4) arrangeColumn(false, false);
}

void VideoArea::FreeVideoWindowClosed() {
    if (Fullscreen3) Fullscreen3->setEnabled(true);
    if (VideoMode1) VideoMode1->setEnabled(true);
    videoWindowMode = 0;
    // The video goes back to the panel, and the T layouts get their panel back.
    if (chosenLayout == 3 || chosenLayout == 4) applyLayout(chosenLayout);
    moveVideoTo(Panel2);
    refitVideo();
}

// --- Video Mode ---

void VideoArea::VideoMode1Click() {
    VideoMode1->trigger();
}

void VideoArea::applyVideoMode(bool on) {
    VideoMode1->setChecked(on);
    QAction* layoutButton = form_.menuItem(QStringLiteral("ToolButton29"));
    if (on) {
        SavedPanelHeight = Panel2->height();
        SavedPanelWidth = form_.Panel1->width();
        Panel3->hide();
        TreeArea->hide();
        form_.Panel1->show();
        Panel2->show();
        Layout2->menuAction()->setVisible(false);
        if (layoutButton) layoutButton->setVisible(false);
        Explorer2->setVisible(true);
        Playlist1->setVisible(true);
        FullSize2->setChecked(true);
        return;
    }
    // Off: the tree and video on the left of the playlist, whatever layout was chosen.
    if (Explorer2->isChecked()) Explorer2->trigger();
    if (Playlist1->isChecked()) Playlist1->trigger();
    arrangeColumn(false, true);
    if (form_.centralWidget()->height() >= 280) {
        UpSplitter2->setSizes(
            {std::max(UpSplitter2->height() - SavedPanelHeight, 0), SavedPanelHeight});
    } else {
        form_.resize(form_.width(), form_.height() + 280 - form_.centralWidget()->height());
    }
    QSplitter* splitter1 = form_.Splitter1;
    splitter1->setSizes({SavedPanelWidth, std::max(splitter1->width() - SavedPanelWidth, 0)});
    Layout2->menuAction()->setVisible(true);
    if (layoutButton) layoutButton->setVisible(true);
    Explorer2->setVisible(false);
    Playlist1->setVisible(false);
    FullSize2->setChecked(false);
}

// --- "Show" switches ---

void VideoArea::Explorer2Click() {
    if (Explorer2->isChecked()) {
        dockInto(windows_.folderTreeWindow(), TreeArea);
        return;
    }
    // Back home the tree stays hidden while Video Mode gives the window to the video, however the
    // floating window was closed (this item, its close button, a layout).
    UpSplitter2->insertWidget(0, TreeArea);
    TreeArea->setVisible(!VideoMode1->isChecked());
    if (windows_.folderTreeWindow()) windows_.folderTreeWindow()->close();
}

void VideoArea::Playlist1Click() {
    if (Playlist1->isChecked()) {
        dockInto(windows_.floatingPlaylist(), Panel3);
        return;
    }
    form_.Splitter1->addWidget(Panel3);
    Panel3->setVisible(!VideoMode1->isChecked());
    if (windows_.floatingPlaylist()) windows_.floatingPlaylist()->close();
}

void VideoArea::Controls1Click() {
    // The control panel grows by the toolbar's row when it shows and shrinks by it when it hides,
    // so that no empty band stays where the buttons were.
    const bool shown = Controls1->isChecked();
    QToolBar* controls = form_.ToolBar1;
    if (controls->isHidden() != shown) return;
    controls->setVisible(shown);
    const int seekRow = controls->y();  // the toolbar's row lies under the seek bar's
    if (seekRow > 0) form_.Panel4->setFixedHeight(shown ? seekRow + controls->height() : seekRow);
}

void VideoArea::repaintAfterRearranging() {
    // The video panel is a native window, and so are the widgets around it: when a command moves
    // or hides them, parts of the window could keep what they showed before (two rows of buttons,
    // pieces of columns) until the next resize. The whole window paints anew once the new
    // arrangement is in place.
    if (!form_.isVisible()) return;
    form_.update();
    for (QWidget* w : form_.findChildren<QWidget*>()) {
        if (w->internalWinId() && w->isVisible()) w->update();
    }
}

void VideoArea::Border2Click() {
    changeWindowFlag(&form_, Qt::FramelessWindowHint, !Border2->isChecked());
    form_.menus().applyMinimumSize();
}

// --- On top, small panel, hide ---

void VideoArea::Allways1Click() {
    Allways1->setChecked(true);
    form_.AlwaysonTop2->setChecked(true);
    changeWindowFlag(&form_, Qt::WindowStaysOnTopHint, true);
}

void VideoArea::Whileplaying2Click() {
    Whileplaying2->setChecked(true);
    form_.AlwaysonTop2->setChecked(false);
    changeWindowFlag(&form_, Qt::WindowStaysOnTopHint, transport().player() != nullptr);
}

void VideoArea::Never2Click() {
    Never2->setChecked(true);
    form_.AlwaysonTop2->setChecked(false);
    changeWindowFlag(&form_, Qt::WindowStaysOnTopHint, false);
}

void VideoArea::SmallPanel1Click() {
    if (!windows_.miniPlayer()) return;
    form_.hide();
    windows_.miniPlayer()->show();
}

void VideoArea::Hide3Click() {
    // Without a tray host there is no icon to come back by: the window is minimised instead.
    TrayArea& tray = form_.tray();
    if (tray.TrayIcon1) tray.TrayIcon1->show();
    if (tray.trayIconReachable())
        form_.hide();
    else
        form_.showMinimized();
}

// --- Window size presets ---

void VideoArea::applySizePreset(int preset) {
    QScreen* screen = form_.screen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    // The frame with the window manager's decorations stays inside the work area.
    const PlacedWindow placed =
        placeSizePreset(static_cast<SizePreset>(preset), form_.frameGeometry(), form_.size(),
                        form_.minimumSize(), work);
    form_.resize(placed.inner);
    form_.move(placed.frameTopLeft);
    if (preset >= static_cast<int>(SizePreset::Grow)) form_.repaint();
}

// --- Zoom and pan ---

namespace {
constexpr int VideoPlacement::*kShrink = &VideoPlacement::shrink;
constexpr int VideoPlacement::*kOffsetX = &VideoPlacement::offsetX;
constexpr int VideoPlacement::*kOffsetY = &VideoPlacement::offsetY;
}  // namespace

void VideoArea::videoFrameStep(std::initializer_list<std::pair<int VideoPlacement::*, int>> steps) {
    if (!transport().player()) return;
    VideoPlacement& placement = videoPlacement();
    for (const auto& [value, step] : steps)
        placement.*value = step == 0 ? 0 : placement.*value + step;
    refitVideo();
}

void VideoArea::NormalSize2Click() {
    videoFrameStep({{kShrink, 0}});
}
void VideoArea::IncreaseSize2Click() {
    videoFrameStep({{kShrink, -5}});
}
void VideoArea::DecreaseSize2Click() {
    videoFrameStep({{kShrink, 5}});
}
void VideoArea::MoveRight3Click() {
    videoFrameStep({{kOffsetX, -5}});
}
void VideoArea::MoveLeft2Click() {
    videoFrameStep({{kOffsetX, 5}});
}
void VideoArea::MoveUp2Click() {
    videoFrameStep({{kOffsetY, 5}});
}
void VideoArea::MoveDown2Click() {
    videoFrameStep({{kOffsetY, -5}});
}
void VideoArea::MoveCenter1Click() {
    videoFrameStep({{kOffsetX, 0}, {kOffsetY, 0}});
}

QWidget* VideoArea::videoHost() const {
    if (FullscreenActive && windows_.fullscreen() && windows_.fullscreen()->isVisible())
        return windows_.fullscreen();
    if (videoWindowMode == 2 && windows_.videoWindow() && windows_.videoWindow()->isVisible())
        return windows_.videoWindow();
    return Panel2;
}

VideoPlacement& VideoArea::placementChoices() {
    VideoPlacement& placement = videoPlacement();
    placement.fullscreenHost = FullscreenActive ? windows_.fullscreen() : nullptr;
    const std::pair<QAction*, video::Aspect> choices[] = {
        {DisplayAspectRatio1, video::Aspect::Display},
        {N13343TV1, video::Aspect::Tv4x3},
        {N1781169HDTV1, video::Aspect::Hdtv16x9},
        {N1851WideScreen1, video::Aspect::WideScreen},
        {N2351CinemaScope1, video::Aspect::CinemaScope}};
    placement.aspect = video::Aspect::Source;
    for (const auto& [item, value] : choices) {
        if (item && item->isChecked()) placement.aspect = value;
    }
    return placement;
}

void VideoArea::refitVideo() {
    if (!transport().player()) return;
    VideoPlacement& placement = placementChoices();
    QWidget* host = videoHost();
    if (placement.host() != host) {
        placement.attach(host);
    } else {
        placement.refit();
    }
}

void VideoArea::moveVideoTo(QWidget* host) {
    Playercore* player = transport().player();
    if (!player || !host || player->GetState() == 0) return;
    // A paused video stays paused in its new window; only a running one runs on.
    const bool running = player->GetState() == 2;
    if (running) player->Pause();
    videoPlacement().attach(host);
    if (running) player->Play(QString());
}

// --- Video panel ---

void VideoArea::Panel2CanResize() {
    // The cover needs room: a panel under 130 x 110 hides it. A running visualisation owns the
    // panel, and the cover stays as the visualisation left it.
    QLabel* cover = form_.status().Image1;
    if (!cover) return;
    const bool roomy = Panel2->width() >= 130 && Panel2->height() >= 110;
    if (!roomy)
        cover->hide();
    else if (!form_.menus().audioTools().Visualization)
        cover->show();
}

void VideoArea::Panel2DblClick() {
    Fullscreen1Click();
}

void VideoArea::Fullscreen1Click() {
    if (Fullscreen3) Fullscreen3->trigger();
}

// Appends one item per audio and subtitle stream of the engine; each carries its kind and number.
// A kind with a single stream offers no choice and gets no item.
void VideoArea::appendStreamItems(QMenu* menu) {
    Playercore* player = transport().player();
    if (!menu || !player) return;
    const QList<MediaStream> streams = player->streams();
    std::array<int, 2> perKind{};
    for (const MediaStream& s : streams) ++perKind[static_cast<size_t>(s.kind)];
    for (const MediaStream& s : streams) {
        if (perKind[static_cast<size_t>(s.kind)] < 2) continue;
        QAction* item = menu->addAction(menuCaption(s.name));
        item->setObjectName(QStringLiteral("StreamItem"));
        item->setData(QVariantList{static_cast<int>(s.kind), s.number, s.name});
        connect(item, &QAction::triggered, this, [this, item] { StreamMenuItemClick(item); });
    }
}

void VideoArea::PopupMenu1Popup() {
    const QList<QAction*> items = PopupMenu1->actions();
    for (int i = PopupMenu1FixedItems; i < items.size(); ++i) {
        PopupMenu1->removeAction(items[i]);
        items[i]->deleteLater();
    }
    FullSize2->setChecked(VideoMode1->isChecked());
    appendStreamItems(PopupMenu1);
}

void VideoArea::fillFullscreenStreamItems(QMenu* menu) {
    appendStreamItems(menu);
}

void VideoArea::FilterMenuItemClick(QAction* item) {
    Playercore* player = transport().player();
    if (!player || !item) return;
    const QString name = item->data().toString();
    QDialog* dialog =
        makePropertyDialog(&form_, name, player->Graph->properties(name),
                           [player, name](const QString& property, const QVariant& value) {
                               return player->Graph->setProperty(name, property, value);
                           });
    if (!dialog) {
        player->LastResult = -1;
        if (windows_.messages()) windows_.messages()->addLine(options().message(15));
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void VideoArea::StreamMenuItemClick(QAction* item) {
    Playercore* player = transport().player();
    if (!player || !item) return;
    const QVariantList data = item->data().toList();
    if (data.size() >= 2) player->SelectStream(data[0].toInt(), data[1].toInt());
}

// --- The video engine's item ---

// The Filters menu lists the elements of the running pipeline.
void VideoArea::fillFiltersMenu() {
    Filters->clear();
    Playercore* player = transport().player();
    if (!player) return;
    for (const QString& name : player->filterNames()) {
        QAction* item = Filters->addAction(menuCaption(name));
        item->setData(name);
        connect(item, &QAction::triggered, this, [this, item] { FilterMenuItemClick(item); });
    }
}

void VideoArea::followVideoEngine() {
    Transport& t = transport();
    videoPlacement_ = new VideoPlacement(&form_);
    connect(&t, &Transport::playerChanged, this, [this](Playercore* player) {
        videoPlacement().setPlayer(player);
        if (!player) ToolButton32->setVisible(false);
    });
    connect(&t, &Transport::videoOpening, this, [this](bool isVideo) {
        const Options& settings = options();
        if (isVideo) {
            if (settings.fullSizeOnPlay() && !VideoMode1->isChecked()) VideoMode1Click();
            clickMenuItem(NoVisualization1);
        }
        transport().setVideoWindowHandle(videoPlacement().prepare(videoHost()));
    });
    connect(&t, &Transport::itemStarted, this, [this] {
        if (!transport().player()) return;
        const Options& settings = options();
        if (Whileplaying2->isChecked()) {
            form_.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            form_.show();
        }
        if (settings.fullscreenOnPlay()) clickMenuItem(Fullscreen3);
        if (settings.centreOnPlay()) {
            QScreen* screen = form_.screen();
            const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
            form_.move(area.width() / 2 - form_.width() / 2,
                       area.height() / 2 - form_.height() / 2);
        }
    });
    connect(&t, &Transport::videoOpened, this, [this] {
        Playercore* player = transport().player();
        if (!player) return;
        // The picture goes to whichever window hosts the video now.
        if (player->hasVideo()) {
            placementChoices().attach(videoHost());
        } else {
            videoPlacement().hide();
        }
        if (windows_.imageAdjust()) windows_.imageAdjust()->Button1Click();
        if (options().showFilters()) {
            fillFiltersMenu();
            ToolButton32->setVisible(true);
        }
    });
    connect(&t, &Transport::renderFailed, this, [this](const QString& path, const QString& reason) {
        videoPlacement().hide();
        reportRenderFailure(path, reason);
    });
    // The render-failure window speaks of codecs and file types: a disc that cannot be read says
    // so instead.
    connect(&t, &Transport::dvdFailed, this, [this](const QString& reason) {
        videoPlacement().hide();
        if (windows_.messages()) windows_.messages()->addLine(reason);
    });
}

}  // namespace kvl::shell
