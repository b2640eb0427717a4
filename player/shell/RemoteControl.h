#pragma once
// The rules of the main window's message handling: which menu command a remote command runs, what
// a remote query answers, how the window is kept inside the work area, and how a drag by the bar
// above the control toolbar moves the window.
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <span>

namespace kvl::remote {

// The one table of the player's commands: each row binds a remote WM_COMMAND id, a shortcut and
// hotkey action, or both, to the name (objectName) of the menu item they run, found in the main
// window's command registry, so that a remote command, a key and a click on the item run the same
// handler with the same enabled state. The caption names the command in a report.
struct CommandBinding {
    qint64 id;         // the remote command, 0 for none
    int hotkey;        // the shortcut and hotkey action (0 to 76), -1 for none
    const char* item;  // the item's objectName
    const char* caption;
    // The layout commands run from a key only while the "Layout" menu shows.
    bool onlyWithLayoutMenu = false;
};

constexpr int kHotkeyActionCount = 77;

// All rows; the remote commands in id order first, then the actions only a key runs.
std::span<const CommandBinding> commandBindings();
// The row of a remote command; nullptr for an id that runs nothing. 40001 (close) and 40045
// (pause or play) are handled apart.
const CommandBinding* commandBinding(qint64 id);
// The row of a shortcut and hotkey action; nullptr outside 0 to 76.
const CommandBinding* hotkeyBinding(int action);

// The line the general message window shows for a remote command whose menu item the player does
// not have.
QString unavailableCommandText(qint64 id, const char* caption);

constexpr qint64 kCloseCommand = 40001;
constexpr qint64 kPauseOrPlayCommand = 40045;

struct PlayerState {
    bool itemOpen = false;
    qint64 positionMs = -1;  // -1 when nothing is open
};

enum class QueryAction { None, ClearAll, Play, About };

struct QueryResult {
    qint64 answer = 0;
    QueryAction action = QueryAction::None;
};

QueryResult answerQuery(qint64 lParam, qint64 wParam, const PlayerState& state);

// The rectangle shifted back inside the work area, keeping its size: right, down, left, up.
QRect clampToWorkArea(QRect proposed, const QRect& workArea);

// One mouse step of a drag by the panel: the window's new top-left corner.
QPoint panelDragStep(const QRect& window, const QPoint& delta, const QRect& workArea,
                     bool dontCrossBorder);

}  // namespace kvl::remote
