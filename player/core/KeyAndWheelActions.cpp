/*
 * Decides what a key stroke or wheel turn does, from the values passed in and with no state kept.
 * keyCommand asks for a size preset, then a time jump, then a hotkey row, and the first answer
 * wins, so a row cannot take over a key claimed earlier.
 */
#include "player/core/KeyAndWheelActions.h"

namespace kvl::input {

namespace {

using keys::KeyStroke;

// The main keyboard's digits 1 to 8 run the presets "Mini Size" to "0.9 X".
int sizePresetOf(const KeyStroke& stroke) {
    // Modifiers are not looked at, so Ctrl+5 gives 0x35 - 0x31 = preset 4. The number pad's 5 has
    // another keysym and goes on to the rows as "5".
    if (stroke.keysym >= keys::sym::Digit1 && stroke.keysym <= keys::sym::Digit8)
        return static_cast<int>(stroke.keysym - keys::sym::Digit1);
    if (stroke.keysym == keys::sym::KeypadAdd) return 8;
    if (stroke.keysym == keys::sym::KeypadSubtract) return 9;
    return -1;
}

}  // namespace

int timeJumpSeconds(int stored, int fallback) {
    return stored >= 1 ? stored : fallback;
}

int matchingRow(const QString& text, std::span<const QString> rowKeys) {
    // Stops a key without a name, whose text is empty, and the plain minus key, whose text "-"
    // marks a row without a key.
    if (!hotkeys::hasKey(text)) return -1;
    for (size_t i = 0; i < rowKeys.size(); ++i) {
        if (rowKeys[i] == text && hotkeys::hasKey(rowKeys[i])) return static_cast<int>(i);
    }
    return -1;
}

KeyCommand keyCommand(const KeyStroke& stroke, std::span<const QString> rowKeys, int ctrlAltSeconds,
                      int shiftAltSeconds) {
    if (const int preset = sizePresetOf(stroke); preset >= 0)
        return {KeyCommand::SizePreset, preset, false};
    const QString text = keys::shortcutText(stroke);
    struct Jump {
        const char* text;
        bool ctrl;
        bool backward;
    };
    // These are compared whole, so they must keep the prefix order shortcutText writes: Shift,
    // Ctrl, Alt.
    static constexpr Jump kJumps[] = {{"Ctrl+Alt+Down", true, true},
                                      {"Ctrl+Alt+Up", true, false},
                                      {"Shift+Alt+Down", false, true},
                                      {"Shift+Alt+Up", false, false}};
    for (const Jump& j : kJumps) {
        if (text == QLatin1String(j.text))
            return {KeyCommand::Seek, j.ctrl ? ctrlAltSeconds : shiftAltSeconds, j.backward};
    }
    if (const int row = matchingRow(text, rowKeys); row >= 0) return {KeyCommand::Action, row};
    return {};
}

bool wheelActs(const WheelSettings& s) {
    return s.plain != WheelNothing || s.alt != WheelNothing || s.ctrl != WheelNothing ||
           s.shift != WheelNothing;
}

int wheelAction(const WheelSettings& s, unsigned modifiers) {
    // The plain setting is no fallback while a modifier is held: Shift with shift at WheelNothing
    // gives WheelNothing.
    if (s.plain != WheelNothing && modifiers == 0) return s.plain;
    if (s.alt != WheelNothing && (modifiers & keys::Alt)) return s.alt;
    if (s.ctrl != WheelNothing && (modifiers & keys::Ctrl)) return s.ctrl;
    if (s.shift != WheelNothing && (modifiers & keys::Shift)) return s.shift;
    return WheelNothing;
}

bool wheelForward(const WheelSettings& s, int delta) {
    return s.invert ? delta < 0 : delta > 0;
}

}  // namespace kvl::input
