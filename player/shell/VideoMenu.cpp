// The main window's video side: the video panel inside the left column under the folder tree,
// the five layouts, Video Mode, the free video window, the window-size presets, the on-top modes,
// the "Show" switches, the zoom and pan of the picture, the aspect-ratio choice, the Filters menu
// and the video panel's context menu with its stream items; and the steps the main window takes
// when the video engine opens an item (Video Mode, the picture's host, the filters).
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
#include "player/shell/DvdArea.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/RenderFailureWindow.h"
#include "player/shell/TrayArea.h"

namespace {

constexpr int kTPanelHeight = 150;  // the video panel's height in the T layouts

QString S(const char* text) {
    return QString::fromLatin1(text);
}

// Mouse events of the video panel go to the main window's handlers (the picture follows the
// panel's size by itself).
class VideoPanelEvents : public QObject {
public:
    explicit VideoPanelEvents(TForm1* owner) : QObject(owner), owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                // A left press works a DVD menu's button, or drags the window by its video.
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton)
                    owner_->dvdArea().Image1Click(mouse->position().toPoint());
                break;
            }
            case QEvent::MouseMove:
                owner_->dvdArea().Image1MouseMove(
                    static_cast<QMouseEvent*>(event)->position().toPoint());
                break;
            case QEvent::MouseButtonDblClick:
                owner_->Panel2DblClick();
                return true;
            case QEvent::Resize:
                owner_->Panel2CanResize();
                break;
            case QEvent::ContextMenu:
                owner_->PopupMenu1Popup();
                owner_->PopupMenu1->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* owner_;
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

}  // namespace

void TForm1::buildVideoControls() {
    // The left column: the folder tree's area over the video panel, which moves here from the
    // playlist side. The playlist side is Panel3.
    Panel3 = Splitter2->parentWidget();
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* column =
        Panel1->layout() ? static_cast<QVBoxLayout*>(Panel1->layout()) : new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    UpSplitter2 = new QSplitter(Qt::Vertical, Panel1);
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
    Panel2->installEventFilter(new VideoPanelEvents(this));
    Panel2->setMouseTracking(true);  // a DVD menu follows the mouse without a button pressed

    // The items come from the menu table; here they get what their plain handlers do not.
    connect(VideoMode1, &QAction::triggered, this, &TForm1::applyVideoMode);
    static constexpr std::array<const char*, 10> kSizes = {
        "MiniSize11", "N03X21", "N03X22", "N03X23",  "N03X24",
        "N03X25",     "N03X26", "N03X27", "Window3", "Window4"};
    for (int i = 0; i < static_cast<int>(kSizes.size()); ++i) {
        connect(menuItem(S(kSizes[static_cast<size_t>(i)])), &QAction::triggered, this,
                [this, i] { applySizePreset(i); });
    }
    for (QAction* a : {SourceAspectRatio1, DisplayAspectRatio1, N13343TV1, N1781169HDTV1,
                       N1851WideScreen1, N2351CinemaScope1})
        connect(a, &QAction::triggered, this, &TForm1::refitVideo);
    // The "Show" switches, the layouts and Video Mode rearrange the window: it paints anew after
    // each, however the item was reached (menu, key, remote command).
    static constexpr std::array<const char*, 13> kRearranging = {
        "oolbar1", "StatusBar1", "Border2", "Explorer2", "Playlist1", "Controls1", "Single2",
        "LDual2",  "RDual2",     "Left2",   "Right2",    "VDual2",    "VideoMode1"};
    for (const char* name : kRearranging) {
        connect(menuItem(S(name)), &QAction::triggered, this, &TForm1::repaintAfterRearranging,
                Qt::QueuedConnection);
    }
    PopupMenu1FixedItems = static_cast<int>(PopupMenu1->actions().size());
}

void TForm1::ImageAdjustment2Click() {
    if (!Form4) return;
    Form4->show();
    Form4->move(geometry().center() - Form4->rect().center());
}

// --- Layouts ---

