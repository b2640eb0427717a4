/*
 * Checks the windows that report a failed item: when their timer skips to the next playlist entry,
 * what the message list holds, and how the text and buttons fit. The skip tests start a window's
 * Timer1 through startSkipTimer, wait for the real timeout with a signal spy and then read the
 * playlist's current index. The layout test plays nothing and makes its own context.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>

#include "player/core/PlayerContext.h"
#include "player/shell/RenderFailureWindow.h"
#include "tests/player/shell/AudioPathFixture.h"

namespace {

TEST_F(AudioPathTest, ASecondFailureDoesNotPostponeTheSkip) {
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << file(QStringLiteral("t%1.wav").arg(i));
        ASSERT_TRUE(kvltest::makeTone(paths.last(), 1.0, 440 + 100 * i));
    }
    kvl::Playlist* p = playlistOf(paths, 0);
    ASSERT_TRUE(transport().play(0, 0));
    p->setCurrentIndex(2);  // the view moved on; the skip counts from the entry that was chosen
    Form39->addLine(QStringLiteral("File:") + paths[0]);
    QSignalSpy fired(Form39->Timer1, &QTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    Form39->startSkipTimer();
    QTimer::singleShot(1000, Form39, [] {
        Form39->addLine(QStringLiteral("second"));
        Form39->startSkipTimer();
    });
    ASSERT_TRUE(fired.wait(5000));
    // The second startSkipTimer call comes about 1000 ms in. If it restarted the timer, the
    // timeout would move back by that second, so with an interval above 1600 ms this bound would
    // fail.
    EXPECT_LT(clock.elapsed(), 2600);
    EXPECT_EQ(fired.size(), 1);
    EXPECT_FALSE(Form39->Timer1->isActive());
    EXPECT_FALSE(Form39->isVisible());
    // Entry 0 was played, so the skip lands on 0 + 1 = 1, although the view stood at 2.
    EXPECT_EQ(p->currentIndex(), 1);
    EXPECT_NE(transport().audioStream(), 0u);
}

TEST_F(AudioPathTest, HidingTheMessageWindowEmptiesItsList) {
    Form39->addLine(QStringLiteral("one"));
    Form39->addLine(QStringLiteral("two"));
    EXPECT_EQ(Form39->lines().size(), 2);
    Form39->Button1->click();
    EXPECT_FALSE(Form39->isVisible());
    // Adding a line brings the hidden window back, and the two earlier lines must not return with
    // it.
    Form39->addLine(QStringLiteral("three"));
    EXPECT_EQ(Form39->lines(), QStringList{QStringLiteral("three")});
    EXPECT_TRUE(Form39->isVisible());
}

TEST_F(AudioPathTest, RenderFailureWindowSkipsOnceEvenWhenClosedFirst) {
    const QString path = file(QStringLiteral("n.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 440));
    kvl::Playlist* p = playlistOf({file(QStringLiteral("broken.mkv")), path}, 0);
    TForm31 window(ctx);
    EXPECT_TRUE(window.Label1->text().startsWith(QStringLiteral("Failed to render the file.")));
    EXPECT_EQ(window.Button2->text(), QStringLiteral("Download codecs"));
    window.show();
    QSignalSpy fired(window.Timer1, &QTimer::timeout);
    window.startSkipTimer();
    window.Button1Click();  // closing does not cancel the skip
    EXPECT_TRUE(window.Timer1->isActive());
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_EQ(p->currentIndex(), 1);
}

// The render-failure window keeps its width and takes the height its text needs, whatever the
// font: the whole text shows above the buttons, and the buttons inside the window.
TEST(RenderFailureWindow, FitsItsTextAtAnyFontSize) {
    kvl::PlayerContext ctx;
    for (const int points : {9, 14, 24}) {
        TForm31 window(ctx);
        QFont font = window.font();
        font.setPointSize(points);
        window.setFont(font);
        window.show();
        // Lets pending layout and resize events run, so the geometry below is the final one.
        QApplication::processEvents();
        const QLabel* text = window.Label1;
        EXPECT_GE(window.width(), 394) << points;  // wider only when the buttons need it
        EXPECT_GE(window.height(), 85) << points;
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << points;
        // QRect's bottom() is top + height - 1: a label at 0 with height 50 ends at 49 and may
        // touch a button at 50.
        EXPECT_LT(text->geometry().bottom(), window.Button1->geometry().top()) << points;
        EXPECT_TRUE(window.rect().contains(window.Button1->geometry())) << points;
        EXPECT_TRUE(window.rect().contains(window.Button2->geometry())) << points;
    }
}

}  // namespace
