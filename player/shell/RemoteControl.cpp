#include "player/shell/RemoteControl.h"

#include <array>

namespace kvl::remote {

namespace {
struct RemoteCommand {
    qint64 id;
    const char* menuItem;
};
constexpr std::array<RemoteCommand, 21> kRemoteCommands = {{
    {40012, "Settings2"},
    {40019, "Allways1"},
    {40022, "RepeatTrack3"},
    {40023, "ShuffleTracks1"},
    {40029, "PlayFile5"},
    {40036, "Equalizer1"},
    {40037, "imeElapsed1"},
    {40038, "imeRemaining1"},
    {40040, "PlaylistEditor2"},
    {40041, "AboutKelvoMediaPlayer1"},
    {40044, "Previous3"},
    {40046, "Pause3"},
    {40047, "Stop3"},
    {40048, "Next3"},
    {40058, "Up1"},
    {40059, "Down1"},
    {40144, "N5secondsBack2"},
    {40148, "N5secondsFwd2"},
    {40155, "OpenURL2"},
    {40188, "FileInfo3"},
    {40192, "ShowVisualization1"},
}};
}  // namespace

const char* menuItemForCommand(qint64 id) {
    for (const RemoteCommand& c : kRemoteCommands) {
        if (c.id == id) return c.menuItem;
    }
    return nullptr;
}

QueryResult answerQuery(qint64 lParam, qint64 wParam, const PlayerState& state) {
    switch (lParam) {
        case 0:
            return {20496, QueryAction::None};
        case 101:
            return {0, QueryAction::ClearAll};
        case 102:
            return {0, QueryAction::Play};
        case 104:
            return {state.itemOpen ? 1 : 0, QueryAction::None};
        case 105:
            if (wParam != 0) return {0, QueryAction::None};
            return {state.itemOpen ? state.positionMs : -1, QueryAction::None};
        case 770:
            return {0, QueryAction::About};
        default:
            return {0, QueryAction::None};
    }
}

QRect clampToWorkArea(QRect r, const QRect& area) {
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    return r;
}

QPoint panelDragStep(const QRect& window, const QPoint& delta, const QRect& area,
                     bool dontCrossBorder) {
    QPoint to = window.topLeft();
    if (!dontCrossBorder) return to + delta;
    if ((window.left() > 0 && delta.x() < 0) || (window.right() < area.right() && delta.x() > 0)) {
        to.rx() += delta.x();
    }
    if ((window.top() > 0 && delta.y() < 0) || (window.bottom() < area.bottom() && delta.y() > 0)) {
        to.ry() += delta.y();
    }
    return to;
}

}  // namespace kvl::remote
