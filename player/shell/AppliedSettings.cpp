// The settings the main window applies to itself. The settings window only edits the options
// store; the main window follows the store's changed signal, so that a setting changed there, by a
// remote command or at start-up shows at once. The colours and the fonts are applied when the
// window is made as well, as the window shows them from the start; the rest changes the window
// only when its setting changes, as the settings' own handlers did. The status and seek areas
// apply their own settings.
#include <QApplication>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

#include "player/core/Options.h"
#include "player/core/SettingsConversions.h"
#include "player/playlists/PlaylistView.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/settings/Settings.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/SeekArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"
#include "player/shell/WidgetColours.h"

namespace rules = kvl::settings;
using kvl::OptionId;
using kvl::shell::setBackground;
using kvl::shell::setTextColour;

namespace {

QColor colourOf(qint32 value) {
    return rules::colourFromValue(value);
}

// A skin is a style sheet for the whole application.
bool skinned() {
    return !qApp->styleSheet().isEmpty();
}

}  // namespace

void TForm1::followSettings() {
    connect(&options(), &kvl::Options::changed, this, &TForm1::applySetting);
    applyToolWindow();
    AutosavePlaylists = options().autosavePlaylists();
    applyColours();
}

// The colours stored as system colours follow the application's palette, which a skin sets: they
// are worked out again when it changes.
void TForm1::applyColours() {
    for (OptionId id :
         {OptionId::playlistBackground, OptionId::explorerBackground,
          OptionId::controlBarStartColour, OptionId::splitterColour, OptionId::selectionColour}) {
        applySetting(id);
    }
    status().applyLook();
    seek().applyLook();
    applyFonts();
}

