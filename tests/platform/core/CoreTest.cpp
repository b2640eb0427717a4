#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Drives.h"
#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"

using namespace Qt::StringLiterals;

TEST(TextFile, DetectsEncodings) {
    kvl::TextEncoding e;
    EXPECT_EQ(kvl::decodeText("\xEF\xBB\xBF"
                              "caf\xC3\xA9",
                              &e),
              QStringLiteral("caf\u00E9"));
    EXPECT_EQ(e, kvl::TextEncoding::Utf8Bom);
    EXPECT_EQ(kvl::decodeText("caf\xC3\xA9", &e), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(e, kvl::TextEncoding::Utf8);
    // Not UTF-8: Windows-1252, with its characters in 0x80..0x9F.
    EXPECT_EQ(kvl::decodeText("caf\xE9 \x80\x93", &e), QStringLiteral("caf\u00E9 \u20AC\u201C"));
    EXPECT_EQ(e, kvl::TextEncoding::Windows1252);
    // A sequence cut off at the end is no UTF-8 either.
    EXPECT_EQ(kvl::decodeText("Caf\xE9", &e), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(e, kvl::TextEncoding::Windows1252);
    EXPECT_FALSE(kvl::isValidUtf8("abc\xC3"));
    EXPECT_TRUE(kvl::isValidUtf8("abc\xC3\xA9"));
    EXPECT_EQ(kvl::decodeText(QByteArray("\xFE\xFF\x00h\x00i", 6), &e), QStringLiteral("hi"));
    EXPECT_EQ(e, kvl::TextEncoding::Utf16BE);
    // One mark is taken off; a second one stays, whatever follows it.
    const QString twoMarks = QString(2, QChar(0xFEFF));
    for (const QByteArray& tail : {QByteArray(), QByteArray("\n")}) {
        EXPECT_EQ(kvl::decodeText("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" + tail),
                  twoMarks + QString::fromLatin1(tail));
    }
    EXPECT_EQ(kvl::decodeText(QByteArray("\xFF\xFE\xFF\xFEh\x00", 6)), QStringLiteral("\uFEFFh"));
}

// Each line is read on its own: one line that is no UTF-8 is read as Windows-1252 and leaves the
// UTF-8 lines as they are, with or without a UTF-8 mark; UTF-16 decides for the whole file.
TEST(TextFile, DecodesLineByLine) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList lines;
        kvl::TextEncoding detected;
    } cases[] = {
        {"UTF-8 around a Latin-1 line",
         "caf\xC3\xA9\r\ncaf\xE9\r\n\xE2\x82\xAC 5\n",
         {u"café"_s, u"café"_s, u"€ 5"_s},
         kvl::TextEncoding::Windows1252},
        {"after a UTF-8 mark",
         "\xEF\xBB\xBFna\xC3\xAFve\rna\xEFve \x80",
         {u"naïve"_s, u"naïve €"_s},
         kvl::TextEncoding::Utf8Bom},
        {"a sequence cut off by the line end",
         "\xC3\n\xA9",
         {u"Ã"_s, u"©"_s},
         kvl::TextEncoding::Windows1252},
    };
    for (const Case& c : cases) {
        kvl::TextEncoding e = kvl::TextEncoding::Utf8;
        EXPECT_EQ(kvl::splitLines(kvl::decodeText(c.bytes, &e)), c.lines) << c.what;
        EXPECT_EQ(e, c.detected) << c.what;
    }
}

// A file read and written back keeps its bytes: the lines read as Windows-1252 go back as they
// were read, the UTF-8 lines as UTF-8; a changed or new line is written as UTF-8.
TEST(TextFile, LinesReadAsWindows1252AreWrittenBackAsRead) {
    const QByteArray bytes = "Caf\xE9 Jazz\r\nCaf\xC3\xA9 Pop\r\nhttp://h/caf\xE9\r\n";
    kvl::TextsAsRead asRead;
    QStringList lines = kvl::splitLines(kvl::decodeText(bytes, nullptr, &asRead));
    ASSERT_EQ(lines, (QStringList{u"Café Jazz"_s, u"Café Pop"_s, u"http://h/café"_s}));
    EXPECT_EQ(kvl::encodeLines(lines, false, "\r\n", &asRead), bytes);
    lines[2] = u"http://h/caf\u00E9s"_s;
    lines.append(u"Café Jazz!"_s);
    EXPECT_EQ(kvl::encodeLines(lines, false, "\r\n", &asRead),
              "Caf\xE9 Jazz\r\nCaf\xC3\xA9 Pop\r\nhttp://h/caf\xC3\xA9s\r\nCaf\xC3\xA9 Jazz!\r\n");
    // Only bytes that read back as the text are kept for it.
    kvl::TextsAsRead kept;
    kept.remember(u"café"_s, "caf\xC3\xA9");  // UTF-8 already
    kept.remember(u"cafe"_s, "caf\xE9");      // another text
    EXPECT_TRUE(kept.isEmpty());
}

