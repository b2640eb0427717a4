#pragma once
// The player's 77 shortcut actions, in their fixed order: the row number is the action number,
// the key under which [HotKeys] keeps the action's shortcut text, the number of its line in a
// language file's [HOTKEYACTION] section and the number a global hotkey is registered under.
// Each action has its design name (what the settings window's hotkey list shows until a language
// replaces it) and its default shortcut (what the HotKeys page's "Reset" puts back). Which menu
// command each action runs is the main window's business (player/shell/RemoteControl.cpp).
//
// A shortcut text is written the way player/core/KeyNames.h forms it; "-" (the value of a row
// the options file does not hold) and the empty text (a cleared row) both mean "no key".
#include <QString>
#include <array>

namespace kvl::hotkeys {

struct HotkeyAction {
    const char* name;        // the design name in the settings window's list
    const char* defaultKey;  // the shortcut the page's "Reset" gives the row
};

inline constexpr int kActionCount = 77;

// clang-format off
inline constexpr std::array<HotkeyAction, kActionCount> kHotkeyActionTable = {{
    {"About", "F1"},                    {"Open File(s)", "Ctrl+F"},
    {"Open CD", "Ctrl+O"},              {"Open URL", "Alt+U"},
    {"Add Files", "Alt+F"},             {"Add Folder", "Alt+A"},
    {"Load Subtitles", "Ctrl+Alt+L"},   {"Exit", "Alt+F4"},
    {"Next", "N"},                      {"Previous", "B"},
    {"Stop", "S"},                      {"Play", "P"},
    {"Pause", "Space"},                 {"Repeat Track", "Ctrl+Alt+R"},
    {"Repeat All", "Ctrl+Alt+A"},       {"Repeat A-B", "Ctrl+Alt+B"},
    {"Shuffle Tracks", "Ctrl+Alt+S"},   {"Shuffle Playlists", "Ctrl+Alt+P"},
    {"Add Silense", "Ctrl+Alt+T"},      {"Demo", "Ctrl+Alt+D"},
    {"5 seconds Back", "Left"},         {"5 seconds Fwd", "Right"},
    {"Jump", "Ctrl+J"},                 {"Volume Up", "Ctrl+="},
    {"Volume Down", "Ctrl+-"},          {"Mute", "M"},
    {"Always on Top", "Ctrl+T"},        {"Toolbar Mode", "Ctrl+G"},
    {"Hide", "Ctrl+H"},                 {"Single", "Alt+W"},
    {"Toolbar", "Alt+B"},               {"V-Dual", "Alt+E"},
    {"Full Size", "Ctrl+Enter"},        {"Fullscreen", "Alt+Enter"},
    {"L-Dual", "Shift+Enter"},          {"IMDb Search", "F9"},
    {"Image Adjustment", "F8"},         {"T-Left", "F7"},
    {"Equalizer", "F6"},                {"Timer", "F5"},
    {"File Info", "F4"},                {"Advanced Search", "F3"},
    {"Queue", "F2"},                    {"Time Elapsed", "Alt+T"},
    {"Time Remaining", "Alt+R"},        {"New Playlist", "Ctrl+N"},
    {"Delete Playlist", "Ctrl+D"},      {"Rename", "Ctrl+P"},
    {"Load Playlist", "Ctrl+L"},        {"Save Playlist", "Ctrl+S"},
    {"Next Playlist", "Alt+="},         {"Previous Playlist", "Alt+-"},
    {"Cut", "Ctrl+X"},                  {"Copy", "Ctrl+C"},
    {"Paste", "Ctrl+V"},                {"Delete Selected", "Del"},
    {"Clear All", "Ctrl+E"},            {"Select All", "Ctrl+A"},
    {"Invert Selection", "Ctrl+I"},     {"Select None", "Ctrl+U"},
    {"Playlist Editor", "Alt+0"},       {"Remove Dead Items", "Alt+1"},
    {"Remove Duplicates", "Alt+2"},     {"Randomize", "Ctrl+R"},
    {"Snapshot", "F11"},                {"Settings", "Alt+S"},
    {"VF Normal Size", "5"},            {"VF Increase Size", "9"},
    {"VF Decrease Size", "1"},          {"VF Move Right", "6"},
    {"VF Move Left", "4"},              {"VF Move Up", "8"},
    {"VF Move Down", "2"},              {"VF Move Center", "0"},
    {"R-Dual", "Alt+P"},                {"T-Right", "Alt+N"},
    {"Show Current", "C"},
}};
// clang-format on

// The design names alone, in row order.
inline constexpr std::array<const char*, kActionCount> kHotkeyActionNames = [] {
    std::array<const char*, kActionCount> names{};
    for (int i = 0; i < kActionCount; ++i) names[i] = kHotkeyActionTable[i].name;
    return names;
}();

// The text of a row without a key, as the options file holds it.
inline constexpr const char* kNoKey = "-";

// Whether a row's text names a key: "-" and "" do not, and such a row never matches a key press
// and is never registered globally ("-" is also the minus key's name).
inline bool hasKey(const QString& text) {
    return !text.isEmpty() && text != QLatin1String(kNoKey);
}

// The default shortcut of an action; "-" outside 0 to 76.
inline QString defaultKey(int action) {
    if (action < 0 || action >= kActionCount) return QString::fromLatin1(kNoKey);
    return QString::fromLatin1(kHotkeyActionTable[static_cast<size_t>(action)].defaultKey);
}

}  // namespace kvl::hotkeys
