/*
 * Keeps one flag per action row in step with the registrations held by the shared GlobalHotkeys
 * object. Registering and unregistering a row touch the system first and then record the outcome
 * through setGlobal, which announces a change. A changed key in the options registers a global row
 * again, and a system key press is passed on only if its row is global.
 */
#include "player/core/GlobalHotkeyTable.h"

#include "platform/shell/GlobalHotkeys.h"
#include "player/core/KeyNames.h"
#include "player/core/Options.h"

namespace kvl {

namespace {

bool validRow(int row) {
    return row >= 0 && row < hotkeys::kActionCount;
}

// The two sets of modifier bits are separate, so flags are translated one by one: Ctrl+Alt arrives
// as 2 | 4 = 6 and leaves as MOD_CONTROL | MOD_ALT.
unsigned hotkeyModifiers(unsigned modifiers) {
    unsigned mods = 0;
    if (modifiers & keys::Shift) mods |= shell::MOD_SHIFT;
    if (modifiers & keys::Ctrl) mods |= shell::MOD_CONTROL;
    if (modifiers & keys::Alt) mods |= shell::MOD_ALT;
    return mods;
}

}  // namespace

GlobalHotkeyTable::GlobalHotkeyTable(Options& options, QObject* parent)
    : QObject(parent), options_(options) {
    connect(&options_, &Options::hotkeyChanged, this, &GlobalHotkeyTable::keyChanged);
    connect(&shell::GlobalHotkeys::instance(), &shell::GlobalHotkeys::hotKey, this,
            [this](int id, quint32 keysym) {
                if (isGlobal(id)) emit activated(id, keysym);
            });
}

GlobalHotkeyTable::~GlobalHotkeyTable() {
    // Releases without setGlobal, so no globalChanged is emitted during destruction.
    for (int row = 0; row < hotkeys::kActionCount; ++row) {
        if (global_[static_cast<size_t>(row)])
            shell::GlobalHotkeys::instance().unregisterHotKey(row);
    }
}

bool GlobalHotkeyTable::isGlobal(int row) const {
    return validRow(row) && global_[static_cast<size_t>(row)];
}

bool GlobalHotkeyTable::toggle(int row) {
    if (!validRow(row)) return false;
    if (isGlobal(row)) {
        unregisterRow(row);
        return false;
    }
    return registerRow(row);
}

bool GlobalHotkeyTable::registerRow(int row) {
    if (!validRow(row)) return false;
    shell::GlobalHotkeys& system = shell::GlobalHotkeys::instance();
    system.unregisterHotKey(row);
    const QString text = options_.hotkey(row);
    std::optional<keys::KeyStroke> stroke;
    // The text "-" must be stopped here, since parseShortcut would read it as the minus key.
    if (hotkeys::hasKey(text)) stroke = keys::parseShortcut(text);
    const bool ok =
        stroke && system.registerHotKey(row, hotkeyModifiers(stroke->modifiers), stroke->keysym);
    setGlobal(row, ok);
    return ok;
}

void GlobalHotkeyTable::unregisterRow(int row) {
    if (!validRow(row)) return;
    shell::GlobalHotkeys::instance().unregisterHotKey(row);
    setGlobal(row, false);
}

void GlobalHotkeyTable::unregisterAll() {
    for (int row = 0; row < hotkeys::kActionCount; ++row) unregisterRow(row);
}

void GlobalHotkeyTable::registerFromTable() {
    for (int row = 0; row < hotkeys::kActionCount; ++row) {
        if (isGlobal(row)) registerRow(row);
    }
}

void GlobalHotkeyTable::keyChanged(int row) {
    // The old combination must not go on firing: release it, then take the new one.
    if (isGlobal(row)) registerRow(row);
}

void GlobalHotkeyTable::setGlobal(int row, bool global) {
    bool& at = global_[static_cast<size_t>(row)];
    // A row registered again with success emits nothing. Otherwise the flag is stored before the
    // signal, so a directly connected slot reads the new state.
    if (at == global) return;
    at = global;
    emit globalChanged(row, global);
}

}  // namespace kvl
