// The M3U and PLS readers over lists from this player and from others; the converters' file list
// is held to the same table in tests/converters.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PlaylistPathFixtures.h"
#include "TestSupport.h"
#include "player/core/KvlFile.h"
#include "player/core/PlaylistPaths.h"

using namespace kvl;

TEST(PlaylistPaths, EveryKindOfLineInEveryEncoding) {
    QTemporaryDir dir;
    for (const kvltest::PlaylistPathFixture& f : kvltest::writePlaylistPathFixtures(dir.path())) {
        const QStringList paths = f.pls ? LoadPlsPlaylist(f.file) : LoadM3uPlaylist(f.file);
        EXPECT_EQ(paths, f.expected) << f.file.toStdString();
    }
}

TEST(PlaylistPaths, UnreadableAndEmptyListsGiveNoPaths) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("e.m3u"));
    kvltest::writeFile(empty, "");
    bool ok = false;
    EXPECT_TRUE(LoadM3uPlaylist(empty, &ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LoadPlsPlaylist(empty, &ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LoadM3uPlaylist(dir.filePath(QStringLiteral("missing.m3u")), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(LoadPlsPlaylist(dir.filePath(QStringLiteral("missing.pls")), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(PlaylistPaths, AHeaderKeepsLinesAsWrittenWithoutOneEveryLineIsAPath) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.m3u"));
    kvltest::writeFile(path, "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n\r\n/abs/b.mp3 \r\n");
    EXPECT_EQ(LoadM3uPlaylist(path), (QStringList{dir.filePath("a.mp3"), "/abs/b.mp3 "}));
    kvltest::writeFile(path, "#EXTINF:1,A\n a.mp3\n\n");
    EXPECT_EQ(LoadM3uPlaylist(path),
              (QStringList{dir.filePath("#EXTINF:1,A"), dir.filePath("a.mp3"), dir.path() + "/"}));
}

// A line far too long for a path names no file in any list, and is left out at once.
TEST(PlaylistPaths, ALineTooLongForAPathIsNoEntry) {
    QTemporaryDir dir;
    const QByteArray huge(kMaxListedPathLength + 1, 'x');
    const QString m3u = dir.filePath(QStringLiteral("l.m3u"));
    kvltest::writeFile(m3u, "#EXTM3U\r\n/" + huge + "\r\n/a.mp3\r\n");
    EXPECT_EQ(LoadM3uPlaylist(m3u), QStringList{QStringLiteral("/a.mp3")});
    const QString pls = dir.filePath(QStringLiteral("l.pls"));
    kvltest::writeFile(pls, "[playlist]\r\nFile1=/" + huge + "\r\nFile2=/a.mp3\r\n");
    EXPECT_EQ(LoadPlsPlaylist(pls), QStringList{QStringLiteral("/a.mp3")});
    QByteArray own;
    for (const QByteArray& path : {"/" + huge, QByteArray("/a.mp3")}) {
        for (int f = 0; f < 12; ++f) own += (f == 10 ? path : QByteArray("-")) + "\r\n";
    }
    const QString kvl = dir.filePath(QStringLiteral("l.kvl"));
    kvltest::writeFile(kvl, own);
    EXPECT_EQ(readKvlPaths(kvl), QStringList{QStringLiteral("/a.mp3")});
}

// The path reader of the own format reads each Path line as the entries read it, whatever the
// line holds: a byte-order mark at its start, bytes that are no UTF-8, a UTF-16 file with a lone
// surrogate.
TEST(PlaylistPaths, TheOwnFormatsPathsReadAsItsEntriesDo) {
    QTemporaryDir dir;
    const auto entry = [](const QByteArray& path) {
        QByteArray e;
        for (int f = 0; f < 12; ++f) e += (f == 10 ? path : QByteArray("-")) + "\r\n";
        return e;
    };
    QByteArray utf16 = "\xFF\xFE";
    for (const char c : entry("/x.mp3")) utf16 += QByteArray(1, c) + '\0';
    utf16.insert(2 + 2 * 20, QByteArray("\x00\xD8", 2));  // a lone high surrogate in the path
    const QList<QByteArray> files = {
        entry("\xEF\xBB\xBF/a.mp3") + entry("/caf\xE9.mp3"),
        "\xEF\xBB\xBF" + entry("/b.mp3") +
            entry("\xEF\xBB\xBF/c\xD7"
                  "0.mp3"),
        utf16,
    };
    for (const QByteArray& bytes : files) {
        const QString kvl = dir.filePath(QStringLiteral("l.kvl"));
        ASSERT_TRUE(kvltest::writeFile(kvl, bytes));
        Playlist entries;
        ASSERT_TRUE(readKvlFile(kvl, &entries));
        QStringList expected;
        for (int row = 0; row < entries.count(); ++row) expected << entries.at(row).path();
        EXPECT_EQ(readKvlPaths(kvl), expected) << bytes.toHex().toStdString();
        EXPECT_FALSE(expected.isEmpty());
    }
}