TEST(TextFile, SplitsEveryLineEnd) {
    EXPECT_EQ(kvl::splitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(kvl::splitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_EQ(kvl::splitLines(QString()), QStringList());
}

// The hand-over text as it goes on the wire, and the arguments the receiver takes back from it.
TEST(CommandLine, HandOverTextAndBack) {
    struct Case {
        QList<QByteArray> args;
        QByteArray text;
    } cases[] = {
        {{"/music/My Album", "/F"}, R"("/music/My Album" /F)"},
        {{"/music/a.mp3"}, R"("/music/a.mp3")"},
        {{"/m/say \"hi\".wav"}, R"("/m/say \"hi\".wav")"},
        {{"/m/back\\slash\\\\x.wav"}, R"("/m/back\slash\\x.wav")"},  // no quote follows
        {{"/m/a\\\"b.wav"}, R"("/m/a\\\"b.wav")"},     // a\"b: the backslash is doubled
        {{"/m/Album\\", "/F"}, R"("/m/Album\\" /F)"},  // and so is a trailing one
        {{"/m/A\\\\", "/F"}, R"("/m/A\\\\" /F)"},
        {{"  lead and trail  "}, R"("  lead and trail  ")"},
        {{"/m/tab\tand\nline"}, "\"/m/tab\tand\nline\""},
        {{"/m/caf\xC3\xA9 \xE2\x99\xAB.flac"}, "\"/m/caf\xC3\xA9 \xE2\x99\xAB.flac\""},
        {{"/m/\xFF\xFEnot utf-8.wav"}, "\"/m/\xFF\xFEnot utf-8.wav\""},
        {{"/m/x", "two words", "", "q\"", "/F"}, R"("/m/x" "two words" "" "q\"" /F)"},
        {{""}, R"("")"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(kvl::buildHandOverText(c.args), c.text);
        EXPECT_EQ(kvl::splitHandOverText(c.text), c.args);
    }
    // Texts typed by hand: blanks around arguments, quotes in the middle of one.
    EXPECT_EQ(kvl::splitHandOverText(R"(  /a/b"c d"e  x )"), (QList<QByteArray>{"/a/bc de", "x"}));
    EXPECT_EQ(kvl::splitHandOverText(R"("/a/b\c" \\x)"), (QList<QByteArray>{"/a/b\\c", "\\\\x"}));
    EXPECT_EQ(kvl::splitHandOverText(R"("unclosed \" quote)"),
              QList<QByteArray>{"unclosed \" quote"});
}

// The converters' parameters: quotes group, backslashes are plain.
TEST(CommandLine, ParametersSplitWithPlainBackslashes) {
    EXPECT_EQ(kvl::splitCommandLine(QStringLiteral("  /a/b\"c d\"e  x ")),
              (QStringList{"/a/bc de", "x"}));
    EXPECT_EQ(kvl::splitCommandLine(QStringLiteral("\"\"")), QStringList{QString()});
    EXPECT_EQ(kvl::splitCommandLine(QStringLiteral(R"("C:\dir\" /x)")),
              (QStringList{"C:\\dir\\", "/x"}));
}

TEST(Paths, ExtensionAndSorting) {
    EXPECT_EQ(kvl::GetFileExtension("/a/b.MP3"), QStringLiteral("mp3"));
    EXPECT_EQ(kvl::GetFileExtension("/a.d/file"), QStringLiteral("d/file"));  // not stopped by "/"
    EXPECT_EQ(kvl::GetFileExtension("noext"), QString());
    EXPECT_EQ(kvl::sortedNames({"b", "A", "a", "C"}), (QStringList{"A", "a", "b", "C"}));
    EXPECT_TRUE(kvl::dataFolder().endsWith(QStringLiteral("/KelvoMediaPlayer")));
}

// A file name in bytes: whether text can hold it, and how it shows on one line.
TEST(Paths, FileNamesForTheUsersEyes) {
    const struct {
        QByteArray native;
        bool text;
        const char* shown;
    } cases[] = {
        {"/m/caf\xC3\xA9 \xE2\x99\xAB.wav", true, "/m/caf\u00e9 \u266b.wav"},
        {"/m/\xFF\xFE.wav", false, "/m/\\xFF\\xFE.wav"},
        {"/m/caf\xE9.wav", false, "/m/caf\\xE9.wav"},              // Latin-1
        {"/m/\xC3\x28.wav", false, "/m/\\xC3(.wav"},               // a sequence broken off
        {"/m/\xC0\xAF.wav", false, "/m/\\xC0\\xAF.wav"},           // an overlong "/"
        {"/m/\xED\xA0\x80.wav", false, "/m/\\xED\\xA0\\x80.wav"},  // a surrogate
        {"/m/\xF0\x9F\x8E", false, "/m/\\xF0\\x9F\\x8E"},          // cut at the end
        {"/m/two\nlines\r\t\x01.wav", true, "/m/two\\nlines\\r\\t\\x01.wav"},
        {"/m/back\\slash.wav", true, "/m/back\\slash.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(kvl::isTextFileName(c.native), c.text);
        EXPECT_EQ(kvl::printableFileName(c.native), QString::fromUtf8(c.shown));
    }
    // A name that arrives as text shows its control characters the same way.
    EXPECT_EQ(kvl::printableFileName(QStringLiteral("/m/a\nb\u00e9\uFFFD.wav")),
              QStringLiteral("/m/a\\nb\u00e9\uFFFD.wav"));
}

TEST(Drives, CdRomRootFromMounts) {
    QTemporaryDir dir;
    const QString mounts = dir.filePath(QStringLiteral("mounts"));
    kvltest::writeFile(mounts,
                       "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                       "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
                       "/dev/loop3 /mnt/disc udf ro 0 0\n");
    EXPECT_TRUE(kvl::isCdRomDriveRoot("/media/cdrom/", mounts));
    EXPECT_TRUE(kvl::isCdRomDriveRoot("/mnt/disc", mounts));
    EXPECT_FALSE(kvl::isCdRomDriveRoot("/media/cdrom/Track01.cda", mounts));
    EXPECT_FALSE(kvl::isCdRomDriveRoot("/media/usb stick", mounts));
    EXPECT_TRUE(kvl::isCdRomDriveRoot("/dev/sr0", mounts));
    EXPECT_EQ(kvl::readMounts(mounts).value(1).mountPoint, QStringLiteral("/media/usb stick"));
}
