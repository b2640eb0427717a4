// One tick of the battery monitor and the threshold slider's limit.
#include <gtest/gtest.h>

#include "player/core/BatteryWarning.h"

using kvl::battery::TickInput;

// The warning needs a charge strictly below the threshold plus 5: at threshold 3, 7 % warns and 8
// % does not. The stop needs a charge strictly below the threshold itself, a video item and no
// mains power, so 2 % stops and 3 % does not. Mains power holds back only the stop, and the
// warning box only the warning.
TEST(BatteryRules, WarningAndStopByChargeThresholdAndMains) {
    const struct {
        const char* what;
        TickInput in;
        bool warn, stop;
    } cases[] = {
        {"no battery", {255, false, 3, true, true}, false, false},
        {"7 % warns at threshold 3, video goes on", {7, false, 3, true, true}, true, false},
        {"exactly the warning level", {8, false, 3, true, true}, false, false},
        {"2 % warns and stops", {2, false, 3, true, true}, true, true},
        {"exactly the threshold", {3, false, 3, true, true}, true, false},
        {"warning box off: only the stop", {2, false, 3, false, true}, false, true},
        {"no video item: nothing to stop", {2, false, 3, true, false}, true, false},
        {"on mains: no stop", {2, true, 3, true, true}, true, false},
        {"threshold 25 warns below 30", {29, false, 25, true, true}, true, false},
    };
    for (const auto& c : cases) {
        const auto actions = kvl::battery::tick(c.in);
        EXPECT_EQ(actions.warn, c.warn) << c.what;
        EXPECT_EQ(actions.stop, c.stop) << c.what;
    }
    // The text names the warning level, 3 + 5 = 8, not the threshold.
    EXPECT_EQ(kvl::battery::warningText(3),
              QStringLiteral("The battery capacity is less than 8 percent"));
}

// Positions up to 25 are kept as they are; higher ones come back as 25.
TEST(BatteryRules, ThresholdStaysAtMostTwentyFive) {
    for (const auto& [position, kept] :
         {std::pair{3, 3}, {24, 24}, {25, 25}, {26, 25}, {27, 25}, {30, 25}})
        EXPECT_EQ(kvl::battery::keptThreshold(position), kept) << position;
}
