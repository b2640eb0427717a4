#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "converters/ConverterPlaylists.h"
#include "tests/support/TestSupport.h"

using namespace kvl::converter;

TEST(ResolvePlaylistPath, JoinsRelativeEntriesAndKeepsOthers) {
    const QString pls = QStringLiteral("/lists/x.pls");
    EXPECT_EQ(ResolvePlaylistPath(pls, QStringLiteral("../music/a.mp3")),
              QStringLiteral("/lists/../music/a.mp3"));
    EXPECT_EQ(ResolvePlaylistPath(pls, QStringLiteral("/music/a.mp3")),
              QStringLiteral("/music/a.mp3"));
    EXPECT_EQ(ResolvePlaylistPath(pls, QStringLiteral("C:\\m\\a.mp3")),
              QStringLiteral("C:\\m\\a.mp3"));
    EXPECT_EQ(ResolvePlaylistPath(pls, QStringLiteral("\\\\srv\\a.mp3")),
              QStringLiteral("\\\\srv\\a.mp3"));
    EXPECT_EQ(ResolvePlaylistPath(pls, QStringLiteral("http://h/s")), QStringLiteral("http://h/s"));
    EXPECT_EQ(ResolvePlaylistPath(pls, QString()), QStringLiteral("/lists/"));
}

TEST(LoadM3uPlaylist, HeaderSkipsCommentsAndBlanksWithoutItEveryLineCounts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.m3u"));
    kvltest::writeFile(path, "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n\r\n/abs/b.mp3 \r\n");
    EXPECT_EQ(LoadM3uPlaylist(path), (QStringList{dir.filePath("a.mp3"), "/abs/b.mp3 "}));
    kvltest::writeFile(path, "#EXTINF:1,A\n a.mp3\n\n");
    EXPECT_EQ(LoadM3uPlaylist(path),
              (QStringList{dir.filePath("#EXTINF:1,A"), dir.filePath("a.mp3"), dir.path() + "/"}));
}

TEST(LoadPlsPlaylist, TakesEveryLineStartingWithF) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.pls"));
    kvltest::writeFile(
        path,
        "[Playlist]\nFile1=../music/a.mp3\nTitle1=x\nfoo\nFile2=/music/b.mp3\nNumberOfEntries=2\n");
    EXPECT_EQ(LoadPlsPlaylist(path),
              (QStringList{dir.filePath("../music/a.mp3"), dir.filePath("foo"), "/music/b.mp3"}));
    kvltest::writeFile(path, "File1=a.mp3\n");
    EXPECT_TRUE(LoadPlsPlaylist(path).isEmpty());
}

TEST(PlaylistReaders, EmptyOrUnreadableFilesGiveNoPaths) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("e.m3u"));
    kvltest::writeFile(empty, "");
    bool ok = false;
    EXPECT_TRUE(LoadM3uPlaylist(empty, &ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LoadPlsPlaylist(empty).isEmpty());
    EXPECT_TRUE(LoadKvlPaths(empty).isEmpty());
    EXPECT_TRUE(LoadM3uPlaylist(dir.filePath(QStringLiteral("missing.m3u")), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(LoadKvlPaths, TakesThePathLineOfEachBlockAndDropsAShortLastBlock) {
    QTemporaryDir dir;
    QByteArray text;
    for (int e = 0; e < 2; ++e) {
        for (int i = 0; i < 12; ++i)
            text +=
                (i == 10 ? QByteArray("/m/") + QByteArray::number(e) : QByteArray("x")) + "\r\n";
    }
    text += "a\nb\nc\n";  // a last block too short to hold a path
    const QString path = dir.filePath(QStringLiteral("p.kvl"));
    kvltest::writeFile(path, "\xEF\xBB\xBF" + text);
    EXPECT_EQ(LoadKvlPaths(path), (QStringList{"/m/0", "/m/1"}));
}
