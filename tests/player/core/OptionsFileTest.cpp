// The options table and the options file without the window: the exit order, reading with the
// file's rules, merging on write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "player/core/OptionsFile.h"
#include "tests/support/TestSupport.h"

using kvl::OptionsFile;
using kvl::optiontable::Kind;
using kvl::optiontable::Option;

namespace {

QString ini(const char* text) {
    return QString::fromUtf8(text);
}

class OptionsFileTest : public ::testing::Test {
protected:
    // All tests share one data folder. It is deleted and made anew before each test, so no test
    // reads an options file left by another, and writeFile finds the folder present.
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
    }
    QString path() const { return OptionsFile::defaultPath(); }
    const Option& row(const char* section, const char* key) const {
        const Option* r = kvl::optiontable::findOption(section, key);
        EXPECT_NE(r, nullptr) << section << " " << key;
        return *r;
    }
};

}  // namespace

// Compares the exit order with the options table in both directions: each entry of the order must
// be unique and name a row with the Exit stage, and each such row with a section must appear in
// the order. A new exit key therefore needs both its row and its place.
TEST_F(OptionsFileTest, EveryExitKeyHasOnePlaceInTheExitOrder) {
    QSet<QString> ordered;
    for (const auto& ref : kvl::optiontable::kExitOrder) {
        const QString id = ini(ref.section) + QLatin1Char('/') + ini(ref.key);
        EXPECT_FALSE(ordered.contains(id)) << id.toStdString();
        ordered.insert(id);
        const Option* r = kvl::optiontable::findOption(ref.section, ref.key);
        // This check has to end the test on failure, since the next line reads through the
        // pointer.
        ASSERT_NE(r, nullptr) << id.toStdString();
        EXPECT_TRUE(r->stages & kvl::optiontable::Exit) << id.toStdString();
    }
    for (const Option& r : kvl::optiontable::kOptions) {
        // A row without a section has no key in the file, so it needs no place in the order.
        if (r.section && (r.stages & kvl::optiontable::Exit)) {
            EXPECT_TRUE(ordered.contains(ini(r.section) + QLatin1Char('/') + ini(r.key))) << r.key;
        }
    }
    // Keys that other windows write are never written at exit.
    for (auto [section, key] : {std::pair{"Interface", "Skin"},
                                {"Video", "Resume"},
                                {"Positions", "Volume"},
                                {"Options", "Mute"}}) {
        EXPECT_FALSE(row(section, key).stages & kvl::optiontable::Exit) << key;
    }
    EXPECT_EQ(kvl::optiontable::findOption("DefaultRenderer", "AudioDevice"), nullptr);
}

TEST_F(OptionsFileTest, NoFileGivesEveryDefault) {
    // Both stages are read together because the result is compared with the complete set of
    // defaults. Options read with the language would otherwise not be covered.
    const kvl::OptionValues values =
        OptionsFile(path()).read(kvl::optiontable::Start | kvl::optiontable::Language);
    EXPECT_EQ(values, OptionsFile::defaults());
    EXPECT_EQ(values.value("CheckBox31"), "1");
    EXPECT_EQ(values.value("Edit5"), "*.avi; *.mkv");
    // This default depends on where the program runs, so the expected path is built here too.
    EXPECT_EQ(values.value("Edit17"), QDir(kvl::executableFolder()).filePath("logo.png"));
    EXPECT_TRUE(values.value("Edit1").endsWith("/KelvoMediaPlayer"));
    EXPECT_EQ(values.value("Edit20"), "");  // no Windows program path on Linux
    EXPECT_EQ(values.value("ListView1.76"), "-");
    EXPECT_FALSE(QFile::exists(path()));  // reading creates nothing
}

TEST_F(OptionsFileTest, ValuesAreReadByTheFileRules) {
    const QString longText(5000, QLatin1Char('x'));
    // The single arg call replaces both %1 marks, so Format and Delay each receive the 5000
    // letters. The first tests the length limit of a text, the second an overlong value where a
    // number is expected.
    kvltest::writeFile(
        path(),
        QStringLiteral("[Interface]\nPlaylistBc=0xFF00\nExplorerBc=$FF000005\nCbS=4278190102\n"
                       "Transparency=abc\nSnap=\nHint=7\nLogo=\nfPlaylist=\"  Noto Sans  \"\n"
                       "[System]\nVolStep=abc\nVolSens=  3  \n"
                       "[Tray]\nFormat=%1\nDelay=%1\n"
                       "[Playback]\nPlayedTime=9999999999999\nffrewb=-0x10\n"
                       "[HotKeys]\n5=\n6=Ctrl+Alt+L\n")
            .arg(longText)
            .toUtf8());
    const kvl::OptionValues v = OptionsFile(path()).read(kvl::optiontable::Start);
    EXPECT_EQ(v.value("Panel2"), "65280");      // hexadecimal
    // The dollar sign marks hexadecimal. 0xFF000005 is 4278190085, and less 2^32 that is -16777211
    // as a signed 32-bit number.
    EXPECT_EQ(v.value("Panel3"), "-16777211");  // system colour 5
    EXPECT_EQ(v.value("Panel4"), "-16777194");  // above 2^31: a negative 32-bit colour
    EXPECT_EQ(v.value("TrackBar1"), "0");       // not a number: the default
    EXPECT_EQ(v.value("CheckBox6"), "1");       // empty number: the default
    EXPECT_EQ(v.value("CheckBox7"), "1");       // any number but 0 is true
    EXPECT_EQ(v.value("Edit17"), "");           // an empty text stays empty
    EXPECT_EQ(v.value("Panel11.name"), "  Noto Sans  ");
    EXPECT_EQ(v.value("UpDown7"), "1");
    EXPECT_EQ(v.value("UpDown1"), "3");
    // A text that is too long is cut to the limit, not replaced by its default.
    EXPECT_EQ(v.value("Edit2").size(), OptionsFile::kMaxValueLength);
    // The 5000 letters are no number, so the default delay is used.
    EXPECT_EQ(v.value("UpDown3"), "3000");
    // The played time is wider than 32 bits, which end at 4294967295, so this value must not be
    // cut or wrapped.
    EXPECT_EQ(v.value("PlayedTimeMs"), "9999999999999");
    // A minus sign may stand before the hexadecimal mark: -0x10 is -16.
    EXPECT_EQ(v.value("UpDown6"), "-16");
    // The key is present with nothing after it, so the text is empty. Row 7 has no key in the file
    // and gets the default "-".
    EXPECT_EQ(v.value("ListView1.5"), "");
    EXPECT_EQ(v.value("ListView1.6"), "Ctrl+Alt+L");
    EXPECT_EQ(v.value("ListView1.7"), "-");
}

