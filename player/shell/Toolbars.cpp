// The main window's two toolbars and its control panel: the control toolbar (`ToolBar1`) with
// the transport and volume buttons in the control panel (`Panel4`) under the seek bar's place,
// the time and a small picture; the playlist toolbar (`ToolBar2`) at the top with the playlist and
// tool buttons, the playlist switcher and the playlist counts; the panel's layout for the
// window's width and the smallest size the window takes.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "player/playback/SeekBar.h"
#include "player/shell/Commands.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenuRules.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/SeekArea.h"
#include "player/shell/VideoArea.h"
#include "player/shell/VolumeArea.h"

using kvl::shell::MenusArea;

namespace {

struct Button {
    const char* name;
    const char* hint;
    bool visible;
};

// The control toolbar, left to right. The volume buttons' clicks and holds are wired with the
// volume controls.
constexpr std::array<Button, 7> kControlButtons = {{
    {"ToolButton1", "Previous", true},
    {"ToolButton5", "Next", true},
    {"ToolButton4", "Stop", true},
    {"ToolButton3", "Pause", true},
    {"ToolButton20", "Volume Down", true},
    {"ToolButton21", "Volume Up", true},
    {"ToolButton6", "Mute", true},
}};

// The playlist toolbar, left to right; the hidden ones are shown by the toolbar customisation.
constexpr std::array<Button, 22> kPlaylistButtons = {{
    {"ToolButton7", "New Playlist", true},      {"ToolButton8", "Delete Playlist", true},
    {"ToolButton9", "Rename Playlist", true},   {"ToolButton10", "Open Files(s)", false},
    {"ToolButton15", "Add Files", false},       {"ToolButton12", "Add Folder", false},
    {"ToolButton16", "Equalizer", true},        {"ToolButton17", "Timer", true},
    {"ToolButton18", "Snapshot", false},        {"ToolButton13", "Queue", true},
    {"ToolButton11", "Advanced Search", true},  {"ToolButton25", "Playlist Editor", true},
    {"ToolButton14", "Hide to tray", true},     {"ToolButton24", "Switcher", false},
    {"ToolButton19", "Bookmarks", false},       {"ToolButton22", "Organize Favorites", false},
    {"ToolButton23", "Rescan Tags", false},     {"ToolButton34", "Repeat A-B", false},
    {"ToolButton35", "Randomize", false},       {"ToolButton36", "Image Adjustment", false},
    {"ToolButton37", "Audio Converter", false}, {"ToolButton38", "Video Converter", false},
}};

constexpr int kSeekRowHeight = 18;
constexpr int kToolbarRowHeight = 28;
constexpr int kSeekBarLeft = 20;

// The control panel places its parts itself whenever its width changes.
class ControlPanelResize : public QObject {
public:
    ControlPanelResize(QWidget* form, kvl::shell::MenusArea* menus) : QObject(form), menus_(menus) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) menus_->Panel4Resize();
        return false;
    }

private:
    kvl::shell::MenusArea* menus_;
};

QAction* addButton(kvl::menus::Commands& commands, QToolBar* bar, const Button& b) {
    QAction* a = bar->addAction(QString::fromLatin1(b.hint));
    a->setObjectName(QString::fromLatin1(b.name));
    a->setToolTip(QString::fromLatin1(b.hint));
    a->setVisible(b.visible);
    commands.add(a);
    return a;
}

}  // namespace

