#pragma once
// The settings window's page defaults: for each page that has them (0 Interface to 10 Playback),
// the controls that "Reset" puts back and their values, in the order they are set. A value is the
// text the options store holds ("1", "0", an item number, a text), or one of:
//   "@click"     the control is a button that runs as if clicked (the colour and font resets);
//   "@hotkeys"   every row of the hot-key list takes its default shortcut (kDefaultHotkeys);
//   "@default"   the option's own default from the options table (the snapshot folder in the
//                user's pictures folder, not beside the program);
//   "@infofont"  the info bar's text font: Tahoma, 16 pt, bold.
// Resetting the Audio page also resets the Video page, which its table runs on into.
#include <QString>
#include <array>
#include <string_view>
#include <vector>

#include "player/core/OptionsTable.h"

namespace kvl::pagedefaults {

struct Default {
    int page;
    const char* control;  // objectName of the control, or the store member's name
    const char* value;
};

inline constexpr int kFirstPage = 0;
inline constexpr int kLastPage = 10;
// "Reset All" runs the pages 0 to 11 in order (11 has no defaults).
inline constexpr int kResetAllLastPage = 11;

// clang-format off
inline constexpr std::array kDefaults = {
    Default{0, "Button16", "@click"},
    Default{0, "Button17", "@click"},
    Default{0, "CheckBox14", "0"},
    Default{0, "CheckBox2", "0"},
    Default{0, "CheckBox11", "0"},
    Default{0, "CheckBox6", "1"},
    Default{0, "CheckBox7", "1"},
    Default{0, "TrackBar1", "0"},
    Default{0, "CheckBox88", "1"},
    Default{0, "CheckBox20", "0"},
    Default{0, "CheckBox26", "0"},
    Default{1, "CheckBox3", "0"},
    Default{1, "CheckBox13", "0"},
    Default{1, "CheckBox22", "0"},
    Default{2, "Edit2", "a% - T%"},
    Default{2, "ComboBox4", "0"},
    Default{2, "ComboBox5", "3"},
    Default{2, "CheckBox15", "0"},
    Default{2, "TrackBar5", "2"},
    Default{2, "CheckBox8", "0"},
    Default{2, "CheckBox12", "0"},
    Default{2, "CheckBox60", "0"},
    Default{2, "CheckBox82", "0"},
    Default{3, "Edit3", "a% :: T% :: A%"},
    Default{3, "CheckBox19", "0"},
    Default{3, "TrackBar2", "100"},
    // The info bar's own delay: this page's control, not the tray balloon's of the Tray page.
    Default{3, "UpDown4", "3000"},
    Default{3, "InfoBarColour", "8388608"},       // navy, RGB 00 00 80
    Default{3, "InfoBarTextColour", "16777215"},  // white
    Default{3, "InfoBarFont", "@infofont"},
    Default{3, "CheckBox25", "0"},
    Default{3, "CheckBox64", "0"},
    Default{3, "CheckBox53", "0"},
    Default{4, "UseBASS", "1"},
    Default{5, "Edit1", "@default"},
    Default{5, "CheckBox4", "0"},
    Default{5, "RadioGroup4", "2"},
    Default{5, "ComboBox1", "0"},
    Default{5, "RadioGroup3", "0"},
    Default{5, "RadioGroup7", "0"},
    Default{5, "CheckBox77", "0"},
    Default{5, "CheckBox21", "0"},
    Default{6, "TrackBar4", "0"},
    Default{7, "CheckBox10", "0"},
    Default{7, "ListView1", "@hotkeys"},
    Default{8, "CheckBox24", "0"},
    Default{8, "CheckBox27", "0"},
    Default{8, "CheckBox28", "0"},
    Default{8, "CheckBox30", "0"},
    Default{8, "CheckBox35", "0"},
    Default{8, "RadioGroup1", "1"},
    Default{9, "CheckBox31", "1"},
    Default{9, "CheckBox25", "0"},
    Default{9, "CheckBox32", "0"},
    Default{9, "CheckBox49", "1"},
    Default{9, "CheckBox59", "0"},
    Default{9, "CheckBox10", "0"},
    Default{9, "CheckBox61", "1"},
    Default{9, "CheckBox50", "0"},
    Default{9, "CheckBox65", "0"},
    Default{9, "CheckBox62", "0"},
    Default{9, "CheckBox66", "0"},
    Default{9, "CheckBox68", "1"},
    Default{9, "CheckBox69", "0"},
    Default{9, "CheckBox26", "0"},
    Default{9, "CheckBox71", "0"},
    Default{9, "CheckBox72", "0"},
    Default{9, "CheckBox56", "0"},
    Default{9, "CheckBox57", "0"},
    Default{9, "CheckBox38", "0"},
    Default{9, "CheckBox52", "1"},
    Default{9, "CheckBox94", "0"},
    Default{9, "CheckBox95", "1"},
    Default{9, "RadioGroup5", "2"},
    Default{10, "CheckBox23", "0"},
    Default{10, "CheckBox36", "0"},
    Default{10, "CheckBox9", "0"},
    Default{10, "CheckBox5", "0"},
    Default{10, "CheckBox17", "0"},
    Default{10, "CheckBox18", "0"},
    Default{10, "CheckBox16", "0"},
    Default{10, "CheckBox34", "0"},
    Default{10, "CheckBox33", "0"},
};

// The shortcut of each hot-key action after "Reset" on the HotKeys page, by action number.
inline constexpr std::array<const char*, optiontable::kHotkeyCount> kDefaultHotkeys = {
    "F1", "Ctrl+F", "Ctrl+O", "Alt+U", "Alt+F", "Alt+A", "Ctrl+Alt+L", "Alt+F4", "N", "B",
    "S", "P", "Space", "Ctrl+Alt+R", "Ctrl+Alt+A", "Ctrl+Alt+B", "Ctrl+Alt+S", "Ctrl+Alt+P",
    "Ctrl+Alt+T", "Ctrl+Alt+D", "Left", "Right", "Ctrl+J", "Ctrl+=", "Ctrl+-", "M",
    "Ctrl+T", "Ctrl+G", "Ctrl+H", "Alt+W", "Alt+B", "Alt+E", "Ctrl+Enter", "Alt+Enter",
    "Shift+Enter", "F9", "F8", "F7", "F6", "F5", "F4", "F3", "F2", "Alt+T", "Alt+R", "Ctrl+N",
    "Ctrl+D", "Ctrl+P", "Ctrl+L", "Ctrl+S", "Alt+=", "Alt+-",
    "Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "Ctrl+E", "Ctrl+A", "Ctrl+I", "Ctrl+U", "Alt+0",
    "Alt+1", "Alt+2", "Ctrl+R", "F11", "Alt+S", "5", "9", "1", "6", "4", "8", "2", "0",
    "Alt+P", "Alt+N", "C",
};
// clang-format on

// The defaults "Reset" applies on a page, in order: the Audio page's run on into the Video
// page's; pages without defaults give none.
std::vector<Default> defaultsOf(int page);

// The value a default puts into the store, with "@default" and "@infofont" worked out; the
// "@click" and "@hotkeys" steps have no value.
QString valueOf(const Default& d);

// The options-table row of the control or member a default names; nullptr for the buttons and
// the hot-key list.
const optiontable::Option* rowOf(const Default& d);

}  // namespace kvl::pagedefaults
