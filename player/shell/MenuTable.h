#pragma once
// Every menu of the main window and every item in them, as data: the menus in the order the
// window owns them (the context menus, then the menu bar's), and each item with its name (the
// objectName, by which language files, the command registry and the tables of keys and remote
// commands find it), its caption, the menu or submenu that holds it and how it checks. The main
// window makes the menus from these tables and registers every menu and item by its name
// (Commands.h); the part of the window that owns a command binds its handler there by the same
// name.
#include <cstdint>
#include <span>

namespace kvl::menus {

enum Flag : std::uint16_t {
    kSep = 1,        // a separator
    kSub = 2,        // a submenu; the items naming it as their menu go into it
    kCheck = 4,      // toggles its own check mark when clicked
    kManual = 8,     // shows a check mark that its command sets (a click does not toggle it)
    kChecked = 16,   // checked at start
    kDisabled = 32,  // disabled at start
    kHidden = 64,    // hidden at start
};

// Radio groups: items of one group check one another out.
enum class Group : std::uint8_t {
    None,
    PlayMode,       // the repeat and shuffle modes; all may be unchecked
    AfterPlayback,  // one is always checked
    DemoMode,       // none checked is demo mode off
    OnTop,
    Aspect,
    Visualization,
    FolderFilter,
    TimeDisplay,
    ViewStyle,
};
// Whether the group may have no item checked.
bool groupMayBeEmpty(Group group);

struct Item {
    const char* name;
    const char* caption;  // nullptr for a separator
    const char* menu;     // the menu or submenu that holds it
    std::uint16_t flags;
    Group group;
};

struct Menu {
    const char* name;    // the menu's objectName
    const char* button;  // the menu-bar button's objectName; nullptr for a context menu
    const char* caption;
    bool hidden;  // a menu-bar button hidden at start
};

// The menus in the order the window owns them; the items of the [MENU] language section follow
// that order, depth first.
std::span<const Menu> menus();
// The menu-bar buttons, left to right.
std::span<const char* const> menuBarOrder();
std::span<const Item> items();

}  // namespace kvl::menus
