// The main window's seek bar driven by the mouse over the audio engine's capture device.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "player/core/SeekBarArithmetic.h"
#include "player/playback/SeekBar.h"
#include "player/shell/SeekArea.h"
#include "tests/player/shell/AudioPathFixture.h"

namespace {

class SeekAreaTest : public AudioPathTest {
protected:
    SeekBar* bar() const { return form->seek().seekBar(); }
    // Seconds into the playing file, as the channel reports them.
    qint64 fileSeconds() const { return transport().positionMs() / 1000; }
    void moveWithButtonHeld(int x) {
        const QPointF local(x, 5);
        QMouseEvent move(QEvent::MouseMove, local, bar()->mapToGlobal(local), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar(), &move);
    }
};

// A press on the bar away from the thumb seeks there and goes on as a drag: the fill and the time
// label follow the pointer, and the item seeks on each move or on the release, as "Seek when mouse
// button is released" says. A press refused by a paused channel moves nothing.
TEST_F(SeekAreaTest, ADragFromAnyPointOfTheBarFollowsThePointer) {
    const QString path = file(QStringLiteral("ten.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 10.0, 440));
    playlistOf({path});
    form->resize(900, 600);
    form->show();
    QApplication::processEvents();
    const int w = bar()->width();
    ASSERT_GT(w, 40);
    const int from = w / 5, to = w * 4 / 5;
    const qint64 pressSeconds = 10LL * from / w, dropSeconds = 10LL * to / w;
    ASSERT_NE(pressSeconds, dropSeconds);
    for (const bool onRelease : {false, true}) {
        SCOPED_TRACE(onRelease ? "seek on release" : "seek while dragging");
        ctx.options().setSeekOnRelease(onRelease);
        ASSERT_TRUE(transport().play(0, 0));
        QTest::mousePress(bar(), Qt::LeftButton, {}, QPoint(from, 5));
        EXPECT_EQ(fileSeconds(), pressSeconds);
        moveWithButtonHeld(to);
        EXPECT_EQ(bar()->fillWidth(), to);
        EXPECT_EQ(form->seek().Label1->text(),
                  kvl::seekTimeText(transport().duration(), to, w, false));
        EXPECT_EQ(fileSeconds(), onRelease ? pressSeconds : dropSeconds);
        // Past the bar's end the fill stops at the end.
        moveWithButtonHeld(w + 50);
        EXPECT_EQ(bar()->fillWidth(), w);
        moveWithButtonHeld(to);
        QTest::mouseRelease(bar(), Qt::LeftButton, {}, QPoint(to, 5));
        EXPECT_EQ(fileSeconds(), dropSeconds);
        EXPECT_FALSE(bar()->dragging());
        // The clock moves the fill again once the drag is over.
        transport().seekToBar(from, w);
        transport().tick();
        EXPECT_LT(bar()->fillWidth(), to);
    }
    transport().togglePause();
    const int fill = bar()->fillWidth();
    QTest::mousePress(bar(), Qt::LeftButton, {}, QPoint(to, 5));
    moveWithButtonHeld(to + 10);
    QTest::mouseRelease(bar(), Qt::LeftButton, {}, QPoint(to + 10, 5));
    EXPECT_EQ(bar()->fillWidth(), fill);
    EXPECT_EQ(fileSeconds(), pressSeconds);
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The clock ticks ten times a second; the time label is painted again only when the time it shows
// changes, not on every tick nor when the fill beside it moves.
TEST_F(SeekAreaTest, TheTimeLabelIsPaintedOnlyWhenItsTextChanges) {
    const QString path = file(QStringLiteral("ten.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 10.0, 440));
    playlistOf({path});
    form->resize(900, 600);
    form->show();
    ASSERT_TRUE(transport().play(0, 0));
    QLabel* label = form->seek().Label1;
    transport().tick();
    QTest::qWait(50);
    PaintCounter counter;
    label->installEventFilter(&counter);
    // The capture device has no clock: the position stays where it is while the clock ticks.
    for (int i = 0; i < 10; ++i) {
        transport().tick();
        QApplication::processEvents();
    }
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 0);
    // The video engine's clock moves the fill on every tick, within the same second.
    int lastFill = 0;
    for (qint64 units = 1000000; units < 10000000; units += 1000000) {
        emit transport().positionChanged(units, 100000000);
        EXPECT_GT(bar()->fillWidth(), lastFill);
        lastFill = bar()->fillWidth();
        QApplication::processEvents();
    }
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 0);
    play(44100);
    transport().tick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    EXPECT_EQ(label->text(), QStringLiteral("00:00:01"));
}

}  // namespace
