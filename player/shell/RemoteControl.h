#pragma once
// The rules of the main window's message handling: which menu command a remote command runs, what
// a remote query answers, how the window is kept inside the work area, and how a drag by the bar
// above the control toolbar moves the window.
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <span>

class QAction;
class TForm1;

namespace kvl::remote {

// A remote WM_COMMAND id bound to the main window's member that holds its menu item, and the
// item's caption for the report when the item does not exist (yet).
struct CommandBinding {
    qint64 id;
    QAction* TForm1::*item;
    const char* caption;
};

// The commands that run a menu item, in id order. 40001 (close) and 40045 (pause or play) are
// handled apart; any other id does nothing.
std::span<const CommandBinding> commandBindings();
const CommandBinding* commandBinding(qint64 id);

// The line the general message window shows for a remote command or query whose menu item the
// player does not have.
QString unavailableCommandText(qint64 id, const char* caption);
QString unavailableQueryText(qint64 query, const char* caption);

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
