// The main window's two toolbars and its control panel: the control toolbar (`ToolBar1`) with
// the transport and volume buttons in the control panel (`Panel4`) under the seek bar's place,
// the time and a small picture; the playlist toolbar (`ToolBar2`) at the top with the playlist and
// tool buttons, the playlist switcher and the playlist counts; the panel's layout for the
// window's width and the smallest size the window takes.
#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "player/playback/SeekBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenuRules.h"

namespace {

struct Button {
    const char* name;
    const char* hint;
    QAction* TForm1::*member;
    void (TForm1::*handler)();
    bool visible;
};

// The control toolbar, left to right. The volume buttons' clicks and holds are wired with the
// volume controls.
constexpr std::array<Button, 7> kControlButtons = {{
    {"ToolButton1", "Previous", &TForm1::ToolButton1, &TForm1::Previous3Click, true},
    {"ToolButton5", "Next", &TForm1::ToolButton5, &TForm1::Next3Click, true},
    {"ToolButton4", "Stop", &TForm1::ToolButton4, &TForm1::Stop3Click, true},
    {"ToolButton3", "Pause", &TForm1::ToolButton3, &TForm1::ToolButton3Click, true},
    {"ToolButton20", "Volume Down", &TForm1::ToolButton20, nullptr, true},
    {"ToolButton21", "Volume Up", &TForm1::ToolButton21, nullptr, true},
    {"ToolButton6", "Mute", &TForm1::ToolButton6, &TForm1::Mute2Click, true},
}};

// The playlist toolbar, left to right; the hidden ones are shown by the toolbar customisation.
constexpr std::array<Button, 22> kPlaylistButtons = {{
    {"ToolButton7", "New Playlist", nullptr, &TForm1::NewPlaylist6Click, true},
    {"ToolButton8", "Delete Playlist", nullptr, &TForm1::DeletePlaylist2Click, true},
    {"ToolButton9", "Rename Playlist", nullptr, &TForm1::RenamePlaylist3Click, true},
    {"ToolButton10", "Open Files(s)", nullptr, &TForm1::OpenFiles1Click, false},
    {"ToolButton15", "Add Files", nullptr, &TForm1::AddFiles4Click, false},
    {"ToolButton12", "Add Folder", nullptr, &TForm1::AddFolder3Click, false},
    {"ToolButton16", "Equalizer", nullptr, &TForm1::Equalizer2Click, true},
    {"ToolButton17", "Timer", nullptr, &TForm1::imer2Click, true},
    {"ToolButton18", "Snapshot", nullptr, &TForm1::Snapshot1Click, false},
    {"ToolButton13", "Queue", nullptr, &TForm1::Queue2Click, true},
    {"ToolButton11", "Advanced Search", nullptr, &TForm1::AdvancedSearch1Click, true},
    {"ToolButton25", "Playlist Editor", nullptr, &TForm1::PlaylistEditor2Click, true},
    {"ToolButton14", "Hide to tray", nullptr, &TForm1::Hide3Click, true},
    {"ToolButton24", "Switcher", nullptr, nullptr, false},
    {"ToolButton19", "Bookmarks", nullptr, &TForm1::Bookmarks2Click, false},
    {"ToolButton22", "Organize Favorites", nullptr, &TForm1::OrganizeFavorites2Click, false},
    {"ToolButton23", "Rescan Tags", nullptr, &TForm1::RescanTags2Click, false},
    {"ToolButton34", "Repeat A-B", nullptr, &TForm1::RepeatAB2Click, false},
    {"ToolButton35", "Randomize", nullptr, &TForm1::Randomize2Click, false},
    {"ToolButton36", "Image Adjustment", nullptr, &TForm1::ImageAdjustment2Click, false},
    {"ToolButton37", "Audio Converter", nullptr, &TForm1::AudioConverter2Click, false},
    {"ToolButton38", "Video Converter", nullptr, &TForm1::VideoConverter2Click, false},
}};

constexpr int kSeekRowHeight = 18;
constexpr int kToolbarRowHeight = 28;
constexpr int kSeekBarLeft = 20;
// From the time label's place to the picture's.
constexpr int kTimeWidth = 48;

// The control panel places its parts itself whenever its width changes.
class ControlPanelResize : public QObject {
public:
    explicit ControlPanelResize(TForm1* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) form_->Panel4Resize();
        return false;
    }

private:
    TForm1* form_;
};

QAction* addButton(TForm1* form, QToolBar* bar, const Button& b) {
    QAction* a = bar->addAction(QString::fromLatin1(b.hint));
    a->setObjectName(QString::fromLatin1(b.name));
    a->setToolTip(QString::fromLatin1(b.hint));
    a->setVisible(b.visible);
    if (b.member) form->*b.member = a;
    if (b.handler) QObject::connect(a, &QAction::triggered, form, b.handler);
    return a;
}

}  // namespace

