/*
 * Checks that converter presets and the selected index survive a trip through an INI file. Tests
 * that save do so in their own temporary folder, then load the same path again and compare.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "converters/ConverterPresets.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TestSupport.h"

using namespace kvl::converter;

TEST(Presets, MissingFileGivesNothingSelected) {
    const ConverterPresets p = loadPresets(QStringLiteral("/nonexistent/conv.ini"));
    EXPECT_TRUE(p.items.isEmpty());
    EXPECT_EQ(p.selected, -1);
}

TEST(Presets, GapsGiveEmptyItemsAndKeysBeyondTheCountAreKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("framesmith.ini"));
    // Three keys give the slots 0 to 2, so the absent 2 becomes an empty item; 5 lies past them
    // and its text follows as item 3. Saving then numbers the items 0 to 3 without a gap.
    kvltest::writeFile(path,
                       "[parameters]\r\n0=-i [input] a\r\n1=b\r\n5=e\r\n[index]\r\nind=1\r\n");
    ConverterPresets p = loadPresets(path);
    EXPECT_EQ(p.items, (QStringList{"-i [input] a", "b", "", "e"}));
    EXPECT_EQ(p.selected, 1);
    ASSERT_TRUE(savePresets(path, p));
    kvl::IniFile ini(path);
    EXPECT_EQ(ini.readSection(QStringLiteral("parameters")), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(loadPresets(path).items, p.items);
}

TEST(Presets, QuotesBlanksAndLongTextsReadBackAsSaved) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("conv.ini"));
    ConverterPresets p;
    p.items = {QStringLiteral("\"-i [input] [output].mp3\""), QStringLiteral("  padded  "),
               QStringLiteral("\""), QString(3000, QLatin1Char('x')),
               QStringLiteral("plain \"[output].mp4\"")};
    p.selected = 4;
    ASSERT_TRUE(savePresets(path, p));
    const ConverterPresets back = loadPresets(path);
    EXPECT_EQ(back.items, p.items);
    EXPECT_EQ(back.selected, 4);
    // The file still holds 4 from the save before, so -1 has to replace it to read back.
    p.selected = -1;
    ASSERT_TRUE(savePresets(path, p));
    EXPECT_EQ(loadPresets(path).selected, -1);
}
