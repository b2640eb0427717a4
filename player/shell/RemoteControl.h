#pragma once
// The rules of the main window's message handling that need no window: which menu command a
// remote command runs, what a remote query answers, how the window is kept inside the work area,
// and how a drag by the bar above the control toolbar moves the window.
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace kvl::remote {

// The menu item (by its objectName) whose command a remote WM_COMMAND id runs; nullptr for an id
// the player does not answer. 40001 (close) and 40045 (pause or play) are handled apart.
const char* menuItemForCommand(qint64 id);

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
