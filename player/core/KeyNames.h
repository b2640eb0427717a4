#pragma once
// Shortcut texts: the one table of key names that the settings window's hotkey editor writes and
// the main window's key matcher compares. A text is the modifier prefixes "Shift+", "Ctrl+",
// "Alt+" in that order, then the key's name: "BkSp", "Tab", "Enter", "Esc", "Space", "PgUp",
// "PgDn", "End", "Home", "Left", "Up", "Right", "Down", "Ins", "Del", "F1" to "F24", the
// number-pad operators "Num *", "Num +", "Num -", "Num /", "Num Del", the multimedia keys, and for
// a character key its unshifted character (letters in capitals): Shift+1 is "Shift+1", not "!".
// The digits of the number pad have the digits' names.
//
// Keys are X keysyms. A key stroke names the key by the keysym it has without any modifier (the
// first keysym of its key code in the keyboard map) for character keys, and by the keysym it sent
// for the number pad (so that Num Lock decides between "1" and "End") and the other special keys.
// Turning a key event into a stroke is the shell layer's (platform/shell/KeyboardMap.h); from the
// stroke on, everything here is plain data.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kvl::keys {

enum Modifier : unsigned { Shift = 1, Ctrl = 2, Alt = 4 };

struct KeyStroke {
    quint32 keysym = 0;
    unsigned modifiers = 0;  // Modifier flags
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Keysyms the rules below name.
namespace sym {
inline constexpr quint32 Minus = 0x2d;
inline constexpr quint32 Digit1 = 0x31;
inline constexpr quint32 Digit8 = 0x38;
inline constexpr quint32 Tab = 0xff09;
inline constexpr quint32 LeftTab = 0xfe20;  // Shift+Tab on X11
inline constexpr quint32 Escape = 0xff1b;
inline constexpr quint32 Up = 0xff52;
inline constexpr quint32 Down = 0xff54;
inline constexpr quint32 KeypadAdd = 0xffab;
inline constexpr quint32 KeypadSubtract = 0xffad;
inline constexpr quint32 SuperLeft = 0xffeb;  // the left Windows key
inline constexpr quint32 AudioLowerVolume = 0x1008ff11;
inline constexpr quint32 AudioMute = 0x1008ff12;
inline constexpr quint32 AudioRaiseVolume = 0x1008ff13;
inline constexpr quint32 AudioPlay = 0x1008ff14;
inline constexpr quint32 AudioStop = 0x1008ff15;
inline constexpr quint32 AudioPrev = 0x1008ff16;
inline constexpr quint32 AudioNext = 0x1008ff17;
inline constexpr quint32 AudioPause = 0x1008ff31;
}  // namespace sym

// The key's name; empty for a key that has none (a modifier, a dead key, an unknown keysym).
QString keyName(quint32 keysym);
// The text of a stroke: the prefixes, then the key's name; empty when the key has no name.
QString shortcutText(const KeyStroke& stroke);
// A text back to a stroke, as the class library reads one: the prefixes in any order and case,
// then a key name (any case). The key of a name that several keys share is the main keyboard's.
// nullopt for a text that names no key ("-", "", "Ctrl+", "Foo").
std::optional<KeyStroke> parseShortcut(const QString& text);

// Shift, Ctrl, Alt, the Windows keys and the other modifier and lock keys pressed alone.
bool isModifierKey(quint32 keysym);
// A keysym of the number pad (with or without Num Lock).
bool isKeypadKey(quint32 keysym);
// A key whose name is fixed (a special key, the number pad, the multimedia keys), as opposed to a
// character key, which is named by its unshifted character.
bool isNamedKey(quint32 keysym);
// The same key as the one sent with Shift held: ISO_Left_Tab is Tab.
quint32 normalisedKeysym(quint32 keysym);

// The keysym of a Qt key code, for events that carry no native key (the offscreen platform, a
// synthesised event): the keypad flag picks the number pad's keysym; a shifted character of a US
// keyboard gives its unshifted key ('!' gives '1'). 0 when there is none.
quint32 keysymOfQtKey(int qtKey, bool keypad);

}  // namespace kvl::keys
