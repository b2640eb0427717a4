#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/ini/IniFile.h"

using kvl::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("test.ini"));
        kvltest::writeFile(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, ReadsWithTheProfileRules) {
    const QString path = write(
        "[Main]\r\n"
        "Name = first \r\n"
        "name=second\r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Half=\"open\r\n"
        "Empty=\r\n"
        "[Other]\r\n"
        "Name=other\r\n"
        "[MAIN]\r\n"
        "Late=in the second Main\r\n");
    const IniFile ini(path);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"main", "NAME", "first"},         // names without case; first key wins
        {"Main", "Quoted", "  spaced  "},  // one pair of quotes removed after trimming
        {"Main", "Half", "\"open"},        // an unpaired quote stays
        {"Main", "Empty", ""},
        {"Other", "Name", "other"},     // the same key in another section
        {"Main", "Late", "<default>"},  // only the first matching section counts
        {"Missing", "Name", "<default>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans) {
    const QString path = write(
        "[N]\nDec=42\nNeg=-7\nHex=$FF\nHex0x=0x10\nColour=$FF000000\nBad=abc\nEmpty=\nBig="
        "99999999999\nTrue=1\nTwo=2\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger("N", "Dec", 0), 42);
    EXPECT_EQ(ini.readInteger("N", "Neg", 0), -7);
    EXPECT_EQ(ini.readInteger("N", "Hex", 0), 255);
    EXPECT_EQ(ini.readInteger("N", "Hex0x", 0), 16);
    EXPECT_EQ(ini.readInteger("N", "Colour", 0), static_cast<int>(0xFF000000u));
    EXPECT_EQ(ini.readInteger("N", "Bad", 5), 5);
    EXPECT_EQ(ini.readInteger("N", "Empty", 6), 6);
    EXPECT_EQ(ini.readInteger("N", "Big", 7), 7);
    EXPECT_TRUE(ini.readBool("N", "True", false));
    EXPECT_TRUE(ini.readBool("N", "Two", false));
    EXPECT_FALSE(ini.readBool("N", "Dec", false) == false);
    EXPECT_TRUE(ini.readBool("N", "Bad", true));
}

TEST_F(IniFileTest, ReadsUtf16WithByteOrderMark) {
    QByteArray bytes("\xFF\xFE");
    const QString text = QStringLiteral("[Interface]\r\nLanguage=Fran\u00E7ais\r\n");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const IniFile ini(write(bytes));
    EXPECT_EQ(ini.readString("interface", "language"), QStringLiteral("Fran\u00E7ais"));
}

TEST_F(IniFileTest, WritesInPlaceAndKeepsEveryOtherLine) {
    const QString path = write("; comment\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    {
        IniFile ini(path);
        ini.writeString("a", "Y", "20");   // replaced where it stands, name kept
        ini.writeString("A", "new", "n");  // appended after the section's last entry
        ini.writeInteger("C", "c", 5);     // new section at the end
        ini.writeString("B", "path", "/music/\u00E9t\u00E9");
        ASSERT_TRUE(ini.flush());
    }
    EXPECT_EQ(kvltest::readFile(path),
              QByteArray("; comment\r\n[A]\r\nx=1\r\ny=20\r\nnew=n\r\n\r\n[B]\r\nz=3\r\n"
                         "path=/music/\xC3\xA9t\xC3\xA9\r\n[C]\r\nc=5\r\n"));
}

TEST_F(IniFileTest, DeletesKeysAndSections) {
    const QString path = write("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
    {
        IniFile ini(path);
        ini.deleteKey("A", "X");
        ini.eraseSection("b");
        EXPECT_EQ(ini.readSection("A"), QStringList{"y"});
        EXPECT_FALSE(ini.sectionExists("B"));
    }
    // LF files stay LF; the destructor wrote the changes.
    EXPECT_EQ(kvltest::readFile(path), QByteArray("[A]\ny=2\n[a]\nw=4\n"));
}

TEST_F(IniFileTest, NewFileIsUtf8WithCrLfAndValuesKeepOneLine) {
    const QString path = dir.filePath(QStringLiteral("sub/new.ini"));
    IniFile ini(path);
    ini.writeString("S", "Multi", "one\ntwo");
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(kvltest::readFile(path), QByteArray("[S]\r\nMulti=one two\r\n"));
    EXPECT_EQ(IniFile(path).readString("S", "Multi"), QStringLiteral("one two"));
}

// One line in Windows-1252 (a value written on Windows) leaves the UTF-8 lines as they are, and a
// write of another key puts every unchanged line back byte for byte.
TEST_F(IniFileTest, LinesInWindows1252StayAsTheyWere) {
    const QByteArray bytes = "[Lst]\r\nA=/m/caf\xE9.mp3\r\nB=/m/caf\xC3\xA9.mp3\r\nN=1\r\n";
    const QString path = write(bytes);
    {
        IniFile ini(path);
        EXPECT_EQ(ini.readString("Lst", "A"), QStringLiteral("/m/caf\u00E9.mp3"));
        EXPECT_EQ(ini.readString("Lst", "B"), QStringLiteral("/m/caf\u00E9.mp3"));
        ini.writeInteger("Lst", "N", 2);
        ASSERT_TRUE(ini.flush());
    }
    QByteArray expected = bytes;
    expected.replace("N=1", "N=2");
    EXPECT_EQ(kvltest::readFile(path), expected);
    // A value written anew is UTF-8.
    IniFile ini(path);
    ini.writeString("Lst", "A", QStringLiteral("/m/caf\u00E9.mp3"));
    EXPECT_FALSE(ini.isDirty());  // the same text: nothing to write
    ini.writeString("Lst", "A", QStringLiteral("/m/\u00E9t\u00E9.mp3"));
    ASSERT_TRUE(ini.flush());
    EXPECT_TRUE(kvltest::readFile(path).contains("A=/m/\xC3\xA9t\xC3\xA9.mp3\r\n"));
}

// Reading and writing keys costs time in proportion to the file: a section of 50,000 keys is read
// and written key by key (each key looked up once, as the option and language readers do). A
// reader that walks the lines for every key needs minutes for this.
TEST_F(IniFileTest, ManyKeysReadAndWrittenOneByOne) {
    constexpr int kKeys = 50000;
    QByteArray bytes = "[Big]\r\n";
    for (int i = 0; i < kKeys; ++i)
        bytes += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    bytes += "k0=shadowed\r\n[big]\r\nlater=x\r\n";
    const QString path = write(bytes);
    {
        IniFile ini(path);
        for (int i = 0; i < kKeys; ++i) {
            const QString key = QStringLiteral("k%1").arg(i);
            ASSERT_EQ(ini.readInteger("BIG", key, -1), i) << i;
            ini.writeInteger("Big", key, i + 1);
            ini.writeInteger("Big", QStringLiteral("New%1").arg(i), i);
        }
        EXPECT_FALSE(ini.valueExists("Big", "later"));
        ASSERT_TRUE(ini.flush());
    }
    const IniFile again(path);
    const QStringList keys = again.readSection("Big");
    ASSERT_EQ(keys.size(), 2 * kKeys + 1);
    EXPECT_EQ(keys[kKeys], QStringLiteral("k0"));  // the shadowed one keeps its place
    EXPECT_EQ(keys[kKeys + 1], QStringLiteral("New0"));
    EXPECT_EQ(again.readInteger("Big", "K49999", 0), kKeys);
    EXPECT_EQ(again.readInteger("Big", "new49999", 0), kKeys - 1);
    EXPECT_EQ(again.readString("big", "k0"), QStringLiteral("1"));
}

TEST_F(IniFileTest, FailedWriteIsReported) {
    // The folder cannot be made: a file stands where it should be.
    kvltest::writeFile(dir.filePath(QStringLiteral("blocker")), "x");
    IniFile ini(dir.filePath(QStringLiteral("blocker/options.ini")));
    ini.writeString("A", "x", "2");
    EXPECT_FALSE(ini.flush());
    EXPECT_TRUE(ini.isDirty());
}

}  // namespace

namespace {

// A section read and written as whole lines: repeated keys, keys that differ in case and comment
// marks all stay; the rest of the file and the section's place are kept.
TEST_F(IniFileTest, SectionLinesKeepEveryLineAndTheSectionsPlace) {
    const QString path = write(
        "[Before]\r\n"
        "a=1\r\n"
        "[List]\r\n"
        "Song=/one\r\n"
        "song=/two\r\n"
        ";kept=/three\r\n"
        "\r\n"
        "[After]\r\n"
        "b=2\r\n"
        "[list]\r\n"
        "stray=/four\r\n");
    {
        IniFile ini(path);
        EXPECT_EQ(ini.readSectionLines("LIST"),
                  (QStringList{"Song=/one", "song=/two", ";kept=/three"}));
        ini.writeSectionLines("List", {"x=/1", "X=/2"});
        ASSERT_TRUE(ini.flush());
    }
    EXPECT_EQ(kvltest::readFile(path), QByteArray("[Before]\r\n"
                                                  "a=1\r\n"
                                                  "[List]\r\n"
                                                  "x=/1\r\n"
                                                  "X=/2\r\n"
                                                  "\r\n"
                                                  "[After]\r\n"
                                                  "b=2\r\n"));
    // The same lines again change nothing; a missing section goes to the end, unless empty.
    IniFile again(path);
    again.writeSectionLines("List", {"x=/1", "X=/2"});
    again.writeSectionLines("Empty", {});
    EXPECT_FALSE(again.isDirty());
    again.writeSectionLines("New", {"n=/5"});
    ASSERT_TRUE(again.flush());
    EXPECT_TRUE(kvltest::readFile(path).endsWith("b=2\r\n[New]\r\nn=/5\r\n"));
}

}  // namespace
