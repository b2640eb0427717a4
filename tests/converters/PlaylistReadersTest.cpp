#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "PlaylistPathFixtures.h"
#include "converters/Tonesmith.h"
#include "player/core/KvlFile.h"
#include "tests/support/TestSupport.h"

using namespace kvl::converter;

// The lists the player reads give the converters the same files (the filters: 2 M3U, 3 PLS).
TEST(ConverterPlaylists, M3uAndPlsGiveThePathsThePlayerReads) {
    QTemporaryDir dir;
    for (const kvltest::PlaylistPathFixture& f : kvltest::writePlaylistPathFixtures(dir.path())) {
        tonesmith::TForm1 window;
        window.loadPlaylist(f.file, f.pls ? 3 : 2);
        QStringList paths;
        for (int i = 0; i < window.files()->count(); ++i) paths << window.files()->at(i).path;
        EXPECT_EQ(paths, f.expected) << f.file.toStdString();
    }
}

TEST(KvlPaths, EmptyOrUnreadableFilesGiveNoPaths) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("e.kvl"));
    kvltest::writeFile(empty, "");
    bool ok = false;
    EXPECT_TRUE(kvl::readKvlPaths(empty, &ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(kvl::readKvlPaths(dir.filePath(QStringLiteral("missing.kvl")), &ok).isEmpty());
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
