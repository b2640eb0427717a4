// Shortcut texts from key events and back: the one naming that the hotkey editor writes and the
// main window's matcher compares.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "player/core/HotkeyActions.h"
#include "player/core/KeyNames.h"
#include "player/core/KeyStrokes.h"

using namespace kvl::keys;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

TEST(KeyNames, KeyEventsGiveTheShortcutTextsOfTheClassLibrary) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 nativeKeysym;  // what X11 sends; 0 for an event without native data
        const char* text;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const Case cases[] = {
        {Qt::Key_P, Qt::ControlModifier | Qt::AltModifier, 0, "Ctrl+Alt+P"},
        // The prefixes always come in the order Shift, Ctrl, Alt.
        {Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier, 0,
         "Shift+Ctrl+Alt+L"},
        {Qt::Key_F5, none, 0, "F5"},
        {Qt::Key_F24, Qt::AltModifier, 0, "Alt+F24"},
        {Qt::Key_Return, Qt::ShiftModifier, 0, "Shift+Enter"},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, "Shift+Tab"},
        {Qt::Key_Backspace, none, 0, "BkSp"},
        {Qt::Key_Escape, none, 0, "Esc"},
        {Qt::Key_Space, none, 0, "Space"},
        {Qt::Key_PageUp, none, 0, "PgUp"},
        {Qt::Key_PageDown, Qt::ControlModifier, 0, "Ctrl+PgDn"},
        {Qt::Key_Insert, none, 0, "Ins"},
        {Qt::Key_Delete, none, 0, "Del"},
        {Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier, 0, "Ctrl+Alt+Up"},
        // A shifted digit is named by its key, not by the character it types.
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, "Shift+1"},
        {Qt::Key_Plus, Qt::ShiftModifier, 0, "Shift+="},
        {Qt::Key_Equal, Qt::ControlModifier, 0, "Ctrl+="},
        {Qt::Key_Minus, Qt::AltModifier, 0, "Alt+-"},
        {Qt::Key_A, Qt::ShiftModifier, 0, "Shift+A"},
        // The number pad: digits have the digits' names, the operators their own.
        {Qt::Key_7, keypad, 0, "7"},
        {Qt::Key_Plus, keypad, 0, "Num +"},
        {Qt::Key_Minus, keypad | Qt::AltModifier, 0, "Alt+Num -"},
        // X11 events: the keysym sent decides for the number pad (Num Lock on or off) ...
        {Qt::Key_1, keypad, 0xffb1, "1"},
        {Qt::Key_End, keypad, 0xff9c, "End"},
        {Qt::Key_Enter, keypad, 0xff8d, "Enter"},
        // ... and for Shift+Tab.
        {Qt::Key_Backtab, Qt::ShiftModifier, 0xfe20, "Shift+Tab"},
        {Qt::Key_MediaNext, none, 0x1008ff17, "Next Track"},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, 0, c.nativeKeysym, 0);
        EXPECT_EQ(shortcutText(strokeOf(event)), S(c.text)) << c.text;
    }
}

TEST(KeyNames, ModifierKeysAloneHaveNoText) {
    for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt}) {
        const QKeyEvent event(QEvent::KeyPress, key, Qt::ShiftModifier);
        EXPECT_EQ(shortcutText(strokeOf(event)), QString()) << key;
    }
    EXPECT_TRUE(isModifierKey(0xffe1));  // Shift_L
    EXPECT_TRUE(isModifierKey(sym::SuperLeft));
    EXPECT_FALSE(isModifierKey('a'));
}

TEST(KeyNames, TextsReadBackToTheirKeys) {
    struct Case {
        const char* text;
        quint32 keysym;
        unsigned modifiers;
    };
    const Case cases[] = {
        {"Ctrl+Alt+L", 'l', Ctrl | Alt},
        // Prefixes in another order or case, as a hand-edited options file may hold them.
        {"ctrl+shift+f3", 0xffc0, Shift | Ctrl},
        {"Ctrl+-", '-', Ctrl},
        {"Num +", sym::KeypadAdd, 0},
        // A name the main keyboard and the number pad share means the main keyboard's key.
        {"End", 0xff57, 0},
        {"1", '1', 0},
        {"Shift+Enter", 0xff0d, Shift},
    };
    for (const Case& c : cases) {
        const auto stroke = parseShortcut(S(c.text));
        ASSERT_TRUE(stroke) << c.text;
        EXPECT_EQ(stroke->keysym, c.keysym) << c.text;
        EXPECT_EQ(stroke->modifiers, c.modifiers) << c.text;
    }
    for (const char* text : {"", "Ctrl+", "Shift+Foo", "F25"})
        EXPECT_FALSE(parseShortcut(S(text))) << text;
}

TEST(KeyNames, EveryDefaultShortcutIsATextTheMatcherForms) {
    // The table's defaults are written exactly as a key press in the main window forms them, so
    // each default key answers to its key.
    for (const kvl::hotkeys::HotkeyAction& action : kvl::hotkeys::kHotkeyActionTable) {
        const auto stroke = parseShortcut(S(action.defaultKey));
        ASSERT_TRUE(stroke) << action.name;
        EXPECT_EQ(shortcutText(*stroke), S(action.defaultKey)) << action.name;
    }
}

}  // namespace
