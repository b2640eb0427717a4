#pragma once
// The rules of the main window's keys and mouse wheel, as plain data in and a decision out, so
// that the window's handlers stay a few lines and the rules are tested without a window.
#include <QString>
#include <span>

#include "player/core/HotkeyActions.h"
#include "player/core/KeyNames.h"

namespace kvl::input {

// What a key does once the window's fixed keys (Ctrl+Q, Esc, Ctrl+W) are past and the key is one
// the table may answer (no dialog shows, no text is being edited).
struct KeyCommand {
    enum Kind { None, SizePreset, Seek, Action };
    Kind kind = None;
    // SizePreset: the preset in menu order ("Mini Size" 0 ... "0.9 X" 7, "Window +" 8,
    // "Window -" 9); Seek: the seconds; Action: the action number.
    int value = 0;
    bool backward = false;  // Seek only
    friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// The seconds of the time-jump keys: the stored number, or the default when the number is not
// usable (an empty or zero box).
int timeJumpSeconds(int stored, int fallback);

// The first row (0 to 76) whose key text equals `text`; rows without a key ("-", "") never match.
// -1 when none does.
int matchingRow(const QString& text, std::span<const QString> rowKeys);

// The decision for a key: the digits 1 to 8 of the main keyboard (whatever modifiers are held)
// and the number pad's + and - run the size presets; Ctrl+Alt+Up/Down and Shift+Alt+Up/Down seek
// by the time-jump seconds; otherwise the first row whose key text is the stroke's text runs.
KeyCommand keyCommand(const keys::KeyStroke& stroke, std::span<const QString> rowKeys,
                      int ctrlAltSeconds, int shiftAltSeconds);

// --- The mouse wheel ---
// The wheel settings' items, in list order.
enum WheelAction {
    WheelSeek,
    WheelVolume,
    WheelWindowSize,
    WheelBrightness,
    WheelContrast,
    WheelNothing
};

struct WheelSettings {
    int plain = WheelSeek;  // no modifier held
    int alt = WheelNothing;
    int ctrl = WheelNothing;
    int shift = WheelNothing;
    bool invert = false;
};

// Whether any of the four settings does something.
bool wheelActs(const WheelSettings& settings);
// The action the wheel runs with these modifiers held: the plain setting when no modifier is held,
// else the first of Alt, Ctrl, Shift that is held and set; WheelNothing when none.
int wheelAction(const WheelSettings& settings, unsigned modifiers);
// Whether a wheel turn by `delta` goes forward (up), after the "Invert" setting.
bool wheelForward(const WheelSettings& settings, int delta);

}  // namespace kvl::input
