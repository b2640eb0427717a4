#include "player/shell/RemoteControl.h"

#include <array>

#include "player/shell/Kelvoplayer.h"

namespace kvl::remote {

namespace {
constexpr std::array<CommandBinding, 21> kCommands = {{
    {40012, &TForm1::Settings2, "Settings"},
    {40019, &TForm1::Allways1, "Always"},
    {40022, &TForm1::RepeatTrack3, "Repeat Track"},
    {40023, &TForm1::ShuffleTracks1, "Shuffle Tracks"},
    {40029, &TForm1::PlayFile5, "Play File"},
    {40036, &TForm1::Equalizer1, "Equalizer"},
    {40037, &TForm1::imeElapsed1, "Time Elapsed"},
    {40038, &TForm1::imeRemaining1, "Time Remaining"},
    {40040, &TForm1::PlaylistEditor2, "Playlist Editor"},
    {40041, &TForm1::AboutKelvoMediaPlayer1, "About Kelvo Media Player"},
    {40044, &TForm1::Previous3, "Previous"},
    {40046, &TForm1::Pause3, "Pause"},
    {40047, &TForm1::Stop3, "Stop"},
    {40048, &TForm1::Next3, "Next"},
    {40058, &TForm1::Up1, "Up"},
    {40059, &TForm1::Down1, "Down"},
    {40144, &TForm1::N5secondsBack2, "5 seconds Back"},
    {40148, &TForm1::N5secondsFwd2, "5 seconds Fwd"},
    {40155, &TForm1::OpenURL2, "Open URL"},
    {40188, &TForm1::FileInfo3, "File Info"},
    {40192, &TForm1::ShowVisualization1, "Show Visualization"},
}};
}  // namespace

std::span<const CommandBinding> commandBindings() {
    return kCommands;
}

const CommandBinding* commandBinding(qint64 id) {
    for (const CommandBinding& c : kCommands) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

QString unavailableCommandText(qint64 id, const char* caption) {
    return QStringLiteral("Remote command %1 (\"%2\") is not available.")
        .arg(id)
        .arg(QString::fromLatin1(caption));
}

QString unavailableQueryText(qint64 query, const char* caption) {
    return QStringLiteral("Remote query %1 (\"%2\") is not available.")
        .arg(query)
        .arg(QString::fromLatin1(caption));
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
