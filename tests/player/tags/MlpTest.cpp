#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TagFixtures.h"
#include "player/tags/Mlp.h"
#include "tests/support/TestSupport.h"

using namespace kvl;
using namespace tagfixtures;

TEST(GetMlpBitrate, ComputesThePeakRateFromTheMajorSync) {
    struct Case {
        quint8 rateByte;
        quint16 peakWord;
        int kbits;
    };
    const Case cases[] = {
        {0x00, 8, 24},       // (8 * 48000 + 8) >> 4 = 24000 bit/s
        {0x00, 9, 24},       // bit 0 does not count
        {0x00, 0x8008, 24},  // nor does bit 15
        {0x0A, 8, 24},       // the low four bits are ignored
        {0x10, 8, 48},       // 96 kHz
        {0x20, 8, 96},       // 192 kHz
        {0x80, 160, 441},    // 44.1 kHz: (160 * 44100 + 8) >> 4 = 441000
        {0x90, 160, 882},    // 88.2 kHz
        {0xA0, 160, 1764},   // 176.4 kHz
        {0x0F, 8, 0},        // no sample rate
        {0x30, 8, 0},        // codes 3 to 7 and 11 to 15 are no rate
        {0x70, 8, 0},           {0xB0, 8, 0}, {0xF0, 8, 0},
        {0x20, 0x7FFE, 393192},  // largest word at 192 kHz: needs more than 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(mlpBitrateFromHeader(mlpHeader(c.rateByte, c.peakWord)), c.kbits)
            << int(c.rateByte) << " " << c.peakWord;
}

TEST(GetMlpBitrate, GivesZeroForFilesThatAreNoMlpOrTooShort) {
    QTemporaryDir dir;
    const QString good = dir.filePath("a.mlp");
    ASSERT_TRUE(kvltest::writeFile(good, mlpHeader(0x00, 8) + QByteArray(100, '\0')));
    EXPECT_EQ(GetMlpBitrate(good), 24);
    EXPECT_EQ(GetMlpBitrate(dir.filePath("missing.mlp")), 0);

    const QString other = dir.filePath("b.mlp");
    ASSERT_TRUE(kvltest::writeFile(other, mlpHeader(0x00, 8, 0xF8726FBA)));
    EXPECT_EQ(GetMlpBitrate(other), 0);

    const QByteArray whole = mlpHeader(0x00, 8);
    for (int n = 0; n < whole.size(); ++n) EXPECT_EQ(mlpBitrateFromHeader(whole.left(n)), 0) << n;
}