namespace {
// Puts the left column on one side of the playlist, with or without the video panel.
void arrangeColumn(TForm1* f, bool right, bool withVideo) {
    f->Panel1->show();
    f->Splitter1->insertWidget(right ? 1 : 0, f->Panel1);
    f->TreeArea->show();
    f->Panel2->setVisible(withVideo);
    f->Panel3->show();
    f->playlistView().ListView1->show();
    if (withVideo) {
        const int total = std::max(f->UpSplitter2->height(), kTPanelHeight + 1);
        f->UpSplitter2->setSizes({total - kTPanelHeight, kTPanelHeight});
    }
}
}  // namespace

void TForm1::applyLayout(int layout) {
    chosenLayout = layout;
    const bool tLayout = layout == 3 || layout == 4;
    if (tLayout && videoWindowMode == 2 && Form13 && Form13->isVisible()) Form13->close();
    if (tLayout && Form36 && Form36->isVisible()) Form36->close();
    switch (layout) {
        case 0:
            Panel1->hide();
            Panel3->show();
            playlistView().ListView1->show();
            break;
        case 1:
            arrangeColumn(this, false, false);
            break;
        case 2:
            arrangeColumn(this, true, false);
            break;
        case 3:
            arrangeColumn(this, true, true);
            break;
        case 4:
            arrangeColumn(this, false, true);
            break;
        default:
            break;
    }
}

void TForm1::Single2Click() {
    applyLayout(0);
}
void TForm1::LDual2Click() {
    applyLayout(1);
}
void TForm1::RDual2Click() {
    applyLayout(2);
}
void TForm1::Right2Click() {
    applyLayout(3);
}
void TForm1::Left2Click() {
    applyLayout(4);
}

void TForm1::VDual2Click() {
    if (!Form13) return;
    connect(Form13, &TForm13::closed, this, &TForm1::FreeVideoWindowClosed, Qt::UniqueConnection);
    Fullscreen3->setEnabled(false);
    VideoMode1->setEnabled(false);
    videoWindowMode = 2;
    Form13->show();
    if (transport().player() && transport().player()->GetState() != 0) moveVideoTo(Form13);
    // One pixel wider and back: the picture follows the window's size.
    Form13->resize(Form13->width() + 1, Form13->height());
    Form13->resize(Form13->width() - 1, Form13->height());
    if (chosenLayout == 2 || chosenLayout == 3) arrangeColumn(this, true, false);
    if (chosenLayout == 1 || chosenLayout == 4) arrangeColumn(this, false, false);
}

void TForm1::FreeVideoWindowClosed() {
    if (Fullscreen3) Fullscreen3->setEnabled(true);
    if (VideoMode1) VideoMode1->setEnabled(true);
    videoWindowMode = 0;
    // The video goes back to the panel, and the T layouts get their panel back.
    if (chosenLayout == 3 || chosenLayout == 4) applyLayout(chosenLayout);
    moveVideoTo(Panel2);
    refitVideo();
}

// --- Video Mode ---

void TForm1::VideoMode1Click() {
    VideoMode1->trigger();
}

void TForm1::applyVideoMode(bool on) {
    VideoMode1->setChecked(on);
    if (on) {
        SavedPanelHeight = Panel2->height();
        SavedPanelWidth = Panel1->width();
        Panel3->hide();
        TreeArea->hide();
        Panel1->show();
        Panel2->show();
        Layout2->menuAction()->setVisible(false);
        if (QAction* b = menuItem(QStringLiteral("ToolButton29"))) b->setVisible(false);
        Explorer2->setVisible(true);
        Playlist1->setVisible(true);
        FullSize2->setChecked(true);
        return;
    }
    // Off: the tree and video on the left of the playlist, whatever layout was chosen.
    if (Explorer2->isChecked()) Explorer2->trigger();
    if (Playlist1->isChecked()) Playlist1->trigger();
    arrangeColumn(this, false, true);
    if (centralWidget()->height() >= 280) {
        UpSplitter2->setSizes(
            {std::max(UpSplitter2->height() - SavedPanelHeight, 0), SavedPanelHeight});
    } else {
        resize(width(), height() + 280 - centralWidget()->height());
    }
    Splitter1->setSizes({SavedPanelWidth, std::max(Splitter1->width() - SavedPanelWidth, 0)});
    Layout2->menuAction()->setVisible(true);
    if (QAction* b = menuItem(QStringLiteral("ToolButton29"))) b->setVisible(true);
    Explorer2->setVisible(false);
    Playlist1->setVisible(false);
    FullSize2->setChecked(false);
}