// Parts of the window that are not built yet (the folder tree) are found by name, so that they take
// their look once they exist.
void TForm1::applySetting(OptionId id) {
    const kvl::Options& o = options();
    switch (id) {
        case OptionId::transparency:
            setWindowOpacity(rules::mainWindowAlpha(o.transparency()) / 255.0);
            break;
        case OptionId::toolWindow:
            applyToolWindow();
            break;
        case OptionId::thinSplitters: {
            const int width = o.thinSplitters() ? 2 : 7;
            Splitter1->setHandleWidth(width);
            Splitter2->setHandleWidth(width);
            break;
        }
        case OptionId::emulateWinamp:
            applyCaption();
            break;
        case OptionId::playlistBackground:
            setBackground(video().Panel3, colourOf(o.playlistBackground()));
            applyPlaylistLook();
            break;
        case OptionId::explorerBackground:
            applyTreeLook();
            break;
        case OptionId::controlBarStartColour:
            setBackground(Panel4, colourOf(o.controlBarStartColour()));
            applyToolbarColours();
            break;
        case OptionId::controlBarEndColour:
        case OptionId::controlPanelGradient:
        case OptionId::toolbarStartColour:
        case OptionId::toolbarEndColour:
            applyToolbarColours();
            break;
        case OptionId::splitterColour:
            applySplitterColour();
            break;
        case OptionId::selectionColour:
            // "Selections": the playing row's background.
            playlistView().ListModel->setPlayingColour(colourOf(o.selectionColour()));
            break;
        case OptionId::playlistFontColour:
        case OptionId::gridLines:
            applyPlaylistLook();
            break;
        case OptionId::playlistFontName:
        case OptionId::playlistFontSize:
        case OptionId::playlistFontStyle:
        case OptionId::tabFontName:
        case OptionId::tabFontSize:
        case OptionId::tabFontStyle:
        case OptionId::explorerFontName:
        case OptionId::explorerFontColour:
        case OptionId::explorerFontSize:
        case OptionId::explorerFontStyle:
            applyFonts();
            break;
        case OptionId::autosavePlaylists:
            AutosavePlaylists = o.autosavePlaylists();
            break;
        case OptionId::trayIcon:
            // The icons are the settings window's image list.
            if (auto* tray = findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
                tray && windows_.settings())
                tray->setIcon(windows_.settings()->ImageList1.value(o.trayIcon()));
            break;
        case OptionId::trayIconAlwaysShown:
            if (auto* tray = findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1")))
                tray->setVisible(o.trayIconAlwaysShown());
            break;
        // The volume level and mute ([Positions] Volume, [Options] Mute) are the transport's: it
        // follows the store for them and the window shows what it reports.
        default:
            break;
    }
}

void TForm1::applyToolWindow() {
    const bool tool = options().toolWindow();
    if (windowFlags().testFlag(Qt::Tool) == tool) return;
    // A new border re-creates the window: it hides a shown one, and would put it back by the
    // corner of its frame, while its place is that of its inner area (as options.ini keeps it), so
    // that each change moved it by the frame's size. The inner area is put back where it was, and
    // a shown window comes back at once.
    const QRect area = geometry();
    const bool visible = isVisible();
    setWindowFlag(Qt::Tool, tool);
    setGeometry(area);
    placedAt_ = area.topLeft();
    if (visible) show();
}

void TForm1::applyCaption() {
    const QString caption =
        options().emulateWinamp() ? QStringLiteral("Winamp v1.x") : QString::fromLatin1(kCaption);
    if (windowTitle() == caption) return;
    setWindowTitle(caption);
    // A second start finds the player by this caption.
    if (messageWindow_) messageWindow_->setCaption(caption);
}

void TForm1::applyPlaylistLook() {
    const kvl::Options& o = options();
    // The view's background and text colour. The grid lines are the view's own: a style sheet rule
    // for its items would take the painting of the selection and of the playing row from the
    // style, leaving the selected text on a background of the style's choosing.
    // Under a skin the skin colours the view, as it colours every other part of the window: the
    // stored colours are the desktop look's, and a text colour kept for a light background would
    // vanish on a dark skin.
    const QString sheet =
        skinned() ? QString()
                  : QStringLiteral("QTreeView#ListView1 { background-color: %1; color: %2; }")
                        .arg(colourOf(o.playlistBackground()).name(),
                             colourOf(o.playlistFontColour()).name());
    if (playlistView().ListView1->styleSheet() != sheet)
        playlistView().ListView1->setStyleSheet(sheet);
    if (auto* view = qobject_cast<PlaylistView*>(playlistView().ListView1))
        view->setGridLines(o.gridLines());
}

void TForm1::applyToolbarColours() {
    const kvl::Options& o = options();
    // Under a skin the skin colours the bars.
    if (skinned()) {
        ToolBar1->setStyleSheet(QString());
        ToolBar2->setStyleSheet(QString());
        return;
    }
    const auto gradient = [](const char* name, qint32 from, qint32 to) {
        return QStringLiteral(
                   "QToolBar#%1 { border: none; background: qlineargradient(x1:0, y1:0, x2:0, "
                   "y2:1, stop:0 %2, stop:1 %3); }")
            .arg(QLatin1String(name), colourOf(from).name(), colourOf(to).name());
    };
    if (o.controlPanelGradient()) {
        ToolBar1->setStyleSheet(
            gradient("ToolBar1", o.controlBarStartColour(), o.controlBarEndColour()));
    } else {
        ToolBar1->setStyleSheet(
            QStringLiteral("QToolBar#ToolBar1 { border: none; background: %1; }")
                .arg(colourOf(o.controlBarStartColour()).name()));
    }
    ToolBar2->setStyleSheet(gradient("ToolBar2", o.toolbarStartColour(), o.toolbarEndColour()));
}

void TForm1::applySplitterColour() {
    const QColor colour = colourOf(options().splitterColour());
    for (QSplitter* splitter : {Splitter1, Splitter2}) {
        for (int i = 0; i < splitter->count(); ++i) setBackground(splitter->handle(i), colour);
    }
}

void TForm1::applyFonts() {
    const kvl::Options& o = options();
    playlistView().ListView1->setFont(
        rules::fontFromParts(o.playlistFontName(), o.playlistFontSize(), o.playlistFontStyle()));
    applyPlaylistLook();
    const QFont tabFont = rules::fontFromParts(o.tabFontName(), o.tabFontSize(), o.tabFontStyle());
    TabControl1->setFont(tabFont);
    TabControl1->setFixedHeight(std::max(tabFont.pointSize(), 1) + 14);
    if (auto* tree = findChild<QWidget*>(QStringLiteral("TreeView1")))
        tree->setFont(rules::fontFromParts(o.explorerFontName(), o.explorerFontSize(),
                                           o.explorerFontStyle()));
    applyTreeLook();
}

// The folder tree's background and text colour. Under a skin the skin colours the tree, as it
// colours the playlist: the stored colours are the desktop look's, and the black text kept for a
// light background would vanish on a dark skin.
void TForm1::applyTreeLook() {
    auto* tree = findChild<QWidget*>(QStringLiteral("TreeView1"));
    if (!tree) return;
    if (skinned()) {
        tree->setPalette(QPalette());
        tree->setAutoFillBackground(false);
        return;
    }
    const kvl::Options& o = options();
    setBackground(tree, colourOf(o.explorerBackground()));
    setTextColour(tree, colourOf(o.explorerFontColour()));
}
