// What a key and a wheel turn do in the main window, decided from the stored [HotKeys] table.
#include <gtest/gtest.h>

#include <array>

#include "player/core/HotkeyActions.h"
#include "player/core/KeyAndWheelActions.h"

using namespace kvl;
using kvl::input::KeyCommand;
using kvl::keys::KeyStroke;

namespace {

using Table = std::array<QString, hotkeys::kActionCount>;

// Each row holds the shortcut text of the action with the same number, so the index of a matching
// row is the action number that keyCommand returns.
Table defaults() {
    Table t;
    for (int i = 0; i < hotkeys::kActionCount; ++i)
        t[static_cast<size_t>(i)] = hotkeys::defaultKey(i);
    return t;
}

// Fills every row with one text. With "-" or a null string this gives a table without keys, in
// which a match on any row would be an error.
Table empty(const QString& text) {
    Table t;
    t.fill(text);
    return t;
}

TEST(InputRules, KeysRunPresetsJumpsAndTheFirstMatchingRow) {
    // Starting from the defaults lets the two changed rows clash with something: row 40 with a
    // fixed time jump, row 70 with the F2 of row 42. The Seek and F2 cases below show which side
    // wins.
    Table table = defaults();
    table[40] = QStringLiteral("Ctrl+Alt+Up");  // never reached: the jump comes first
    table[70] = QStringLiteral("F2");           // a second row with the Queue's key
    // A default-made KeyCommand stands for a key that does nothing. For Seek the number is the
    // jump in seconds and the last flag is true for a jump backwards, as with Down.
    struct Case {
        KeyStroke stroke;
        KeyCommand expected;
        const char* what;
    };
    // A preset number is the digit less one, so 8 gives 7, and the number pad's plus and minus
    // follow as 8 and 9. Presets and jumps are decided before the table is searched, and only the
    // remaining keys are compared with the rows by their text.
    const Case cases[] = {
        // The main keyboard's digits 1 to 8 run the size presets whatever is held, so the
        // defaults "Alt+1" and "Alt+2" answer only on the number pad.
        {{'1', 0}, {KeyCommand::SizePreset, 0}, "1"},
        {{'1', keys::Alt}, {KeyCommand::SizePreset, 0}, "Alt+1"},
        {{'8', keys::Shift | keys::Ctrl}, {KeyCommand::SizePreset, 7}, "Shift+Ctrl+8"},
        {{0xffb1, keys::Alt}, {KeyCommand::Action, 61}, "Alt+1 on the number pad"},
        {{0xffb2, 0}, {KeyCommand::Action, 72}, "2 on the number pad"},
        {{'9', 0}, {KeyCommand::Action, 67}, "9 is no preset"},
        {{keys::sym::KeypadAdd, 0}, {KeyCommand::SizePreset, 8}, "Num +"},
        {{keys::sym::KeypadSubtract, keys::Ctrl}, {KeyCommand::SizePreset, 9}, "Ctrl+Num -"},
        {{keys::sym::Up, keys::Ctrl | keys::Alt}, {KeyCommand::Seek, 12, false}, "Ctrl+Alt+Up"},
        {{keys::sym::Down, keys::Ctrl | keys::Alt}, {KeyCommand::Seek, 12, true}, "Ctrl+Alt+Down"},
        {{keys::sym::Up, keys::Shift | keys::Alt}, {KeyCommand::Seek, 45, false}, "Shift+Alt+Up"},
        {{keys::sym::Down, keys::Shift | keys::Alt},
         {KeyCommand::Seek, 45, true},
         "Shift+Alt+Down"},
        {{0xffff, 0}, {KeyCommand::Action, 55}, "Del"},
        {{'=', keys::Ctrl}, {KeyCommand::Action, 23}, "Ctrl+="},
        {{0xffbf, 0}, {KeyCommand::Action, 42}, "F2: the lower of two rows"},
        {{'t', keys::Alt}, {KeyCommand::Action, 43}, "Alt+T"},
        {{'n', keys::Ctrl}, {KeyCommand::Action, 45}, "Ctrl+N"},
        {{'n', keys::Shift}, {}, "Shift+N: the text differs"},
        {{'-', 0}, {}, "-: no row has the bare minus key"},
    };
    // The two jump lengths differ, so mixing them up would fail: 12 belongs to Ctrl+Alt and 45 to
    // Shift+Alt.
    for (const Case& c : cases)
        EXPECT_EQ(input::keyCommand(c.stroke, table, 12, 45), c.expected) << c.what;
}

TEST(InputRules, RowsWithoutAKeyNeverMatch) {
    // At a first start every row holds "-": the minus key must not run row 0 ("About").
    EXPECT_EQ(input::keyCommand({'-', 0}, empty(QStringLiteral("-")), 10, 30), KeyCommand{});
    // The search itself refuses "-" and a null text with -1, although each row equals the text
    // searched for. Comparing texts alone would return row 0.
    EXPECT_EQ(input::matchingRow(QStringLiteral("-"), empty(QStringLiteral("-"))), -1);
    EXPECT_EQ(input::matchingRow(QString(), empty(QString())), -1);
    Table table = empty(QStringLiteral("-"));
    // Only the bare "-" means no key. "Ctrl+-" is a real shortcut on the minus key, so row 5 must
    // still be found among rows that hold the placeholder.
    table[5] = QStringLiteral("Ctrl+-");
    EXPECT_EQ(input::keyCommand({'-', keys::Ctrl}, table, 10, 30),
              (KeyCommand{KeyCommand::Action, 5}));
}

// The first argument is the value in the box, the second the default. Zero and negative numbers
// give the default, while a positive number is kept: 7 stays 7 and does not become 30.
TEST(InputRules, AnEmptyTimeJumpBoxUsesItsDefault) {
    EXPECT_EQ(input::timeJumpSeconds(0, 10), 10);
    EXPECT_EQ(input::timeJumpSeconds(-3, 30), 30);
    EXPECT_EQ(input::timeJumpSeconds(7, 30), 7);
}

TEST(InputRules, TheWheelRunsTheSettingOfTheModifierHeld) {
    using namespace kvl::input;
    struct Case {
        WheelSettings settings;
        unsigned modifiers;
        int expected;
        const char* what;
    };
    const WheelSettings defaults;
    // The order of the fields is plain wheel, Alt, Ctrl, Shift, then the inverting flag. Four
    // different actions make a mixed-up field visible.
    const WheelSettings all{WheelSeek, WheelVolume, WheelBrightness, WheelContrast, false};
    // With several modifiers held, Alt comes before Ctrl and Ctrl before Shift. The setting chosen
    // is final: when it is WheelNothing the wheel does nothing, and neither the plain setting nor
    // another modifier's steps in.
    const Case cases[] = {
        {defaults, 0, WheelSeek, "defaults: seek"},
        {defaults, keys::Ctrl, WheelNothing, "Ctrl held, Ctrl set to nothing"},
        {all, keys::Alt, WheelVolume, "Alt"},
        {all, keys::Ctrl, WheelBrightness, "Ctrl"},
        {all, keys::Shift, WheelContrast, "Shift"},
        {all, keys::Alt | keys::Ctrl, WheelVolume, "Alt wins over Ctrl"},
        {{WheelNothing, WheelNothing, WheelWindowSize, WheelNothing, false},
         keys::Ctrl | keys::Shift,
         WheelWindowSize,
         "Ctrl with Shift"},
        {{WheelNothing, WheelVolume, WheelNothing, WheelNothing, false},
         0,
         WheelNothing,
         "no modifier, plain set to nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheelAction(c.settings, c.modifiers), c.expected) << c.what;
    // One setting that does something is enough for the wheel to act. The defaults qualify through
    // their plain seek alone.
    EXPECT_TRUE(wheelActs(defaults));
    EXPECT_FALSE(wheelActs({WheelNothing, WheelNothing, WheelNothing, WheelNothing, false}));
    // The sign of the turn gives the direction, and a positive one is forward. The inverting flag
    // below swaps both directions, so 120 becomes backward and -120 forward.
    EXPECT_TRUE(wheelForward(defaults, 120));
    EXPECT_FALSE(wheelForward(defaults, -120));
    const WheelSettings inverted{WheelSeek, WheelNothing, WheelNothing, WheelNothing, true};
    EXPECT_FALSE(wheelForward(inverted, 120));
    EXPECT_TRUE(wheelForward(inverted, -120));
}

}  // namespace