// --- "Show" switches ---

void TForm1::Explorer2Click() {
    if (Explorer2->isChecked()) {
        dockInto(Form36, TreeArea);
        return;
    }
    // Back home the tree stays hidden while Video Mode gives the window to the video, however the
    // floating window was closed (this item, its close button, a layout).
    UpSplitter2->insertWidget(0, TreeArea);
    TreeArea->setVisible(!VideoMode1->isChecked());
    if (Form36) Form36->close();
}

void TForm1::Playlist1Click() {
    if (Playlist1->isChecked()) {
        dockInto(Form37, Panel3);
        return;
    }
    Splitter1->addWidget(Panel3);
    Panel3->setVisible(!VideoMode1->isChecked());
    if (Form37) Form37->close();
}

void TForm1::Controls1Click() {
    // The control panel grows by the toolbar's row when it shows and shrinks by it when it hides,
    // so that no empty band stays where the buttons were.
    const bool shown = Controls1->isChecked();
    if (ToolBar1->isHidden() != shown) return;
    ToolBar1->setVisible(shown);
    const int seekRow = ToolBar1->y();  // the toolbar's row lies under the seek bar's
    if (seekRow > 0) Panel4->setFixedHeight(shown ? seekRow + ToolBar1->height() : seekRow);
}

void TForm1::repaintAfterRearranging() {
    // The video panel is a native window, and so are the widgets around it: when a command moves
    // or hides them, parts of the window could keep what they showed before (two rows of buttons,
    // pieces of columns) until the next resize. The whole window paints anew once the new
    // arrangement is in place.
    if (!isVisible()) return;
    update();
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->internalWinId() && w->isVisible()) w->update();
    }
}

void TForm1::Border2Click() {
    kvl::changeWindowFlag(this, Qt::FramelessWindowHint, !Border2->isChecked());
    menus().applyMinimumSize();
}

// --- On top, small panel, hide ---

void TForm1::Allways1Click() {
    Allways1->setChecked(true);
    AlwaysonTop2->setChecked(true);
    kvl::changeWindowFlag(this, Qt::WindowStaysOnTopHint, true);
}

void TForm1::Whileplaying2Click() {
    Whileplaying2->setChecked(true);
    AlwaysonTop2->setChecked(false);
    kvl::changeWindowFlag(this, Qt::WindowStaysOnTopHint, transport().player() != nullptr);
}

void TForm1::Never2Click() {
    Never2->setChecked(true);
    AlwaysonTop2->setChecked(false);
    kvl::changeWindowFlag(this, Qt::WindowStaysOnTopHint, false);
}

void TForm1::SmallPanel1Click() {
    if (!Form32) return;
    hide();
    Form32->show();
}

void TForm1::Hide3Click() {
    // Without a tray host there is no icon to come back by: the window is minimised instead.
    if (tray().TrayIcon1) tray().TrayIcon1->show();
    if (tray().trayIconReachable())
        hide();
    else
        showMinimized();
}

// --- Window size presets ---

void TForm1::applySizePreset(int preset) {
    const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    // The frame with the window manager's decorations stays inside the work area.
    const kvl::PlacedWindow placed = kvl::placeSizePreset(
        static_cast<kvl::SizePreset>(preset), frameGeometry(), size(), minimumSize(), work);
    resize(placed.inner);
    move(placed.frameTopLeft);
    if (preset >= static_cast<int>(kvl::SizePreset::Grow)) repaint();
}

// --- Zoom and pan ---

namespace {
// One "Video Frame" command: nothing without a player; otherwise the value moves by the step (a
// step of 0 resets it) and the picture is fitted again.
void videoFrameStep(TForm1* f,
                    std::initializer_list<std::pair<int kvl::VideoPlacement::*, int>> steps) {
    if (!f->transport().player()) return;
    kvl::VideoPlacement& placement = f->videoPlacement();
    for (const auto& [value, step] : steps)
        placement.*value = step == 0 ? 0 : placement.*value + step;
    f->refitVideo();
}
constexpr int kvl::VideoPlacement::*kShrink = &kvl::VideoPlacement::shrink;
constexpr int kvl::VideoPlacement::*kOffsetX = &kvl::VideoPlacement::offsetX;
constexpr int kvl::VideoPlacement::*kOffsetY = &kvl::VideoPlacement::offsetY;
}  // namespace