void TForm1::buildToolbars() {
    // The control panel at the bottom of the window, over the status panel.
    Panel4 = new QWidget(centralWidget());
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(kSeekRowHeight + kToolbarRowHeight);
    Panel4->setAutoFillBackground(true);
    centralWidget()->layout()->addWidget(Panel4);
    // The seek bar with its fill and thumb (the main window's own: clHotLight fill).
    Panel5 = new SeekBar(Panel4, QStringLiteral("Panel5"), QStringLiteral("Panel6"),
                         QStringLiteral("Button2"), 2, QColor(0x00, 0x66, 0xcc));
    Label1 = new QLabel(QStringLiteral("00:00:00"), Panel4);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The time fits between its place and the picture's: a smaller font where it would not.
    QFont timeFont = Label1->font();
    while (QFontMetrics(timeFont).horizontalAdvance(QStringLiteral("00:00:00")) > kTimeWidth &&
           timeFont.pointSizeF() > 6) {
        timeFont.setPointSizeF(timeFont.pointSizeF() - 0.5);
    }
    Label1->setFont(timeFont);
    Image2 = new QLabel(Panel4);
    Image2->setObjectName(QStringLiteral("Image2"));
    ToolBar1 = new QToolBar(Panel4);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    auto* indent = new QWidget(ToolBar1);
    indent->setObjectName(QStringLiteral("ToolBar1Indent"));
    ToolBar1->addWidget(indent);
    for (const Button& b : kControlButtons) addButton(this, ToolBar1, b);
    ToolBar1->addWidget(Label5);
    Panel4->installEventFilter(new ControlPanelResize(this));

    // The playlist toolbar under the menu bar.
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar2);
    for (const Button& b : kPlaylistButtons) addButton(this, ToolBar2, b);
    PopupMenu10 = new QMenu(this);
    PopupMenu10->setObjectName(QStringLiteral("PopupMenu10"));
    QAction* switcher = findChild<QAction*>(QStringLiteral("ToolButton24"));
    switcher->setMenu(PopupMenu10);
    if (auto* button = qobject_cast<QToolButton*>(ToolBar2->widgetForAction(switcher)))
        button->setPopupMode(QToolButton::InstantPopup);
    auto* stretch = new QWidget(ToolBar2);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar2->addWidget(stretch);
    for (const char* name : {"Label2", "Label3", "Label4"}) {
        auto* label = new QLabel(ToolBar2);
        label->setObjectName(QString::fromLatin1(name));
        label->setContentsMargins(4, 0, 4, 0);
        ToolBar2->addWidget(label);
    }
    Label2 = ToolBar2->findChild<QLabel*>(QStringLiteral("Label2"));
    Label3 = ToolBar2->findChild<QLabel*>(QStringLiteral("Label3"));
    Label4 = ToolBar2->findChild<QLabel*>(QStringLiteral("Label4"));

    buildBarMenus();
    applyMinimumSize();
}

QList<QAction*> TForm1::playlistToolbarButtons() const {
    QList<QAction*> buttons;
    for (const Button& b : kPlaylistButtons)
        buttons.append(ToolBar2->findChild<QAction*>(QString::fromLatin1(b.name)));
    return buttons;
}

void TForm1::Panel4Resize() {
    const int w = Panel4->width();
    const kvl::menus::ControlPanelLayout l = kvl::menus::controlPanelLayout(w);
    Panel5->setGeometry(kSeekBarLeft, 3, std::max(l.seekBarWidth, 0), kSeekRowHeight - 6);
    Label1->setGeometry(l.timeLabelLeft, 0, l.pictureLeft - l.timeLabelLeft, kSeekRowHeight);
    Image2->setGeometry(l.pictureLeft, 3, 12, 12);
    ToolBar1->setGeometry(0, kSeekRowHeight, w, kToolbarRowHeight);
    if (auto* indent = ToolBar1->findChild<QWidget*>(QStringLiteral("ToolBar1Indent")))
        indent->setFixedWidth(std::max(l.toolbarIndent, 0));
}

bool TForm1::FormCanResize(int newWidth, int newHeight) const {
    return kvl::menus::canResize(newWidth, newHeight,
                                 !windowFlags().testFlag(Qt::FramelessWindowHint));
}

void TForm1::applyMinimumSize() {
    // The window manager enforces the smallest size: a bordered window keeps 550 x 98.
    if (windowFlags().testFlag(Qt::FramelessWindowHint)) {
        setMinimumSize(0, 0);
    } else {
        setMinimumSize(kvl::menus::kMinimumWidth, kvl::menus::kMinimumHeight);
    }
}
