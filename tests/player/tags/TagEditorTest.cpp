// The tag editor's reading and saving: exact ID3v2 bytes for a new tag, a padded tag rewritten in
// place, frames the editor does not edit kept byte for byte, tags it must not write refused, FLAC
// and WavPack edits read back by their own tools, the comments of the formats it only shows, and
// the genre texts.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TagFixtures.h"
#include "TestSupport.h"
#include "id3v2_fixtures.h"
#include "player/tags/TagEditor.h"

using namespace id3test;
using kvl::TagSaveResult;

namespace {

const QByteArray Audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(3000, '\x5A');

QByteArray text1(const QString& s) {  // encoding 1 with the byte-order mark, ended by 00 00
    QByteArray b("\x01\xFF\xFE", 3);
    for (QChar c : s) b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
    return b + QByteArray(2, '\0');
}

QByteArray commentData(const QString& description, const QString& text) {
    QByteArray b(
        "\x01"
        "eng",
        4);
    for (QChar c : description) b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
    return b + QByteArray(2, '\0') + text1(text).mid(1);
}

kvl::TagEditorFields titled(const QString& title, const QString& comment = {}) {
    kvl::TagEditorFields f;
    f.Title = title;
    f.Comment = comment;
    return f;
}

class TagEditorSave : public ::testing::Test {
protected:
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        kvltest::writeFile(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(TagEditorSave, NewTagHasTheSixFramesAndPaddingBeforeTheAudio) {
    const QString path = file("plain.mp3", Audio);
    ASSERT_EQ(kvl::saveTagEditorFields(path, titled("Abc")), TagSaveResult::Saved);
    const QByteArray empty = text1({});
    const QByteArray frames = frame3("TIT2", text1("Abc")) + frame3("TPE1", empty) +
                              frame3("TALB", empty) + frame3("TYER", empty) +
                              frame3("TCON", empty) + frame3("TRCK", empty);
    const QByteArray expected = tag(3, 0, frames + QByteArray(4096, '\0')) + Audio;
    EXPECT_EQ(kvltest::readFile(path).toHex(), expected.toHex());
    EXPECT_EQ(kvl::readTagEditorFields(path).Fields.Title, "Abc");
    QByteArray out;
    if (kvltest::run("python3", {"-c", "import mutagen"}) == 0) {
        ASSERT_EQ(kvltest::run("python3",
                               {"-c",
                                "import sys, mutagen.id3 as m; "
                                "print(m.ID3(sys.argv[1])['TIT2'].text[0])",
                                path},
                               &out),
                  0);
        EXPECT_EQ(out.trimmed(), "Abc");
    }
}

TEST_F(TagEditorSave, PaddedTagIsRewrittenInPlace) {
    const QByteArray body = frame3("TIT2", text1("Old title")) + QByteArray(20000, '\0');
    const QString path = file("padded.mp3", tag(3, 0, body) + Audio);
    const qint64 size = QFileInfo(path).size();
    ASSERT_EQ(kvl::saveTagEditorFields(path, titled("New")), TagSaveResult::Saved);
    const QByteArray after = kvltest::readFile(path);
    EXPECT_EQ(after.size(), size);
    EXPECT_EQ(afterTag(after), Audio);
    EXPECT_EQ(kvl::readTagEditorFields(path).Fields.Title, "New");
}

TEST_F(TagEditorSave, FramesNotEditedStayByteForByte) {
    const QByteArray kept =
        frame3("APIC", QByteArray("\x00image/png\x00\x03\x00", 13) + "PNGDATA") +
        frame3("USLT", commentData("", "la la")) +
        frame3("TXXX", QByteArray("\x00mood\x00happy", 11)) +
        frame3("PRIV", QByteArray("owner\x00\x01\x02", 8));
    const QByteArray secondComment = frame3("COMM", commentData("two", "second"));
    const QByteArray body = frame3("TIT2", text1("T")) +
                            frame3("COMM", commentData("one", "first")) + kept + secondComment +
                            QByteArray(64, '\0');
    const QString path = file("rich.mp3", tag(3, 0, body) + Audio);

    ASSERT_EQ(kvl::saveTagEditorFields(path, titled("T2", "new comment")), TagSaveResult::Saved);
    const QByteArray after = kvltest::readFile(path);
    EXPECT_TRUE(after.contains(kept));
    EXPECT_TRUE(after.contains(secondComment));
    EXPECT_EQ(afterTag(after), Audio);
    const kvl::TagEditorRead read = kvl::readTagEditorFields(path);
    EXPECT_EQ(read.Fields.Comment, "new comment");
    ASSERT_TRUE(read.Cover);
    EXPECT_EQ(read.Cover->Data, "PNGDATA");

    // An empty comment leaves the comment frames as they are; a second save replaces the first.
    ASSERT_EQ(kvl::saveTagEditorFields(path, titled("T3")), TagSaveResult::Saved);
    EXPECT_EQ(kvl::readTagEditorFields(path).Fields.Comment, "new comment");
    ASSERT_EQ(kvl::saveTagEditorFields(path, titled("T3", "again")), TagSaveResult::Saved);
    const QByteArray last = kvltest::readFile(path);
    EXPECT_EQ(last.count("COMM"), 2);
    EXPECT_TRUE(last.contains(secondComment));
}

TEST_F(TagEditorSave, FilesItCannotWriteAreLeftAsTheyAre) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        // Version 2.2: the writer produces no such tag.
        {"v22.mp3", QByteArray("ID3\x02\x00\x00", 6) + syncsafe(20) + "TT2" +
                        QByteArray("\x00\x00\x05\x00"
                                   "Abcd",
                                   8) +
                        QByteArray(9, '\0') + Audio},
        // Bytes behind the frames that are neither a frame nor padding: the tag was not read
        // whole, and writing it would drop them.
        {"unread.mp3",
         tag(3, 0, frame3("TIT2", text1("A")) + QByteArray(8, '\0') + "junkjunk") + Audio},
        // Damaged FLAC and WavPack files: their writers fail.
        {"junk.flac", QByteArray("fLaC") + QByteArray(200, '\x07')},
        {"junk.wv", QByteArray("wvpk") + QByteArray(200, '\x07')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name, c.bytes);
        EXPECT_EQ(kvl::saveTagEditorFields(path, titled("X")), TagSaveResult::Failed);
        EXPECT_EQ(kvltest::readFile(path), c.bytes);
    }
}

TEST_F(TagEditorSave, MissingFilesFailAndOtherFormatsAreNotWritten) {
    EXPECT_EQ(kvl::saveTagEditorFields(dir.filePath("missing.mp3"), titled("A")),
              TagSaveResult::Failed);
    EXPECT_EQ(kvl::saveTagEditorFields(file("a.ogg", "OggS"), titled("A")),
              TagSaveResult::NotWritable);
}

TEST(TagEditorRead, OtherFormatsUseTheEntryOnlyWhenItIsTheFileShown) {
    const kvl::TagEditorEntryTexts entry{"/music/a.ogg", "Title", "Artist", "Album",
                                         "1999",         "Jazz",  "4"};
    const kvl::TagEditorFields f = kvl::readTagEditorFields("/music/a.ogg", entry).Fields;
    EXPECT_EQ(f, (kvl::TagEditorFields{"Title", "Artist", "Album", "1999", "Jazz", "4", ""}));
    EXPECT_EQ(kvl::readTagEditorFields("/music/b.ape", entry).Fields, kvl::TagEditorFields{});
    EXPECT_EQ(kvl::readTagEditorFields("/music/a.ogg").Fields, kvl::TagEditorFields{});
}

TEST(TagEditorGenre, Id3TextsAndTheirBounds) {
    const std::pair<const char*, const char*> cases[] = {
        {"(17)", "Rock"},   {"(17)Live", "Rock"},
        {"17", "Rock"},     {"Rock", "Rock"},
        {"", ""},           {"Soundtrack (Film)", "Soundtrack (Film)"},
        {"(148)", "(148)"}, {"999", "999"},
        {"-1", "-1"},       {"(RX)", "(RX)"},
        {"(", "("},         {"(17", "(17"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(kvl::genreFromId3Text(QString::fromLatin1(text)), QString::fromLatin1(shown))
            << text;
}

TEST(TagEditorGenre, BoxItemsAreSortedWithTheirOwnSpellings) {
    const QStringList items = kvl::genreBoxItems();
    EXPECT_EQ(items.size(), 148);
    EXPECT_LT(items.indexOf("Eurodance"), items.indexOf("Euro-House"));
    EXPECT_LT(items.indexOf("Pop/Funk"), items.indexOf("Pop-Folk"));
    EXPECT_TRUE(items.contains("A Cappella"));
    EXPECT_TRUE(items.contains("Top40"));
    EXPECT_FALSE(items.contains("Psychadelic"));
    EXPECT_EQ(items.first(), "A Cappella");
}

TEST(TagEditorCover, MimeTypesComparedExactly) {
    EXPECT_EQ(kvl::coverImageFormat("image/jpeg"), "JPEG");
    EXPECT_EQ(kvl::coverImageFormat("image/jpg"), "JPEG");
    EXPECT_EQ(kvl::coverImageFormat("image/png"), "PNG");
    EXPECT_TRUE(kvl::coverImageFormat("image/JPEG").isEmpty());
    EXPECT_TRUE(kvl::coverImageFormat("image/webp").isEmpty());
}

// FLAC and WavPack edits, read back by metaflac and wvunpack.
class TagEditorTools : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(TagEditorTools, FlacAndWavpackEditsReadBackByTheirTools) {
    if (!kvltest::haveProgram("ffmpeg") || !kvltest::haveProgram("metaflac") ||
        !kvltest::haveProgram("wvunpack"))
        GTEST_SKIP() << "ffmpeg, metaflac or wvunpack missing";
    kvl::TagEditorFields f{
        "Tïtle", "Artist", "Album", "2001", "Soundtrack (Film)", "7", "line one\r\nline two"};
    const QString flac = dir.filePath("a.flac");
    const QString wv = dir.filePath("a.wv");
    ASSERT_TRUE(kvltest::makeTone(flac, 0.2));
    ASSERT_TRUE(kvltest::makeTone(wv, 0.2));
    ASSERT_EQ(kvl::saveTagEditorFields(flac, f), TagSaveResult::Saved);
    ASSERT_EQ(kvl::saveTagEditorFields(wv, f), TagSaveResult::Saved);
    EXPECT_EQ(kvl::readTagEditorFields(flac).Fields, f);
    EXPECT_EQ(kvl::readTagEditorFields(wv).Fields, f);

    QByteArray out;
    ASSERT_EQ(kvltest::run("metaflac", {"--export-tags-to=-", flac}, &out), 0);
    EXPECT_TRUE(out.contains("TITLE=T\xC3\xAFtle\n")) << out.constData();
    EXPECT_TRUE(out.contains("GENRE=Soundtrack (Film)\n"));
    EXPECT_TRUE(out.contains("TRACKNUMBER=7\n"));
    out.clear();
    ASSERT_EQ(kvltest::run("wvunpack", {"-ss", wv}, &out), 0);
    EXPECT_TRUE(out.contains("T\xC3\xAFtle")) << out.constData();
    EXPECT_TRUE(out.contains("Soundtrack (Film)"));
}

TEST_F(TagEditorTools, UnwritableFilesReportFailureAndStayUnchanged) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    for (const char* name : {"b.flac", "b.wv", "b.mp3"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(kvltest::makeTone(path, 0.2));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // A user who may write read-only files (root) is stopped by the immutable attribute.
        const bool immutable =
            QFile(path).open(QIODevice::ReadWrite) && kvltest::run("chattr", {"+i", path}) == 0;
        if (QFile(path).open(QIODevice::ReadWrite))
            GTEST_SKIP() << "no way to make a file unwritable here";
        const QByteArray before = kvltest::readFile(path);
        EXPECT_EQ(kvl::saveTagEditorFields(path, titled("X")), TagSaveResult::Failed);
        EXPECT_EQ(kvltest::readFile(path), before);
        if (immutable) kvltest::run("chattr", {"-i", path});
    }
}

// The formats read through the decoding engine show their comment with the other fields: from an
// APE tag (TTA, AAC, Musepack), an ID3v2 tag (AAC) and a Vorbis comment (Speex).
TEST_F(TagEditorTools, StreamFormatsShowTheirComment) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    const QString comment = QStringLiteral("Line one\r\nline tw\u00f6");
    const QStringList tags = {"-metadata", "title=Tone",        "-metadata", "artist=Someone",
                              "-metadata", "album=Album",       "-metadata", "date=1999",
                              "-metadata", "genre=Jazz",        "-metadata", "track=7",
                              "-metadata", "comment=" + comment};
    const kvl::TagEditorFields all{"Tone", "Someone", "Album", "1999", "Jazz", "7", comment};
    const std::pair<const char*, QStringList> made[] = {
        {"a.tta", {}},
        {"b.aac", {"-c:a", "aac", "-write_apetag", "1"}},
        {"c.aac", {"-c:a", "aac", "-write_id3v2", "1"}},
        {"d.spx", {"-c:a", "libspeex", "-f", "ogg"}},
    };
    for (const auto& [name, options] : made) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(kvltest::makeTone(path, 1.0, 440, options + tags));
        EXPECT_EQ(kvl::readTagEditorFields(path).Fields, all);
    }
    // No Musepack encoder here: a stream header of version 7 (200 frames at 44.1 kHz), stand-in
    // frames and an APE tag.
    const QString mpc = dir.filePath("e.mpc");
    ASSERT_TRUE(kvltest::writeFile(
        mpc, QByteArray("MP+\x07", 4) + tagfixtures::le32(200) + QByteArray(16, '\0') +
                 QByteArray(20000, '\x55') +
                 tagfixtures::apeTag({{"Title", "Tone"}, {"Comment", comment.toUtf8()}})));
    EXPECT_EQ(kvl::readTagEditorFields(mpc).Fields, titled("Tone", comment));
}