void TForm1::NormalSize2Click() {
    videoFrameStep(this, {{kShrink, 0}});
}
void TForm1::IncreaseSize2Click() {
    videoFrameStep(this, {{kShrink, -5}});
}
void TForm1::DecreaseSize2Click() {
    videoFrameStep(this, {{kShrink, 5}});
}
void TForm1::MoveRight3Click() {
    videoFrameStep(this, {{kOffsetX, -5}});
}
void TForm1::MoveLeft2Click() {
    videoFrameStep(this, {{kOffsetX, 5}});
}
void TForm1::MoveUp2Click() {
    videoFrameStep(this, {{kOffsetY, 5}});
}
void TForm1::MoveDown2Click() {
    videoFrameStep(this, {{kOffsetY, -5}});
}
void TForm1::MoveCenter1Click() {
    videoFrameStep(this, {{kOffsetX, 0}, {kOffsetY, 0}});
}

QWidget* TForm1::videoHost() const {
    if (FullscreenActive && Form8 && Form8->isVisible()) return Form8;
    if (videoWindowMode == 2 && Form13 && Form13->isVisible()) return Form13;
    return Panel2;
}

namespace {
// The placement takes the full-screen state and the "Aspect Ratio" choice of the View menu.
kvl::VideoPlacement& placementChoices(TForm1* f) {
    kvl::VideoPlacement& placement = f->videoPlacement();
    placement.fullscreenHost = f->FullscreenActive ? Form8 : nullptr;
    const std::pair<QAction*, kvl::video::Aspect> choices[] = {
        {f->DisplayAspectRatio1, kvl::video::Aspect::Display},
        {f->N13343TV1, kvl::video::Aspect::Tv4x3},
        {f->N1781169HDTV1, kvl::video::Aspect::Hdtv16x9},
        {f->N1851WideScreen1, kvl::video::Aspect::WideScreen},
        {f->N2351CinemaScope1, kvl::video::Aspect::CinemaScope}};
    placement.aspect = kvl::video::Aspect::Source;
    for (const auto& [item, value] : choices) {
        if (item && item->isChecked()) placement.aspect = value;
    }
    return placement;
}
}  // namespace

void TForm1::refitVideo() {
    if (!transport().player()) return;
    kvl::VideoPlacement& placement = placementChoices(this);
    QWidget* host = videoHost();
    if (placement.host() != host) {
        placement.attach(host);
    } else {
        placement.refit();
    }
}

void TForm1::moveVideoTo(QWidget* host) {
    Playercore* player = transport().player();
    if (!player || !host || player->GetState() == 0) return;
    // A paused video stays paused in its new window; only a running one runs on.
    const bool running = player->GetState() == 2;
    if (running) player->Pause();
    videoPlacement().attach(host);
    if (running) player->Play(QString());
}

// --- Video panel ---

void TForm1::Panel2CanResize() {
    // The cover needs room: a panel under 130 x 110 hides it. A running visualisation owns the
    // panel, and the cover stays as the visualisation left it.
    if (!Image1) return;
    const bool roomy = Panel2->width() >= 130 && Panel2->height() >= 110;
    if (!roomy)
        Image1->hide();
    else if (!menus().Visualization)
        Image1->show();
}

void TForm1::Panel2DblClick() {
    Fullscreen1Click();
}

void TForm1::Fullscreen1Click() {
    if (Fullscreen3) Fullscreen3->trigger();
}

