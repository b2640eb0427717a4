#include "player/shell/RemoteControl.h"

#include "player/shell/Kelvoplayer.h"

namespace kvl::remote {

namespace {
// clang-format off
constexpr CommandBinding kCommands[] = {
    {40012, 65, &TForm1::Settings2, "Settings"},
    {40019, 26, &TForm1::Allways1, "Always"},
    {40022, 13, &TForm1::RepeatTrack3, "Repeat Track"},
    {40023, 16, &TForm1::ShuffleTracks1, "Shuffle Tracks"},
    {40029, -1, &TForm1::PlayFile5, "Play File"},
    {40036, -1, &TForm1::Equalizer1, "Equalizer"},
    {40037, 43, &TForm1::imeElapsed1, "Time Elapsed"},
    {40038, 44, &TForm1::imeRemaining1, "Time Remaining"},
    {40040, 60, &TForm1::PlaylistEditor2, "Playlist Editor"},
    {40041, 0, &TForm1::AboutKelvoMediaPlayer1, "About Kelvo Media Player"},
    {40044, 9, &TForm1::Previous3, "Previous"},
    {40046, 12, &TForm1::Pause3, "Pause"},
    {40047, 10, &TForm1::Stop3, "Stop"},
    {40048, 8, &TForm1::Next3, "Next"},
    {40058, 23, &TForm1::Up1, "Up"},
    {40059, 24, &TForm1::Down1, "Down"},
    {40144, 20, &TForm1::N5secondsBack2, "5 seconds Back"},
    {40148, 21, &TForm1::N5secondsFwd2, "5 seconds Fwd"},
    {40155, 3, &TForm1::OpenURL2, "Open URL"},
    {40188, 40, &TForm1::FileInfo3, "File Info"},
    {40192, -1, &TForm1::ShowVisualization1, "Show Visualization"},
    {0, 1, &TForm1::OpenFiles1, "Open File(s)"},
    {0, 2, &TForm1::OpenCD2, "Open CD"},
    {0, 4, &TForm1::AddFiles4, "Add Files"},
    {0, 5, &TForm1::AddFolder3, "Add Folder"},
    {0, 6, &TForm1::LoadSubtitles3, "Load Subtitles"},
    {0, 7, &TForm1::Exit4, "Exit"},
    {0, 11, &TForm1::Play4, "Play"},
    {0, 14, &TForm1::RepeatAll3, "Repeat All"},
    {0, 15, &TForm1::RepeatAB2, "Repeat A-B"},
    {0, 17, &TForm1::ShufflePlaylists2, "Shuffle Playlists"},
    {0, 18, &TForm1::AddSilence2, "Add Silense"},
    {0, 19, &TForm1::Play5Seconds2, "Play 5 Seconds"},
    {0, 22, &TForm1::Jumptotrack2, "Jump to track"},
    {0, 25, &TForm1::Mute2, "Mute"},
    {0, 27, &TForm1::SmallPanel1, "Small Panel"},
    {0, 28, &TForm1::Hide3, "Hide"},
    {0, 29, &TForm1::Single2, "Single", true},
    {0, 30, &TForm1::oolbar1, "Toolbar"},
    {0, 31, &TForm1::VDual2, "V-Dual", true},
    {0, 32, &TForm1::VideoMode1, "Video Mode"},
    {0, 33, &TForm1::Fullscreen3, "Fullscreen"},
    {0, 34, &TForm1::LDual2, "L-Dual", true},
    {0, 35, &TForm1::IMDbSearch, "IMDb Search"},
    {0, 36, &TForm1::ImageAdjustment2, "Image Adjustment"},
    {0, 37, &TForm1::Left2, "T-Left", true},
    {0, 38, &TForm1::Equalizer2, "Equalizer"},
    {0, 39, &TForm1::imer2, "Timer"},
    {0, 41, &TForm1::AdvancedSearch1, "Advanced Search"},
    {0, 42, &TForm1::Queue2, "Queue"},
    {0, 45, &TForm1::NewPlaylist6, "New Playlist"},
    {0, 46, &TForm1::DeletePlaylist2, "Delete Playlist"},
    {0, 47, &TForm1::RenamePlaylist3, "Rename Playlist"},
    {0, 48, &TForm1::LoadPlaylist4, "Load Playlist"},
    {0, 49, &TForm1::SavePlaylist3, "Save Playlist"},
    {0, 50, &TForm1::NextPlaylist2, "Next Playlist"},
    {0, 51, &TForm1::PreviousPlaylist2, "Previous Playlist"},
    {0, 52, &TForm1::Cut4, "Cut"},
    {0, 53, &TForm1::Copy5, "Copy"},
    {0, 54, &TForm1::Paste5, "Paste"},
    {0, 55, &TForm1::DeleteSelected4, "Delete Selected"},
    {0, 56, &TForm1::ClearAll2, "Clear All"},
    {0, 57, &TForm1::SelectAll2, "Select All"},
    {0, 58, &TForm1::InvertSelection2, "Invert Selection"},
    {0, 59, &TForm1::SelectNone2, "Select None"},
    {0, 61, &TForm1::RemoveDeadItems3, "Remove Dead Items"},
    {0, 62, &TForm1::RemoveDuplicates2, "Remove Duplicates"},
    {0, 63, &TForm1::Randomize2, "Randomize"},
    {0, 64, &TForm1::Snapshot1, "Snapshot"},
    {0, 66, &TForm1::NormalSize2, "Normal Size"},
    {0, 67, &TForm1::IncreaseSize2, "Increase Size"},
    {0, 68, &TForm1::DecreaseSize2, "Decrease Size"},
    {0, 69, &TForm1::MoveRight3, "Move Right"},
    {0, 70, &TForm1::MoveLeft2, "Move Left"},
    {0, 71, &TForm1::MoveUp2, "Move Up"},
    {0, 72, &TForm1::MoveDown2, "Move Down"},
    {0, 73, &TForm1::MoveCenter1, "Center"},
    {0, 74, &TForm1::RDual2, "R-Dual", true},
    {0, 75, &TForm1::Right2, "T-Right", true},
    {0, 76, &TForm1::Nowplaying1, "Show Current"},
};
// clang-format on
}  // namespace

std::span<const CommandBinding> commandBindings() {
    return kCommands;
}

const CommandBinding* commandBinding(qint64 id) {
    if (id == 0) return nullptr;
    for (const CommandBinding& c : kCommands) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const CommandBinding* hotkeyBinding(int action) {
    if (action < 0) return nullptr;
    for (const CommandBinding& c : kCommands) {
        if (c.hotkey == action) return &c;
    }
    return nullptr;
}

QString unavailableCommandText(qint64 id, const char* caption) {
    return QStringLiteral("Remote command %1 (\"%2\") is not available.")
        .arg(id)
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
