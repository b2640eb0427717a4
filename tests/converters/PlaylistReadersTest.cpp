#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "converters/ConverterPlaylists.h"
#include "converters/Tonesmith.h"
#include "player/core/KvlFile.h"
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
    EXPECT_TRUE(kvl::readKvlPaths(empty).isEmpty());
    EXPECT_TRUE(LoadM3uPlaylist(dir.filePath(QStringLiteral("missing.m3u")), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(KvlPaths, TakesThePathLineOfEachBlockAndDropsAShortLastBlock) {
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
    EXPECT_EQ(kvl::readKvlPaths(path), (QStringList{"/m/0", "/m/1"}));
}

// The converters read the player's own playlist file with the player's reader: a list loaded into
// the converter holds the files the player's Load Playlist takes from the same file.
TEST(KvlPaths, ConverterAndPlayerTakeTheSameFilesFromOneFile) {
    QTemporaryDir dir;
    const QStringList files = {dir.filePath(QStringLiteral("a.wav")),
                               dir.filePath(QString::fromUtf8("Bj\u00f6rk \u65e5.flac")),
                               dir.filePath(QStringLiteral("gone.mp3")),
                               dir.filePath(QStringLiteral("c.ogg"))};
    for (const QString& f : {files[0], files[1], files[3]}) ASSERT_TRUE(kvltest::writeFile(f, "x"));
    // Blocks with CR LF and with LF, and a last block that ends on its Path line.
    QByteArray kvl = "\xEF\xBB\xBF";
    for (qsizetype k = 0; k < files.size(); ++k) {
        const QByteArray end = k % 2 ? "\n" : "\r\n";
        const bool last = k + 1 == files.size();
        for (int i = 0; i < (last ? 11 : 12); ++i)
            kvl += (i == 10 ? files[k].toUtf8() : QByteArray("-")) + (last && i == 10 ? "" : end);
    }
    const QString list = dir.filePath(QStringLiteral("l.kvl"));
    ASSERT_TRUE(kvltest::writeFile(list, kvl));

    QStringList player;
    for (const QString& p : kvl::readKvlPaths(list)) {
        if (QFileInfo(p).isFile()) player.append(p);
    }
    EXPECT_EQ(player, (QStringList{files[0], files[1], files[3]}));
    tonesmith::TForm1 converter;
    converter.loadPlaylist(list, 1);
    QStringList taken;
    for (int i = 0; i < converter.files()->count(); ++i)
        taken.append(converter.files()->at(i).path);
    EXPECT_EQ(taken, player);
}
