#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PlaylistPathFixtures.h"
#include "converters/ConverterPlaylists.h"
#include "converters/Tonesmith.h"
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

TEST(LoadKvlPaths, EmptyOrUnreadableFilesGiveNoPaths) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("e.kvl"));
    kvltest::writeFile(empty, "");
    bool ok = false;
    EXPECT_TRUE(LoadKvlPaths(empty, &ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LoadKvlPaths(dir.filePath(QStringLiteral("missing.kvl")), &ok).isEmpty());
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
