// Packed entries: every field comes back as it went in, texts are stored once, and the own playlist
// file and the autosave store keep the bytes the player has always written (fixtures/ holds files
// written by the player before entries were packed).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "player/core/AutosaveStore.h"
#include "player/core/KvlFile.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistTabs.h"

using namespace kvl;

namespace {

PlaylistEntry fields(std::initializer_list<const char*> texts) {
    PlaylistEntry e;
    int f = 0;
    for (const char* t : texts) e.field(f++) = QString::fromUtf8(t);
    return e;
}

// The entries of fixtures/golden.kvl, as they were made when it was written.
std::vector<PlaylistEntry> goldenEntries() {
    const QString title = QString::fromUtf8("Caf\u00e9 \u65e5\u672c \U0001F3B5");
    const QString folder = QString::fromUtf8("/music/Bj\u00f6rk/Homogenic/");
    return {
        makeTrackEntry(title, QString::fromUtf8("Bj\u00f6rk"), "Homogenic", "3", "1997", 245,
                       "Electronic", 320, QString::fromUtf8("03 J\u00f3ga.flac"),
                       folder + QString::fromUtf8("03 J\u00f3ga.flac"), "flac", 1),
        fields({"", "", "", "", "", "", "", "", "", "", "", ""}),
        fields({"-", "2", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}),
        fields({"Bare", "3", "-", "-", "-", "-", "-", "-", "-", "song.mp3", "song.mp3", "mp3"}),
        fields({"Stream", "4", "-", "-", "-", "-", "-", "-", "128 kbps", "stream?x=1",
                "http://radio.example/live/stream?x=1", ""}),
        fields(
            {"Two\r\nlines", "5", "a\rb", "c\nd", "", "", "", "", "", "x.ogg", "/m/x.ogg", "ogg"}),
        fields({"Other name", "6", "A", "B", "1", "2001", "01:00", "Rock", "900 kbps", "Other.flac",
                "/m/x.flac", "flac"}),
        fields({"Folder", "7", "", "", "", "", "", "", "", "", "/m/folder/", ""}),
        fields({"Windows", "8", "", "", "", "", "", "", "", "a.mp3", "C:\\Music\\a.mp3", "mp3"}),
        fields({"Root", "9", "", "", "", "", "", "", "", "a.flac", "/a.flac", "flac"}),
        fields({"Cue", "10", "Artist", "Album", "2", "", "03:00", "", "-", "s.cue", "/m/cd/s.cue",
                "cue"}),
        makeTrackEntry(title, QString::fromUtf8("Bj\u00f6rk"), "Homogenic", "4", "1997", 245,
                       "Electronic", 320, QString::fromUtf8("04 Unravel.flac"),
                       folder + QString::fromUtf8("04 Unravel.flac"), "flac", 12),
    };
}

QString fixturePath(const QString& name) {
    return kvltest::sourceDir() + QStringLiteral("/tests/player/core/fixtures/") + name;
}

// Every file of a folder, by name, with its bytes.
std::map<QString, QByteArray> filesOf(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = kvltest::readFile(folder + QLatin1Char('/') + name);
    return files;
}

TEST(PackedEntries, EveryFieldComesBackAsItWentIn) {
    std::vector<PlaylistEntry> entries = goldenEntries();
    // Numbers, which are kept in the entry itself when written plainly, and texts that only
    // look like them.
    entries.push_back(fields(
        {"007", "0", "123456789", "1234567890", "-5", "3.0", "00", "", "", "123", "123", "9"}));
    Playlist p;
    for (const PlaylistEntry& e : entries) p.append(e);
    Playlist copy;
    copy.appendLines(p.toLines());
    for (int row = 0; row < p.count(); ++row) {
        SCOPED_TRACE(row);
        const PlaylistEntry& e = entries[static_cast<size_t>(row)];
        EXPECT_EQ(p.entry(row), e);
        EXPECT_EQ(copy.entry(row), e);
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
            EXPECT_EQ(p.text(row, f), e.field(f));
            EXPECT_TRUE(p.fieldEquals(row, f, e.field(f).toUpper(), Qt::CaseInsensitive));
        }
        EXPECT_EQ(p.at(row).path(), e.Path);
        EXPECT_EQ(p.at(row).isEmptyOrDash(PlaylistEntry::PathField),
                  e.Path.isEmpty() || e.Path == QLatin1String("-"));
    }
    // Changing the file name leaves the path as it was.
    p.setText(0, PlaylistEntry::FileNameField, QStringLiteral("renamed.flac"));
    EXPECT_EQ(p.at(0).path(), entries[0].Path);
    EXPECT_EQ(p.at(0).fileName(), QStringLiteral("renamed.flac"));
}

