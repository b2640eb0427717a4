// The tag editor's reading and saving: exact ID3v2 bytes for a new tag, a padded tag rewritten in
// place, frames the editor does not edit kept byte for byte, tags it must not write refused, FLAC
// and WavPack edits read back by their own tools, saves that a kill never splits, FLAC padding kept
// in use, rewrites that keep the file's owner, mode and attributes, the copies of killed saves
// cleared, the comments of the formats it only shows, and the genre texts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "ID3v2Fixtures.h"
#include "TagFixtures.h"
#include "TestSupport.h"
#include "platform/core/FileReplacement.h"
#include "player/tags/Flac.h"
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

namespace {

struct StatOf {
    ino_t inode = 0;
    qint64 size = -1;
    mode_t mode = 0;
};

StatOf statOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_ino, qint64(st.st_size), mode_t(st.st_mode & 07777)};
}

// The seven fields as the format's own tools read them: metaflac, wvtag (of the wvunpack
// package) and mutagen.
kvl::TagEditorFields fieldsByTool(const QString& path) {
    kvl::TagEditorFields f;
    QByteArray out;
    if (path.endsWith(".flac")) {
        kvltest::run("metaflac", {"--export-tags-to=-", path}, &out);
        for (const QString& line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts)) {
            const QString name = line.section('=', 0, 0), value = line.section('=', 1);
            QString* field = name == "TITLE"         ? &f.Title
                             : name == "ARTIST"      ? &f.Artist
                             : name == "ALBUM"       ? &f.Album
                             : name == "DATE"        ? &f.Year
                             : name == "GENRE"       ? &f.Genre
                             : name == "TRACKNUMBER" ? &f.Track
                             : name == "COMMENT"     ? &f.Comment
                                                     : nullptr;
            if (field) *field = value;
        }
    } else if (path.endsWith(".wv")) {
        const std::pair<const char*, QString*> items[] = {
            {"Title", &f.Title}, {"Artist", &f.Artist}, {"Album", &f.Album},    {"Year", &f.Year},
            {"Genre", &f.Genre}, {"Track", &f.Track},   {"Comment", &f.Comment}};
        for (const auto& [name, field] : items) {
            out.clear();
            kvltest::run("wvtag", {"-q", "-x", name, path}, &out);
            *field = QString::fromUtf8(out);
        }
    } else {
        kvltest::run("/usr/bin/python3",
                     {"-c",
                      "import sys, json, mutagen.id3 as m\n"
                      "t = m.ID3(sys.argv[1], translate=False)\n"
                      "d = {k: str(t[k].text[0]) for k in "
                      "('TIT2','TPE1','TALB','TYER','TCON','TRCK') if k in t}\n"
                      "c = t.getall('COMM')\n"
                      "d['COMM'] = c[0].text[0] if c else ''\n"
                      "print(json.dumps(d))",
                      path},
                     &out);
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        f = {o["TIT2"].toString(), o["TPE1"].toString(), o["TALB"].toString(), o["TYER"].toString(),
             o["TCON"].toString(), o["TRCK"].toString(), o["COMM"].toString()};
    }
    return f;
}

bool audioIntact(const QString& path) {
    if (path.endsWith(".flac")) return kvltest::run("flac", {"-t", "-s", path}) == 0;
    if (path.endsWith(".wv")) return kvltest::run("wvunpack", {"-q", "-v", path}) == 0;
    return kvltest::run("ffmpeg", {"-v", "error", "-xerror", "-i", path, "-f", "null", "-"}) == 0;
}

// The write calls this process has made so far, as the kernel counts them; -1 when it does not.
qint64 writeCalls() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscw:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Saves the two field sets in turn, one byte to `progress` after each save, until killed.
[[noreturn]] void saveInALoop(const QString& path, const kvl::TagEditorFields sets[2],
                              int progress) {
    for (unsigned i = 0;; ++i) {
        kvl::saveTagEditorFields(path, sets[i % 2]);
        if (::write(progress, "s", 1) != 1) ::_exit(1);
    }
}

}  // namespace

