#pragma once
// The keys a language file gives each window: one table per window of (section, key, control,
// what the text sets), read in table order. Controls are found by their objectName inside the
// window; the tables are data, and the windows know nothing of them: the shell hands each window
// with its table to the language loader once the window is made (player/settings/Language.h).
#include <cstdint>
#include <span>
#include <string_view>

namespace kvl::language {

enum class Target : std::uint8_t {
    Text,         // the caption of a button, label, check box, group box, menu item or tab page
    Hint,         // the tool tip of a tool button
    Column,       // the caption of column `index` of the list view `control`
    Columns,      // every column i of the list view: key followed by the decimal i
    Item,         // item `index` of the drop-down list or radio group `control`
    Items,        // every item i of the drop-down list: key followed by the decimal i
    CopyItems,    // `control` takes a copy of every item of the drop-down list named by `key`
    Rows,         // every row i of the list view (its first column): key followed by the decimal i
    GroupRow,     // heading `index` of a grouped list view (its top-level rows)
    PropertyRow,  // row `index` of a grouped list view, counting the rows under the headings
    WindowTitle,  // the window's own caption (`control` is empty)
};

struct Key {
    const char* section;
    const char* key;
    const char* control;  // objectName inside the window
    Target target;
    int index = 0;
    const char* fallback = nullptr;  // nullptr: the control's current text
};

// The tables, one per window, in the order the loader reads them.
std::span<const Key> mainWindowKeys();      // TForm1: menu items, tool-button hints, menu bar
std::span<const Key> settingsWindowKeys();  // TForm3: captions, lists, hot-key rows
std::span<const Key> aboutKeys();           // TForm2
std::span<const Key> imageAdjustKeys();     // TForm4
std::span<const Key> fileInfoKeys();        // TForm5
std::span<const Key> fullscreenKeys();      // TForm8
std::span<const Key> favoritesKeys();       // TForm10
std::span<const Key> equalizerKeys();       // TForm11
std::span<const Key> sleepTimerKeys();      // TForm12
std::span<const Key> audioCdKeys();         // TForm16
std::span<const Key> jumpKeys();            // TForm18
std::span<const Key> advancedSearchKeys();  // TForm19
std::span<const Key> queueKeys();           // TForm21
std::span<const Key> addSilenceKeys();      // TForm22
std::span<const Key> repeatABKeys();        // TForm23
std::span<const Key> movieSearchKeys();     // TForm24
std::span<const Key> playlistEditorKeys();  // TForm25
std::span<const Key> entryEditorKeys();     // TForm27
std::span<const Key> scanOptionsKeys();     // TForm28
std::span<const Key> newPlaylistKeys();     // TForm29
std::span<const Key> renderFailureKeys();   // TForm31
std::span<const Key> openUrlKeys();         // TForm33
std::span<const Key> bookmarksKeys();       // TForm35
std::span<const Key> explorerKeys();        // TForm36

// The settings window's labels and group boxes take the names of the window's design: a group
// box by its page and caption, a label by the control it captions; nullptr for one without.
struct SettingsCaptionName {
    const char* name;
    int page;
    const char* group;    // a group box's caption, or nullptr
    const char* control;  // the control a label captions, or nullptr
};
const char* settingsGroupName(int page, std::string_view group);
const char* settingsLabelName(std::string_view control);

// Every table with the name of its window's global pointer, in reading order.
struct WindowTable {
    const char* window;  // "Form1", "Form3" ...
    std::span<const Key> (*keys)();
};
std::span<const WindowTable> windowTables();

// The keys read into members and the message store rather than into controls (the settings
// window reads them): the folder tree's three texts, the author, and the 20 messages.
struct MemberKey {
    const char* section;
    const char* key;
    const char* fallback;
};
inline constexpr MemberKey kExpandText{"MENU", "Expand1", "Expand"};
inline constexpr MemberKey kCollapseText{"MENU", "Collapse1", "Collapse"};
inline constexpr MemberKey kEjectText{"MENU", "Eject", "Eject"};
inline constexpr MemberKey kAuthor{"FILE", "AUTHOR", nullptr};
inline constexpr const char* kMessageSection = "MSG";
inline constexpr int kMessageCount = 20;

}  // namespace kvl::language