TEST_F(OptionsFileTest, PlayedTimeThatIsNoDecimalNumberGivesZero) {
    // The played time follows a stricter rule than the other numbers: 0x10 gives 0 here, while
    // ffrewb takes hexadecimal. The last text has twenty digits and exceeds the signed 64-bit
    // limit of 9223372036854775807.
    for (const char* bad : {"abc", "0x10", "12.5", "99999999999999999999"}) {
        kvltest::writeFile(path(), QByteArray("[Playback]\nPlayedTime=") + bad + "\nffrewb=33\n");
        const kvl::OptionValues v = OptionsFile(path()).read(kvl::optiontable::Start);
        EXPECT_EQ(v.value("PlayedTimeMs"), "0") << bad;
        EXPECT_EQ(v.value("UpDown6"), "33") << bad;  // the keys after it are still read
    }
}

TEST_F(OptionsFileTest, FilesInUtf8AndUtf16AreRead) {
    const QString logo = QStringLiteral("/música/Обложка 封面.png");
    kvltest::writeFile(path(), "\xEF\xBB\xBF[Interface]\r\nLogo=" + logo.toUtf8() + "\r\n");
    EXPECT_EQ(OptionsFile(path()).read(kvl::optiontable::Start).value("Edit17"), logo);

    // These two bytes mark UTF-16 with the low byte first. The length is given explicitly, and the
    // text follows as raw code units of two bytes each, hence the doubled size below.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QStringLiteral("[Interface]\r\nLogo=") + logo + QStringLiteral("\r\n");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    kvltest::writeFile(path(), utf16);
    EXPECT_EQ(OptionsFile(path()).read(kvl::optiontable::Start).value("Edit17"), logo);
}

TEST_F(OptionsFileTest, WritingMergesIntoWhatOthersWrote) {
    // Only PlaylistBc belongs to the values changed below. The other keys stand for what different
    // writers left in the file, including a section that the options table does not know.
    kvltest::writeFile(
        path(),
        "[Interface]\nSkin=/skins/dark.vsf\nPlaylistBc=1\n[DefaultRenderer]\nAudioDevice=3\n"
        "[PlaybackPos]\nFile=/m/a.mp3\nTime=42\n[Equalizer]\nEq1=5\n[Unknown]\nKeep=me\n");
    kvl::OptionValues values = OptionsFile::defaults();
    values.insert("Panel2", "255");
    values.insert("Edit17", "  blanks around  ");
    ASSERT_TRUE(OptionsFile(path()).writeExitKeys(values));

    // Read with the plain ini reader, since an unknown section or a key without an option cannot
    // be seen through OptionsFile.
    const kvl::IniFile file(path());
    EXPECT_EQ(file.readString("Interface", "Skin"), "/skins/dark.vsf");
    EXPECT_EQ(file.readString("DefaultRenderer", "AudioDevice"), "3");
    EXPECT_EQ(file.readString("PlaybackPos", "File"), "/m/a.mp3");
    EXPECT_EQ(file.readString("Equalizer", "Eq1"), "5");
    EXPECT_EQ(file.readString("Unknown", "Keep"), "me");
    EXPECT_EQ(file.readString("Interface", "PlaylistBc"), "255");
    EXPECT_EQ(file.readSections().first(), "Interface");  // written in place, not rewritten
    // SetUp emptied the data folder, so this folder can only come from writing the exit keys.
    EXPECT_TRUE(QDir(kvl::dataFile("Playlistsdata")).exists());
    // Blanks around a text survive the trip through the file.
    EXPECT_EQ(OptionsFile(path()).read(kvl::optiontable::Start).value("Edit17"),
              "  blanks around  ");
}

TEST_F(OptionsFileTest, AFileThatCannotBeReplacedReportsFailureAndKeepsTheOldOne) {
    kvltest::writeFile(path(), "[Tray]\nDelay=1234\n");
    const QString blocked = kvl::dataFile("blocked");
    // A folder of that name stops the write whatever rights the user running the test has, which a
    // read-only file would not ensure.
    QDir().mkpath(blocked + "/options.ini");  // a folder where the file should go
    EXPECT_FALSE(OptionsFile(blocked + "/options.ini").writeExitKeys(OptionsFile::defaults()));
    EXPECT_EQ(kvl::IniFile(path()).readString("Tray", "Delay"), "1234");
}