// A process that saves in a loop is killed at spread moments of a save: the file always holds
// every field of one save, never a mixture and never no tag, and its audio and mode stay.
TEST_F(TagEditorTools, AKilledSaveLeavesTheOldFieldsOrTheNew) {
    for (const char* tool : {"ffmpeg", "metaflac", "flac", "wvtag", "wvunpack"})
        if (!kvltest::haveProgram(tool)) GTEST_SKIP() << tool << " is missing";
    if (kvltest::run("/usr/bin/python3", {"-c", "import mutagen"}) != 0)
        GTEST_SKIP() << "python3 with mutagen is missing";
    const kvl::TagEditorFields sets[2] = {
        {"Short", "A", "B", "1999", "Rock", "1", "c"},
        {"A much longer title " + QString(1500, u't'), QString::fromUtf8("Ärtist 東京"),
         "Album " + QString(300, u'a'), "2024", "Soundtrack (Film)", "12/14",
         "Comment " + QString(800, u'c')},
    };
    for (const char* name : {"k.flac", "k.wv", "k.mp3"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(kvltest::makeTone(path, 1.0));
        ASSERT_TRUE(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // How long one save takes, so that the kills can be spread over it.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(kvl::saveTagEditorFields(path, sets[i % 2]), TagSaveResult::Saved);
        const qint64 saveNs = std::max<qint64>(timer.nsecsElapsed() / 4, 1000);

        for (int round = 0; round < 24; ++round) {
            int progress[2];
            ASSERT_EQ(::pipe(progress), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(progress[0]);
                saveInALoop(path, sets, progress[1]);
            }
            ::close(progress[1]);
            char byte = 0;
            for (int saved = 0; saved < 1 + round % 3; ++saved)
                ASSERT_EQ(::read(progress[0], &byte, 1), 1) << "the saving process ended";
            std::this_thread::sleep_for(std::chrono::nanoseconds(saveNs * (round % 8) / 8));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(progress[0]);
            const kvl::TagEditorFields now = kvl::readTagEditorFields(path).Fields;
            ASSERT_TRUE(now == sets[0] || now == sets[1])
                << "round " << round << ": title of " << now.Title.size() << " characters, "
                << now.Comment.size() << " characters of comment";
        }
        EXPECT_TRUE(audioIntact(path));
        EXPECT_EQ(statOf(path).mode, mode_t(0640));
        // After a save that ran to its end, the format's own tools read every field.
        ASSERT_EQ(kvl::saveTagEditorFields(path, sets[1]), TagSaveResult::Saved);
        EXPECT_EQ(fieldsByTool(path), sets[1]);
    }
}

// A save whose fields fit the room the tag has changes all seven fields with one write in place:
// the old tag or the new one, whenever the process ends.
TEST_F(TagEditorTools, ASaveThatFitsIsOneWriteInPlace) {
    if (writeCalls() < 0) GTEST_SKIP() << "the kernel does not count write calls here";
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
    const QString flac = dir.filePath("one.flac");
    ASSERT_TRUE(kvltest::makeTone(flac, 0.5));  // with room for tags behind the comments
    // A tag larger than a file buffer: a cover, and padding.
    const QString mp3 = dir.filePath("one.mp3");
    ASSERT_TRUE(kvltest::writeFile(
        mp3, tag(3, 0,
                 frame3("TIT2", text1("Old")) +
                     frame3("APIC",
                            QByteArray("\x00image/png\x00\x03\x00", 13) + QByteArray(40000, 'p')) +
                     QByteArray(8000, '\0')) +
                 Audio));
    const kvl::TagEditorFields sets[2] = {
        {"Title", "Artist", "Album", "2002", "Blues", "4", "Comment"},
        {"Other title", "Other artist", "", "1987", "Jazz", "12", "Longer comment"}};
    for (const QString& path : {flac, mp3}) {
        SCOPED_TRACE(path.toStdString());
        const StatOf before = statOf(path);
        for (const kvl::TagEditorFields& f : sets) {
            // The sanitizers' own first-use checks write to a pipe; the count is taken from the
            // second save on, when the process has nothing left to set up.
            const qint64 calls = writeCalls();
            ASSERT_EQ(kvl::saveTagEditorFields(path, f), TagSaveResult::Saved);
            if (&f != &sets[0]) {
                EXPECT_EQ(writeCalls() - calls, 1);
            }
            EXPECT_EQ(statOf(path).inode, before.inode);
            EXPECT_EQ(statOf(path).size, before.size);
            EXPECT_EQ(kvl::readTagEditorFields(path).Fields, f);
        }
    }
}

// Titles that grow and shrink live in the padding: the file keeps its size and is written in place,
// also when a cover picture lies between the comments and the padding, as the flac encoder puts
// it. A save that needs more room than the padding has rewrites the file once, with fresh padding.
TEST_F(TagEditorTools, FlacSavesUseThePaddingAndGrowItOnce) {
    for (const char* tool : {"ffmpeg", "metaflac", "flac"})
        if (!kvltest::haveProgram(tool)) GTEST_SKIP() << tool << " is missing";
    const QString wav = dir.filePath("pad.wav");
    ASSERT_TRUE(kvltest::makeTone(wav, 2.0, 440, {"-c:a", "pcm_s16le"}));
    QImage noise(96, 96, QImage::Format_RGB32);  // about 30 KB as PNG
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qHash(x * 131 + y) | 0xFF000000);
    const QString cover = dir.filePath("cover.png");
    ASSERT_TRUE(noise.save(cover, "PNG"));
    const QString path = dir.filePath("pad.flac");
    ASSERT_EQ(kvltest::run("flac", {"-s", "-f", "--picture=" + cover, wav, "-o", path}), 0);
    const auto picture = [&] {
        QByteArray out;
        kvltest::run("metaflac", {"--export-picture-to=-", path}, &out);
        return out;
    };
    const auto padding = [&] {
        QByteArray out;
        kvltest::run("metaflac", {"--list", "--block-type=PADDING", path}, &out);
        const qsizetype at = out.indexOf("length: ");
        return at < 0 ? -1 : out.mid(at + 8).split('\n').first().toInt();
    };
    ASSERT_GE(padding(), 4000) << "the fixture comes with room for tags";
    const StatOf first = statOf(path);
    const qint64 modified = QFileInfo(path).lastModified().toMSecsSinceEpoch();

    kvl::TagEditorFields f{"", "Artist", "Album", "2020", "Jazz", "3", "note"};
    for (int save = 0; save < 12; ++save) {
        f.Title = save % 2 ? QString(3000, u'L') : QStringLiteral("S");
        ASSERT_EQ(kvl::saveTagEditorFields(path, f), TagSaveResult::Saved);
        const StatOf now = statOf(path);
        EXPECT_EQ(now.size, first.size) << "save " << save;
        EXPECT_EQ(now.inode, first.inode) << "save " << save;
        EXPECT_EQ(fieldsByTool(path), f) << "save " << save;
    }
    EXPECT_EQ(QFileInfo(path).lastModified().toMSecsSinceEpoch(), modified);

    f.Comment = QString(20000, u'c');
    ASSERT_EQ(kvl::saveTagEditorFields(path, f), TagSaveResult::Saved);
    const StatOf grown = statOf(path);
    EXPECT_NE(grown.inode, first.inode);
    EXPECT_EQ(padding(), int(kvl::Flac::RoomAfterRewrite));
    EXPECT_EQ(grown.mode, first.mode);
    EXPECT_EQ(QFileInfo(path).lastModified().toMSecsSinceEpoch(), modified);
    EXPECT_EQ(fieldsByTool(path), f);

    f.Comment = QString(24000, u'd');
    ASSERT_EQ(kvl::saveTagEditorFields(path, f), TagSaveResult::Saved);
    EXPECT_EQ(statOf(path).inode, grown.inode);
    EXPECT_EQ(statOf(path).size, grown.size);
    EXPECT_EQ(fieldsByTool(path), f);
    EXPECT_EQ(picture(), kvltest::readFile(cover));
    EXPECT_TRUE(audioIntact(path));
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

// A save that rewrites the file keeps its owner, group, mode and extended attributes, in each of
// the three formats (only root may give a file another user's owner and group).
TEST_F(TagEditorTools, RewritesKeepOwnerGroupModeAndExtendedAttributes) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
    // More than the padding the encoders leave: every format is rewritten.
    const kvl::TagEditorFields f{
        "Title", "Artist", "Album", "2001", "Jazz", "1", QString(20000, u'c')};
    for (const char* name : {"x.flac", "x.wv", "x.mp3"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(kvltest::makeTone(path, 0.2));
        const QByteArray native = QFile::encodeName(path);
        if (::setxattr(native.constData(), "user.rating", "5", 1, 0) != 0)
            GTEST_SKIP() << "the file system here keeps no user attributes";
        ASSERT_EQ(::chmod(native.constData(), 0604), 0);
        const bool otherOwner = ::chown(native.constData(), 4321, 8765) == 0;
        struct stat before {};
        ASSERT_EQ(::stat(native.constData(), &before), 0);

        ASSERT_EQ(kvl::saveTagEditorFields(path, f), TagSaveResult::Saved);
        struct stat after {};
        ASSERT_EQ(::stat(native.constData(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "not rewritten";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (otherOwner) {
            EXPECT_EQ(after.st_uid, uid_t(4321));
        }
        char rating[8] = {};
        EXPECT_EQ(::getxattr(native.constData(), "user.rating", rating, sizeof rating), 1);
        EXPECT_EQ(rating[0], '5');
        EXPECT_EQ(kvl::readTagEditorFields(path).Fields, f);
    }
}

// A save killed while it wrote its copy leaves the copy behind; the next save of that file
// removes it, whether that save rewrites the file or fits in place.
TEST_F(TagEditorTools, TheNextSaveRemovesTheCopyOfAKilledOne) {
    if (!kvltest::haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
    const std::pair<const char*, bool> files[] = {
        {"y.flac", true}, {"y.wv", false}, {"y.mp3", true}};  // name, saved in place
    for (const auto& [name, inPlace] : files) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(kvltest::makeTone(path, 0.5));
        ASSERT_EQ(kvl::saveTagEditorFields(path, titled("First")), TagSaveResult::Saved);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            kvl::FileReplacement copy(path);
            if (copy.begin(true)) ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const QString copies = "." + QString::fromLatin1(name) + ".*";
        ASSERT_EQ(QDir(dir.path()).entryList({copies}, QDir::Files | QDir::Hidden).size(), 1);

        const ino_t inode = statOf(path).inode;
        ASSERT_EQ(kvl::saveTagEditorFields(path, titled("Second")), TagSaveResult::Saved);
        EXPECT_EQ(statOf(path).inode == inode, inPlace);
        EXPECT_TRUE(QDir(dir.path()).entryList({copies}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(kvl::readTagEditorFields(path).Fields.Title, "Second");
    }
}
