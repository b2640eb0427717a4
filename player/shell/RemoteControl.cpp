/*
 * Answers the main window's questions about commands, remote queries and window placement from one
 * constant table and from its arguments alone, keeping no state. A command id or a key action is
 * looked up in the table, and the row found names the menu item for the caller to run. Queries and
 * placement work the same way: values go in, and an answer, an action to carry out or a new
 * position comes back, so the caller does the acting.
 */
#include "player/shell/RemoteControl.h"

namespace kvl::remote {

namespace {
// clang-format off
constexpr CommandBinding kCommands[] = {
    {40012, 65, "Settings2", "Settings"},
    {40019, 26, "Allways1", "Always"},
    {40022, 13, "RepeatTrack3", "Repeat Track"},
    {40023, 16, "ShuffleTracks1", "Shuffle Tracks"},
    {40029, -1, "PlayFile5", "Play File"},
    {40036, -1, "Equalizer1", "Equalizer"},
    {40037, 43, "imeElapsed1", "Time Elapsed"},
    {40038, 44, "imeRemaining1", "Time Remaining"},
    {40040, 60, "PlaylistEditor2", "Playlist Editor"},
    {40041, 0, "AboutKelvoMediaPlayer1", "About Kelvo Media Player"},
    {40044, 9, "Previous3", "Previous"},
    {40046, 12, "Pause3", "Pause"},
    {40047, 10, "Stop3", "Stop"},
    {40048, 8, "Next3", "Next"},
    {40058, 23, "Up1", "Up"},
    {40059, 24, "Down1", "Down"},
    {40144, 20, "N5secondsBack2", "5 seconds Back"},
    {40148, 21, "N5secondsFwd2", "5 seconds Fwd"},
    {40155, 3, "OpenURL2", "Open URL"},
    {40188, 40, "FileInfo3", "File Info"},
    {40192, -1, "ShowVisualization1", "Show Visualization"},
    {0, 1, "OpenFiles1", "Open File(s)"},
    {0, 2, "OpenCD2", "Open CD"},
    {0, 4, "AddFiles4", "Add Files"},
    {0, 5, "AddFolder3", "Add Folder"},
    {0, 6, "LoadSubtitles3", "Load Subtitles"},
    {0, 7, "Exit4", "Exit"},
    {0, 11, "Play4", "Play"},
    {0, 14, "RepeatAll3", "Repeat All"},
    {0, 15, "RepeatAB2", "Repeat A-B"},
    {0, 17, "ShufflePlaylists2", "Shuffle Playlists"},
    {0, 18, "AddSilence2", "Add Silense"},
    {0, 19, "Play5Seconds2", "Play 5 Seconds"},
    {0, 22, "Jumptotrack2", "Jump to track"},
    {0, 25, "Mute2", "Mute"},
    {0, 27, "SmallPanel1", "Small Panel"},
    {0, 28, "Hide3", "Hide"},
    {0, 29, "Single2", "Single", true},
    {0, 30, "oolbar1", "Toolbar"},
    {0, 31, "VDual2", "V-Dual", true},
    {0, 32, "VideoMode1", "Video Mode"},
    {0, 33, "Fullscreen3", "Fullscreen"},
    {0, 34, "LDual2", "L-Dual", true},
    {0, 35, "IMDbSearch", "IMDb Search"},
    {0, 36, "ImageAdjustment2", "Image Adjustment"},
    {0, 37, "Left2", "T-Left", true},
    {0, 38, "Equalizer2", "Equalizer"},
    {0, 39, "imer2", "Timer"},
    {0, 41, "AdvancedSearch1", "Advanced Search"},
    {0, 42, "Queue2", "Queue"},
    {0, 45, "NewPlaylist6", "New Playlist"},
    {0, 46, "DeletePlaylist2", "Delete Playlist"},
    {0, 47, "RenamePlaylist3", "Rename Playlist"},
    {0, 48, "LoadPlaylist4", "Load Playlist"},
    {0, 49, "SavePlaylist3", "Save Playlist"},
    {0, 50, "NextPlaylist2", "Next Playlist"},
    {0, 51, "PreviousPlaylist2", "Previous Playlist"},
    {0, 52, "Cut4", "Cut"},
    {0, 53, "Copy5", "Copy"},
    {0, 54, "Paste5", "Paste"},
    {0, 55, "DeleteSelected4", "Delete Selected"},
    {0, 56, "ClearAll2", "Clear All"},
    {0, 57, "SelectAll2", "Select All"},
    {0, 58, "InvertSelection2", "Invert Selection"},
    {0, 59, "SelectNone2", "Select None"},
    {0, 61, "RemoveDeadItems3", "Remove Dead Items"},
    {0, 62, "RemoveDuplicates2", "Remove Duplicates"},
    {0, 63, "Randomize2", "Randomize"},
    {0, 64, "Snapshot1", "Snapshot"},
    {0, 66, "NormalSize2", "Normal Size"},
    {0, 67, "IncreaseSize2", "Increase Size"},
    {0, 68, "DecreaseSize2", "Decrease Size"},
    {0, 69, "MoveRight3", "Move Right"},
    {0, 70, "MoveLeft2", "Move Left"},
    {0, 71, "MoveUp2", "Move Up"},
    {0, 72, "MoveDown2", "Move Down"},
    {0, 73, "MoveCenter1", "Center"},
    {0, 74, "RDual2", "R-Dual", true},
    {0, 75, "Right2", "T-Right", true},
    {0, 76, "Nowplaying1", "Show Current"},
};
// clang-format on
}  // namespace

// The span views a static array, so it and pointers to its rows stay valid for the whole run.
std::span<const CommandBinding> commandBindings() {
    return kCommands;
}

const CommandBinding* commandBinding(qint64 id) {
    // 0 marks a row without a remote command, so it must not reach the search: it would match the
    // first such row, "OpenFiles1".
    if (id == 0) return nullptr;
    for (const CommandBinding& c : kCommands) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const CommandBinding* hotkeyBinding(int action) {
    // Negative actions stop here because -1 marks rows without a key; a search for it would return
    // "PlayFile5". An action above the table's range simply finds no row.
    if (action < 0) return nullptr;
    for (const CommandBinding& c : kCommands) {
        if (c.hotkey == action) return &c;
    }
    return nullptr;
}

// The id is filled in before the caption, so 40036 with "Equalizer" gives: Remote command 40036
// ("Equalizer") is not available.
QString unavailableCommandText(qint64 id, const char* caption) {
    return QStringLiteral("Remote command %1 (\"%2\") is not available.")
        .arg(id)
        .arg(QString::fromLatin1(caption));
}

// lParam picks the question and wParam counts for 105 alone. The action is just named in the
// result, for the caller to run; an unknown question gets 0 and no action.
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
            // A non-zero wParam is answered with 0, not -1, since -1 is the answer for nothing
            // open and 0 is also a real position, the start of an item.
            if (wParam != 0) return {0, QueryAction::None};
            return {state.itemOpen ? state.positionMs : -1, QueryAction::None};
        case 770:
            return {0, QueryAction::About};
        default:
            return {0, QueryAction::None};
    }
}

// The right and bottom edges are tested last, so they win when the window is larger than the area.
// With an area from 0 to 1919, a window 2000 wide at -50 first moves to 0, then to -80 so that its
// right edge is at 1919.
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
    // Each axis is judged alone, so a window stopped at a side edge still slides up and down. The
    // test uses the place before the step: from left 3 a delta of -10 gives -7, and the next step
    // left is refused.
    if ((window.left() > 0 && delta.x() < 0) || (window.right() < area.right() && delta.x() > 0)) {
        to.rx() += delta.x();
    }
    if ((window.top() > 0 && delta.y() < 0) || (window.bottom() < area.bottom() && delta.y() > 0)) {
        to.ry() += delta.y();
    }
    return to;
}

}  // namespace kvl::remote
