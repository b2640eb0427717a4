// The page-defaults table: every row names a control or member of the options table (or one of
// the buttons and the hot-key list), the pages run as the dialog expects, and the values that are
// worked out.
#include <gtest/gtest.h>

#include <QFont>

#include "player/core/OptionsFile.h"
#include "player/core/PageDefaults.h"

namespace pd = kvl::pagedefaults;

TEST(PageDefaults, EveryRowNamesAHolderOfTheOptionsTable) {
    for (const pd::Default& d : pd::kDefaults) {
        const std::string_view value = d.value;
        if (value == "@click" || value == "@hotkeys") {
            EXPECT_EQ(pd::rowOf(d), nullptr) << d.control;
        } else {
            EXPECT_NE(pd::rowOf(d), nullptr) << d.control;
        }
        EXPECT_GE(d.page, pd::kFirstPage);
        EXPECT_LE(d.page, pd::kLastPage);
    }
}

TEST(PageDefaults, PagesWithoutDefaultsAndTheAudioPageRunningIntoVideo) {
    for (int page : {-1, 11, 12, 13, 14, 15, 16}) EXPECT_TRUE(pd::defaultsOf(page).empty()) << page;
    const auto audio = pd::defaultsOf(4);
    const auto video = pd::defaultsOf(5);
    ASSERT_EQ(audio.size(), video.size() + 1);
    EXPECT_STREQ(audio.front().control, "UseBASS");
    for (size_t i = 0; i < video.size(); ++i) EXPECT_STREQ(audio[i + 1].control, video[i].control);
    EXPECT_STREQ(pd::defaultsOf(0).front().control, "Button16");
}

TEST(PageDefaults, WorkedOutValues) {
    // The snapshot folder is the per-user default, never beside the program.
    const pd::Default folder{5, "Edit1", "@default"};
    EXPECT_EQ(pd::valueOf(folder), kvl::OptionsFile::defaultValue(*pd::rowOf(folder)));
    QFont font;
    ASSERT_TRUE(font.fromString(pd::valueOf({3, "InfoBarFont", "@infofont"})));
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.pointSize(), 16);
    EXPECT_TRUE(font.bold());
    EXPECT_STREQ(pd::kDefaultHotkeys[0], "F1");
    EXPECT_STREQ(pd::kDefaultHotkeys[23], "Ctrl+=");
    EXPECT_STREQ(pd::kDefaultHotkeys[55], "Del");
    EXPECT_STREQ(pd::kDefaultHotkeys[76], "C");
}
