// The play queue as the transport consumes it: Next, Previous and the end of an item take its
// head before the playlist, change no playlist index, and leave it alone while it is suspended.
#include <QSignalSpy>

#include "TransportFixture.h"
#include "tests/support/TestSupport.h"

namespace {

TEST_F(TransportTest, NextAndPreviousTakeTheQueuesHeadFirst) {
    QStringList files;
    for (const char* name : {"a.wav", "b.wav", "queued1.wav", "queued2.wav"}) {
        files << file(QString::fromLatin1(name));
        ASSERT_TRUE(kvltest::makeTone(files.last(), 0.5, 440));
    }
    kvl::Playlist* p = playlistOf({files[0], files[1]}, 0);
    kvl::PlayQueue& queue = transport->queue();
    queue.append({"q1", "Playlist 1", files[2], "-"});
    queue.append({"q2", "Playlist 1", files[3], "-"});

    transport->next();
    EXPECT_EQ(transport->currentFile(), files[2]);
    EXPECT_EQ(p->currentIndex(), 0);
    transport->previous();
    EXPECT_EQ(transport->currentFile(), files[3]);
    EXPECT_EQ(p->currentIndex(), 0);
    EXPECT_TRUE(queue.isEmpty());
    // An empty queue lets the playlist go on.
    transport->next();
    EXPECT_EQ(transport->currentFile(), files[1]);
    EXPECT_EQ(p->currentIndex(), 1);
}

TEST_F(TransportTest, SuspendedQueueKeepsItsRowsAndAMissingFileStillLeavesIt) {
    const QString a = file("a.wav"), b = file("b.wav");
    ASSERT_TRUE(kvltest::makeTone(a, 0.5, 440));
    ASSERT_TRUE(kvltest::makeTone(b, 0.5, 440));
    kvl::Playlist* p = playlistOf({a, b}, 0);
    kvl::PlayQueue& queue = transport->queue();
    queue.append({"gone", "Playlist 1", file("missing.wav"), "-"});
    queue.setSuspended(true);
    transport->next();
    EXPECT_EQ(transport->currentFile(), b);
    EXPECT_EQ(queue.count(), 1);
    queue.setSuspended(false);
    EXPECT_TRUE(transport->playQueueHead());
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(p->currentIndex(), 1);
    EXPECT_FALSE(transport->playQueueHead());
}

}  // namespace