TEST(PackedEntries, RepeatedTextsAndTheFileNameAreStoredOnce) {
    Playlist p;
    p.append(makeTrackEntry("One", "Artist", "Album", "1", "2001", 61, "Rock", 320, "01 One.flac",
                            "/music/Artist/Album/01 One.flac", "flac", 1));
    const qsizetype before = p.pool().count();
    // Another track of the same album: only its title, its duration and its file name are new
    // texts (its numbers are kept in the entry); the path adds nothing: its folder is stored
    // already and its name is the file name.
    p.append(makeTrackEntry("Two", "Artist", "Album", "2", "2001", 62, "Rock", 320, "02 Two.flac",
                            "/music/Artist/Album/02 Two.flac", "flac", 2));
    EXPECT_EQ(p.pool().count(), before + 3);
    EXPECT_EQ(p.at(1).path(), QStringLiteral("/music/Artist/Album/02 Two.flac"));
}

TEST(KvlFile, GoldenFileKeepsItsBytes) {
    const QByteArray golden = kvltest::readFile(fixturePath(QStringLiteral("golden.kvl")));
    ASSERT_FALSE(golden.isEmpty());
    Playlist made;
    made.append(goldenEntries());
    EXPECT_EQ(encodeKvl(made), golden);

    Playlist read;
    ASSERT_TRUE(readKvlFile(fixturePath(QStringLiteral("golden.kvl")), &read));
    ASSERT_EQ(read.count(), made.count());
    EXPECT_EQ(encodeKvl(read), golden);
    // A line break inside a field was written as a blank, and reads back so.
    EXPECT_EQ(read.at(5).title(), QStringLiteral("Two  lines"));
    EXPECT_EQ(read.at(0).path(), made.at(0).path());
}

// A line that is no UTF-8 reads as Windows-1252 (also after the UTF-8 mark), and the own format,
// UTF-8 throughout, writes it as UTF-8.
TEST(KvlFile, BytesThatAreNoUtf8ReadAsWindows1252) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.kvl"));
    QByteArray text =
        "\xEF\xBB\xBF"
        "a\xFF"
        "b\r\n";
    for (int i = 1; i < 12; ++i) text += "-\r\n";
    ASSERT_TRUE(kvltest::writeFile(file, text));
    Playlist p;
    ASSERT_TRUE(readKvlFile(file, &p));
    ASSERT_EQ(p.count(), 1);
    EXPECT_EQ(p.at(0).title(), QStringLiteral("a\u00FFb"));
    EXPECT_TRUE(
        encodeKvl(p).startsWith("\xEF\xBB\xBF"
                                "a\xC3\xBF"
                                "b\r\n"));
}

TEST(AutosaveStore, GoldenStoreKeepsItsBytesThroughTheTabs) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(in);
    const auto golden = filesOf(fixturePath(QStringLiteral("Playlistsdata")));
    ASSERT_EQ(golden.size(), 9u);
    for (const auto& [name, bytes] : golden)
        kvltest::writeFile(in + QLatin1Char('/') + name, bytes);

    PlaylistTabs tabs;
    tabs.restore(in);
    EXPECT_EQ(tabs.captions(), (QStringList{"Rock", "#Live@", "Same", "Same", "a/b%c", ".hidden",
                                            "", QString::fromUtf8("M\u00fcsik")}));
    EXPECT_EQ(tabs.currentTab(), 4);
    EXPECT_EQ(tabs.playlist(7)->count(), static_cast<int>(goldenEntries().size()));
    ASSERT_TRUE(tabs.save(out, true));
    EXPECT_EQ(filesOf(out), golden);
}

}  // namespace
