#pragma once
// The options table: every control and member of the settings window, with its page, its group
// on the page, its caption, the option it holds and, for the stored ones, its section and key in
// options.ini, its value type and its default. The options store takes its accessors from it, the
// settings window builds its pages and binds its controls by it, the options file reads and writes
// by it, and tests walk it. The rows themselves are in OptionsTable.def.
#include <array>
#include <cstdint>
#include <string_view>

#include "player/core/HotkeyActions.h"

namespace kvl {

// One value of the settings, named as its accessor in the store; None for the rows of controls
// that hold no setting.
enum class OptionId : std::uint16_t {
#define KVL_OPTION(accessor, setter, ...) accessor,
#include "player/core/OptionsTable.def"
    None,
};
inline constexpr int kOptionCount = static_cast<int>(OptionId::None);

}  // namespace kvl

namespace kvl::optiontable {

// The type of a value, and how options.ini stores it.
enum class Kind : std::uint8_t {
    None,      // no value (buttons, labels, lists)
    Bool,      // "1" / "0"
    Int,       // decimal (hexadecimal after "0x" or "$" when read)
    Index,     // selected line of a list or radio group, -1 for none
    Colour,    // 0x00BBGGRR, or 0xFF000000 + system colour index (negative in the file)
    Text,      // unchanged
    Int64,     // signed 64-bit decimal
    FontName,  // the four parts of a font sample
    FontColour,
    FontSize,
    FontStyle,  // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
};

// What kind of control holds the value.
enum class Widget : std::uint8_t {
    Member,  // a member of the window or of the main window, no control
    CheckBox,
    RadioButton,
    UpDown,    // a spin box; its edit carries the buddy name
    TrackBar,  // a horizontal slider
    ComboBox,  // a drop-down list without typing
    RadioGroup,
    Swatch,      // a colour panel
    FontSample,  // a panel carrying a font
    Edit,
    ReadOnlyEdit,
    ListBox,
    ListView,
    Label,
    Button,
};

// When the value is read and written.
enum Stage : unsigned {
    Start = 1,     // read while the window is created
    Language = 2,  // read each time a language file has been applied (list selections)
    Exit = 4,      // written at exit
};

struct Option {
    OptionId id;          // the option the row holds, None for a control without a value
    const char* name;     // objectName of the control, or the member
    const char* caption;  // the control's caption or the label beside it
    int page;             // tab index, -1 for members
    const char* group;    // group box on the page, "" for none
    const char* section;  // options.ini section, nullptr for a value kept only while running
    const char* key;
    Kind kind;
    Widget widget;
    const char* def;  // default value as stored text; "@logo" and "@snapshots" are computed
    int min = 0;
    int max = 0;
    const char* items = nullptr;  // lines of a list or radio group, separated by '|'
    unsigned stages = 0;
    const char* design = nullptr;  // the control's own initial value when it differs from def
    const char* buddy = nullptr;   // name of an up-down's edit
};

struct Page {
    const char* name;
    const char* caption;
};

inline constexpr std::array<Page, 16> kPages = {{
    {"TabSheet6", "Interface"},
    {"TabSheet1", "Associations"},
    {"TabSheet3", "Tray"},
    {"TabSheet4", "Track Info"},
    {"TabSheet7", "Audio"},
    {"TabSheet8", "Video"},
    {"TabSheet2", "Subtitles"},
    {"TabSheet9", "HotKeys"},
    {"TabSheet10", "Playlist"},
    {"TabSheet11", "System"},
    {"TabSheet12", "Playback"},
    {"TabSheet13", "Power Manager"},
    {"TabSheet14", "Skins"},
    {"TabSheet15", "Winamp"},
    {"TabSheet16", "DVD"},
    {"TabSheet5", "Mouse"},
}};

inline constexpr int kHotkeyCount = hotkeys::kActionCount;

// The design names of the hot-key actions; the row number is the action number.
inline constexpr const std::array<const char*, kHotkeyCount>& kHotkeyActions =
    hotkeys::kHotkeyActionNames;

// Item lists shared by several controls.
inline constexpr const char* kTrayActions =
    "[Disable]|Play/Pause|File properties|Restore|Volume Control|Next Track|Show track "
    "info|Previous "
    "Track|Mute/Unmute";
inline constexpr const char* kWheelActions =
    "Do FF/REW|Change Volume|Window Size|Brightness|Contrast|Do nothing";
inline constexpr const char* kMiddleActions =
    "[Disable]|Add to queue|Add to favorites|File properties|File Location|Remove dead "
    "Items|Remove "
    "duplicates|Send to new playlist";
inline constexpr const char* kExplorerActions =
    "[Disable]|Send to playlist|Send to new playlist|Add to favorites|File properties|File "
    "Location|Copy to clipboard|Open in an external App 1|Open in an external App 2";

// System colours in the file: 0xFF000000 plus the index, read as a signed 32-bit number.
inline constexpr const char* kSysWindow = "-16777211";            // 5, window background
inline constexpr const char* kSysWindowText = "-16777208";        // 8, window text
inline constexpr const char* kSys3DLight = "-16777194";           // 22, three-dimensional light
inline constexpr const char* kSysButtonFace = "-16777201";        // 15, button face
inline constexpr const char* kSysInactiveGradient = "-16777188";  // 28
inline constexpr const char* kSysHotLight = "-16777190";          // 26

using K = Kind;
using W = Widget;
inline constexpr unsigned SE = Start | Exit;
inline constexpr unsigned LE = Language | Exit;

// The table's rows (OptionsTable.def), each value row with the id of the option it holds.
inline constexpr Option kOptions[] = {
#define KVL_OPTION(accessor, setter, ...) {OptionId::accessor, __VA_ARGS__},
#define KVL_OPTION_KEY(accessor, ...) {OptionId::accessor, __VA_ARGS__},
#define KVL_CONTROL(...) {OptionId::None, __VA_ARGS__},
#include "player/core/OptionsTable.def"
};

// The order in which the exit writer writes its keys, section by section; the hot-key keys "0"
// to "76" follow the last of them. A new file therefore begins with [Tray].
struct KeyRef {
    const char* section;
    const char* key;
};
inline constexpr KeyRef kExitOrder[] = {
    {"Tray", "ShowBalloon"},
    {"Tray", "AlwaysShow"},
    {"Tray", "Format"},
    {"DefaultRenderer", "Renderer"},
    {"Tray", "SClick"},
    {"Tray", "DClick"},
    {"Tray", "cstIcon"},
    {"Tray", "cstIconPath"},
    {"Tray", "Icon"},
    {"Tray", "Delay"},
    {"Tray", "Autohide"},
    {"Tray", "ShowWM"},
    {"Tray", "ToTray"},
    {"Interface", "Transparency"},
    {"Interface", "TranspDis"},
    {"Interface", "BringToFront"},
    {"Interface", "ToolWin"},
    {"Interface", "Snap"},
    {"Interface", "Hint"},
    {"Interface", "DacBorder"},
    {"Interface", "Grid"},
    {"Interface", "fsBar"},
    {"Interface", "Spscreen"},
    {"Interface", "fPlaylist"},
    {"Interface", "cPlaylist"},
    {"Interface", "szPlaylist"},
    {"Interface", "sPlaylist"},
    {"Interface", "fTabcontrol"},
    {"Interface", "szTabcontrol"},
    {"Interface", "sTabcontrol"},
    {"Interface", "fExplorer"},
    {"Interface", "cExplorer"},
    {"Interface", "szExplorer"},
    {"Interface", "sExplorer"},
    {"Interface", "fStatusbar"},
    {"Interface", "cStatusbar"},
    {"Interface", "szStatusbar"},
    {"Interface", "sStatusbar"},
    {"Interface", "PlaylistBc"},
    {"Interface", "ExplorerBc"},
    {"Interface", "CbS"},
    {"Interface", "CbE"},
    {"Interface", "Vb"},
    {"Interface", "Vs"},
    {"Interface", "TgE"},
    {"Interface", "TgS"},
    {"Interface", "Selection"},
    {"Interface", "SeekBar"},
    {"Interface", "Logo"},
    {"Interface", "Language"},
    {"Interface", "ThSp"},
    {"Interface", "vCtrls"},
    {"Interface", "ConfirmD"},
    {"InfoBar", "DisplayPT"},
    {"InfoBar", "DSFM"},
    {"InfoBar", "ShowInFS"},
    {"InfoBar", "Scroll"},
    {"InfoBar", "Show"},
    {"InfoBar", "Format"},
    {"InfoBar", "Delay"},
    {"InfoBar", "Height"},
    {"InfoBar", "Trans"},
    {"InfoBar", "tAlign"},
    {"InfoBar", "sAlign"},
    {"Associations", "vExt"},
    {"Associations", "aExt"},
    {"Associations", "ToFront"},
    {"Associations", "RegFormats"},
    {"Associations", "SendTo"},
    {"Associations", "PListName"},
    {"Associations", "AddDirTo"},
    {"Video", "PowerDown"},
    {"Video", "Eq"},
    {"Video", "ExitEnd"},
    {"Video", "VideoRender"},
    {"Video", "Format"},
    {"Video", "Type"},
    {"Video", "Folder"},
    {"Video", "SwFull"},
    {"Video", "mPause"},
    {"Video", "rPlay"},
    {"Video", "DXVA"},
    {"Video", "Deinterlacing"},
    {"Playlist", "A"},
    {"Playlist", "B"},
    {"Playlist", "C"},
    {"Playlist", "E"},
    {"Playlist", "Spl"},
    {"Playlist", "Spd"},
    {"Playlist", "Ddp"},
    {"Playlist", "Autosave"},
    {"Playlist", "AutoLpb"},
    {"Playlist", "TabPress"},
    {"Playlist", "MMB"},
    {"Playlist", "aMMB"},
    {"Playlist", "cMMB"},
    {"Playlist", "sMMB"},
    {"Playlist", "xMMB"},
    {"Playlist", "SCover1"},
    {"Playlist", "SCover2"},
    {"Playlist", "ShowAlb"},
    {"Playlist", "Pref"},
    {"Playlist", "DotAD"},
    {"Playlist", "PFolder"},
    {"Playlist", "DelItem"},
    {"Playback", "A"},
    {"Playback", "B"},
    {"Playback", "C"},
    {"Playback", "PlayedTime"},
    {"Playback", "FailedToP"},
    {"Playback", "ffrewb"},
    {"Playback", "moAction"},
    {"Playback", "amoAction"},
    {"Playback", "cmoAction"},
    {"Playback", "smoAction"},
    {"Playback", "ExtAPP1"},
    {"Playback", "ExtAPP2"},
    {"Playback", "ExpRP"},
    {"Playback", "PlayOnS"},
    {"Playback", "Pses"},
    {"Playback", "JT1"},
    {"Playback", "JT2"},
    {"System", "A"},
    {"System", "B"},
    {"System", "TInfo"},
    {"System", "DelFF"},
    {"System", "TbWin7"},
    {"System", "Startup"},
    {"System", "VThumb"},
    {"System", "VolStep"},
    {"System", "VolSens"},
    {"System", "mCursor"},
    {"System", "fixFreezing"},
    {"System", "pLog"},
    {"System", "mInvert"},
    {"System", "NormCue"},
    {"System", "PoupVol"},
    {"System", "PmE"},
    {"System", "PmW"},
    {"System", "PmR"},
    {"System", "SysVol"},
    {"System", "MRls"},
    {"System", "MdF"},
    {"System", "gMLPd"},
    {"System", "MpT"},
    {"Lst", "A"},
    {"Lst", "B"},
    {"DVD", "DvdResume"},
    {"DVD", "Menu"},
    {"DVD", "Audio"},
    {"DVD", "Subtitles"},
    {"Audio", "UseBASS"},
    {"Audio", "32Bit"},
    {"Audio", "SWM"},
    {"Audio", "DSP"},
    {"Audio", "FB"},
    {"Audio", "DSDoP"},
    {"Audio", "Buf"},
};

// The first row of an option, the one that describes its value.
constexpr const Option& rowOf(OptionId id) {
    for (const Option& row : kOptions) {
        if (row.id == id) return row;
    }
    return kOptions[0];  // not reached: every id has a row
}

// The row of a section and key (names compare without case), or nullptr.
const Option* findOption(std::string_view section, std::string_view key);
// Rows held by one control or member, in table order.
const Option* findHolder(std::string_view name);

}  // namespace kvl::optiontable