void MenusArea::buildToolbars() {
    // The control panel at the bottom of the window, over the status panel.
    form_.Panel4 = new QWidget(form_.centralWidget());
    form_.Panel4->setObjectName(QStringLiteral("Panel4"));
    form_.Panel4->setFixedHeight(kSeekRowHeight + kToolbarRowHeight);
    form_.Panel4->setAutoFillBackground(true);
    form_.centralWidget()->layout()->addWidget(form_.Panel4);
    // The seek bar, the time and the forward picture.
    form_.seek().makeControls(form_.Panel4);
    form_.ToolBar1 = new QToolBar(form_.Panel4);
    form_.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    form_.ToolBar1->setMovable(false);
    form_.ToolBar1->setIconSize(QSize(16, 16));
    auto* indent = new QWidget(form_.ToolBar1);
    indent->setObjectName(QStringLiteral("ToolBar1Indent"));
    form_.ToolBar1->addWidget(indent);
    for (const Button& b : kControlButtons) addButton(*commands_, form_.ToolBar1, b);
    form_.ToolBar1->addWidget(form_.volume().Label5);
    form_.Panel4->installEventFilter(new ControlPanelResize(&form_, this));

    // The playlist toolbar under the menu bar.
    form_.ToolBar2 = new QToolBar(&form_);
    form_.ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    form_.ToolBar2->setMovable(false);
    form_.ToolBar2->setFloatable(false);
    form_.ToolBar2->setIconSize(QSize(16, 16));
    form_.ToolBar2->setContextMenuPolicy(Qt::PreventContextMenu);
    form_.addToolBar(Qt::TopToolBarArea, form_.ToolBar2);
    for (const Button& b : kPlaylistButtons) addButton(*commands_, form_.ToolBar2, b);
    form_.PopupMenu10 = new QMenu(&form_);
    form_.PopupMenu10->setObjectName(QStringLiteral("PopupMenu10"));
    QAction* switcher = commands_->item(QStringLiteral("ToolButton24"));
    switcher->setMenu(form_.PopupMenu10);
    if (auto* button = qobject_cast<QToolButton*>(form_.ToolBar2->widgetForAction(switcher)))
        button->setPopupMode(QToolButton::InstantPopup);
    auto* stretch = new QWidget(form_.ToolBar2);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    form_.ToolBar2->addWidget(stretch);
    for (const char* name : {"Label2", "Label3", "Label4"}) {
        auto* label = new QLabel(form_.ToolBar2);
        label->setObjectName(QString::fromLatin1(name));
        label->setContentsMargins(4, 0, 4, 0);
        form_.ToolBar2->addWidget(label);
    }

    const std::pair<const char*, QAction**> kept[] = {
        {"ToolButton1", &ToolButton1},         {"ToolButton5", &ToolButton5},
        {"ToolButton4", &ToolButton4},         {"ToolButton3", &form_.ToolButton3},
        {"ToolButton21", &form_.ToolButton21}, {"ToolButton6", &form_.ToolButton6},
    };
    for (const auto& [name, button] : kept) *button = commands_->item(QLatin1String(name));
    bindToolbarCommands();

    buildBarMenus();
    applyMinimumSize();
}

void MenusArea::bindToolbarCommands() {
    const std::pair<const char*, kvl::menus::Commands::Handler> handlers[] = {
        // The playlist toolbar's buttons that the other groups do not bind run the menu items of
        // their commands (the control toolbar's buttons are the transport commands').
        {"ToolButton7", [this] { commands_->run(QStringLiteral("NewPlaylist6")); }},
        {"ToolButton8", [this] { commands_->run(QStringLiteral("DeletePlaylist2")); }},
        {"ToolButton9", [this] { commands_->run(QStringLiteral("RenamePlaylist3")); }},
        {"ToolButton16", [this] { Equalizer2Click(); }},
        {"ToolButton17", [this] { imer2Click(); }},
        {"ToolButton18", [this] { commands_->run(QStringLiteral("Snapshot1")); }},
        {"ToolButton13", [this] { Queue2Click(); }},
        {"ToolButton14", [this] { commands_->run(QStringLiteral("Hide3")); }},
        {"ToolButton23", [this] { commands_->run(QStringLiteral("RescanTags2")); }},
        {"ToolButton35", [this] { commands_->run(QStringLiteral("Randomize2")); }},
        {"ToolButton36", [this] { commands_->run(QStringLiteral("ImageAdjustment2")); }},
    };
    for (const auto& [name, handler] : handlers) commands_->bind(QLatin1String(name), handler);
}

QList<QAction*> MenusArea::playlistToolbarButtons() const {
    QList<QAction*> buttons;
    for (const Button& b : kPlaylistButtons)
        buttons.append(commands_->item(QString::fromLatin1(b.name)));
    return buttons;
}

void MenusArea::Panel4Resize() {
    const int w = form_.Panel4->width();
    const kvl::menus::ControlPanelLayout l = kvl::menus::controlPanelLayout(w);
    kvl::shell::SeekArea& seek = form_.seek();
    seek.Panel5->setGeometry(kSeekBarLeft, 3, std::max(l.seekBarWidth, 0), kSeekRowHeight - 6);
    seek.Label1->setGeometry(l.timeLabelLeft, 0, l.pictureLeft - l.timeLabelLeft, kSeekRowHeight);
    seek.Image2->setGeometry(l.pictureLeft, 3, 12, 12);
    form_.ToolBar1->setGeometry(0, kSeekRowHeight, w, kToolbarRowHeight);
    if (auto* indent = form_.ToolBar1->findChild<QWidget*>(QStringLiteral("ToolBar1Indent")))
        indent->setFixedWidth(std::max(l.toolbarIndent, 0));
}

bool MenusArea::FormCanResize(int newWidth, int newHeight) const {
    return kvl::menus::canResize(newWidth, newHeight,
                                 !form_.windowFlags().testFlag(Qt::FramelessWindowHint));
}

void MenusArea::applyMinimumSize() {
    // The window manager enforces the smallest size: a bordered window keeps 550 x 98.
    if (form_.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        form_.setMinimumSize(0, 0);
    } else {
        form_.setMinimumSize(kvl::menus::kMinimumWidth, kvl::menus::kMinimumHeight);
    }
}
