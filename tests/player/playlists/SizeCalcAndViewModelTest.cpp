/*
 * Checks how a playlist's total time and size become text, and what the list model shows for its
 * entries. Durations are summed from minute and second texts and printed as days, hours, minutes
 * and seconds, while sizes are printed in KB, MB or GB. The size worker joins both texts from its
 * own copy of the playlist and signals them with the number it was given. The model tests work on
 * a live playlist instead.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SizeCalc.h"

using namespace kvl;

namespace {

TEST(SizeCalc, TotalsTexts) {
    // The unit follows from the byte count before rounding, so one byte under 1 MB reads 1,024.00
    // KB. GB is the largest unit.
    const std::pair<qint64, const char*> sizes[] = {
        {0, "0.00 KB"},          {1048575, "1,024.00 KB"},
        {1048576, "1.00 MB"},    {1073741823, "1,024.00 MB"},
        {1073741824, "1.00 GB"}, {5LL << 40, "5,120.00 GB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(formatSizeText(bytes), QString::fromLatin1(text)) << bytes;
    DurationSum sum;
    // 205 s and 100 s make 5:05; the dash and the five-digit minutes add nothing.
    for (const char* d : {"03:25", "01:40", "-", "12345:00"}) sum.add(d);
    EXPECT_EQ(formatTimeText(sum), QStringLiteral("0:00:05:05"));
    DurationSum big;
    big.add("1234:56");
    EXPECT_EQ(formatTimeText(big), QStringLiteral("0:20:34:56"));
    DurationSum day;
    // 1500 minutes are 25 hours, which carry over into one day and one hour.
    day.add("1500:02");
    EXPECT_EQ(formatTimeText(day), QStringLiteral("1:01:00:02"));
    EXPECT_EQ(formatTimeText(DurationSum()), QStringLiteral("0:00:00:00"));
}

TEST(SizeCalc, WorkerTotalsItsOwnCopy) {
    QTemporaryDir dir;
    // A sparse file: its size counts, not the blocks it takes.
    const QString big = dir.filePath("big.bin");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(3LL * 1024 * 1024 * 1024 / 2));
    }
    auto playlist = std::make_unique<Playlist>();
    playlist->append(makeTrackEntry("a", "", "", "", "", 205, "", 0, "big.bin", big, "bin", 1));
    // This file is never created: its 100 s count, its size adds nothing.
    playlist->append(
        makeTrackEntry("b", "", "", "", "", 100, "", 0, "gone", dir.filePath("gone"), "", 2));
    SizeCalculator worker(*playlist, 7);
    playlist.reset();  // the user deletes the playlist meanwhile
    // The spy must listen before the start, or a quick worker's signal could be missed.
    QSignalSpy spy(&worker, &SizeCalculator::totalReady);
    worker.start();
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.at(0).at(0).toULongLong(), 7u);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("0:00:05:05   [1.50 GB]"));
    worker.wait();
}

TEST(PlaylistViewModel, ListCaptionsAndRowNumbers) {
    PlaylistEntry e =
        makeTrackEntry("Song", "Artist", "Album", "", "", 0, "", 0, "f.mp3", "/f.mp3", "mp3", 9);
    Playlist p;
    p.append(e);
    // Entries already appended keep their album, so the three rows differ step by step.
    e.Album = "-";
    p.append(e);
    e.Artist = "-";
    p.append(e);
    EXPECT_EQ(PlaylistViewModel::listCaption(p.at(0), false), QStringLiteral("Artist - Song"));
    EXPECT_EQ(PlaylistViewModel::listCaption(p.at(0), true),
              QStringLiteral("Album - Artist - Song"));
    // One "-" among the parts used replaces the whole caption with the file name.
    EXPECT_EQ(PlaylistViewModel::listCaption(p.at(1), true), QStringLiteral("f.mp3"));
    EXPECT_EQ(PlaylistViewModel::listCaption(p.at(2), false), QStringLiteral("f.mp3"));
    PlaylistViewModel model;
    model.setPlaylist(&p);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(),
              QStringLiteral("2"));  // not Number
    // The highlight follows the playlist's current index without setting the playlist again.
    p.setCurrentIndex(1);
    EXPECT_TRUE(model.data(model.index(1, 5), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 5), Qt::BackgroundRole).isValid());
}

}  // namespace
