#pragma once
// Which of the 22 buttons of the main window's playlist toolbar show: the set "Reset" of the
// customisation window shows, which is also what a first start without [Toolbar] keys shows.
// A button's key in [Toolbar] of options.ini is its objectName, "1" shown and "0" hidden.
#include <algorithm>
#include <array>

namespace kvl::toolbar {

inline constexpr int kButtonCount = 22;
// By index, left to right: New Playlist, Delete Playlist, Rename Playlist, Equalizer, Timer,
// Queue, Advanced Search, Playlist Editor, Hide to tray.
inline constexpr std::array<int, 9> kShownByReset = {0, 1, 2, 6, 7, 9, 10, 11, 12};

constexpr bool shownByReset(int index) {
    return std::find(kShownByReset.begin(), kShownByReset.end(), index) != kShownByReset.end();
}

}  // namespace kvl::toolbar