namespace {

// A caption shows "&" only when it is doubled; the real text stays in the item's data.
QString menuCaption(const QString& text) {
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Appends one item per audio and subtitle stream of the engine; each carries its kind and number.
// A kind with a single stream offers no choice and gets no item.
void appendStreamItems(TForm1* form, QMenu* menu, const Playercore& player) {
    if (!menu) return;
    const QList<kvl::MediaStream> streams = player.streams();
    std::array<int, 2> perKind{};
    for (const kvl::MediaStream& s : streams) ++perKind[static_cast<size_t>(s.kind)];
    for (const kvl::MediaStream& s : streams) {
        if (perKind[static_cast<size_t>(s.kind)] < 2) continue;
        QAction* item = menu->addAction(menuCaption(s.name));
        item->setObjectName(QStringLiteral("StreamItem"));
        item->setData(QVariantList{static_cast<int>(s.kind), s.number, s.name});
        QObject::connect(item, &QAction::triggered, form,
                         [form, item] { form->StreamMenuItemClick(item); });
    }
}

}  // namespace

void TForm1::PopupMenu1Popup() {
    const QList<QAction*> items = PopupMenu1->actions();
    for (int i = PopupMenu1FixedItems; i < items.size(); ++i) {
        PopupMenu1->removeAction(items[i]);
        items[i]->deleteLater();
    }
    FullSize2->setChecked(VideoMode1->isChecked());
    if (Playercore* player = transport().player()) appendStreamItems(this, PopupMenu1, *player);
}

void TForm1::fillFullscreenStreamItems(QMenu* menu) {
    if (Playercore* player = transport().player()) appendStreamItems(this, menu, *player);
}

void TForm1::FilterMenuItemClick(QAction* item) {
    Playercore* player = transport().player();
    if (!player || !item) return;
    const QString name = item->data().toString();
    QDialog* dialog =
        kvl::makePropertyDialog(this, name, player->Graph->properties(name),
                                [player, name](const QString& property, const QVariant& value) {
                                    return player->Graph->setProperty(name, property, value);
                                });
    if (!dialog) {
        player->LastResult = -1;
        if (Form39) Form39->addLine(options().message(15));
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TForm1::StreamMenuItemClick(QAction* item) {
    Playercore* player = transport().player();
    if (!player || !item) return;
    const QVariantList data = item->data().toList();
    if (data.size() >= 2) player->SelectStream(data[0].toInt(), data[1].toInt());
}

// --- The video engine's item ---

namespace {

void clickMenuItem(QAction* item) {
    if (item && item->isEnabled()) item->trigger();
}

// The Filters menu lists the elements of the running pipeline.
void fillFiltersMenu(TForm1* form, const Playercore& player) {
    form->Filters->clear();
    for (const QString& name : player.filterNames()) {
        QAction* item = form->Filters->addAction(menuCaption(name));
        item->setData(name);
        QObject::connect(item, &QAction::triggered, form,
                         [form, item] { form->FilterMenuItemClick(item); });
    }
}

}  // namespace

void TForm1::followVideoEngine() {
    kvl::Transport& t = transport();
    videoPlacement_ = new kvl::VideoPlacement(this);
    connect(&t, &kvl::Transport::playerChanged, this, [this](Playercore* player) {
        videoPlacement().setPlayer(player);
        if (!player) ToolButton32->setVisible(false);
    });
    connect(&t, &kvl::Transport::videoOpening, this, [this](bool isVideo) {
        const kvl::Options& settings = options();
        if (isVideo) {
            if (settings.fullSizeOnPlay() && !VideoMode1->isChecked()) VideoMode1Click();
            clickMenuItem(NoVisualization1);
        }
        transport().setVideoWindowHandle(videoPlacement().prepare(videoHost()));
    });
    connect(&t, &kvl::Transport::itemStarted, this, [this] {
        if (!transport().player()) return;
        const kvl::Options& settings = options();
        if (Whileplaying2->isChecked()) {
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
            show();
        }
        if (settings.fullscreenOnPlay()) clickMenuItem(Fullscreen3);
        if (settings.centreOnPlay()) {
            const QRect area = screen() ? screen()->geometry() : QRect(0, 0, 1280, 1024);
            move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
        }
    });
    connect(&t, &kvl::Transport::videoOpened, this, [this] {
        Playercore* player = transport().player();
        if (!player) return;
        // The picture goes to whichever window hosts the video now.
        if (player->hasVideo()) {
            placementChoices(this).attach(videoHost());
        } else {
            videoPlacement().hide();
        }
        if (Form4) Form4->Button1Click();
        if (options().showFilters()) {
            fillFiltersMenu(this, *player);
            ToolButton32->setVisible(true);
        }
    });
    connect(&t, &kvl::Transport::renderFailed, this,
            [this](const QString& path, const QString& reason) {
                videoPlacement().hide();
                kvl::reportRenderFailure(path, reason);
            });
}
