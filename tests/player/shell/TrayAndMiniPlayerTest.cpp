// The tray icon's menu, clicks and balloon, the track popup, the mini player and the info bar,
// driven through the main window over the audio engine's capture device.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "player/shell/Commands.h"
#include "player/shell/InfoBar.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/TrayArea.h"
#include "player/shell/TrayPopup.h"
#include "player/shell/VideoArea.h"
#include "tests/player/shell/AudioPathFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// These tests call the shell's own handlers, such as TrayIcon1MouseDown, Timer5Timer and
// Panel1MouseDown, so a click or a timer tick needs neither a real tray nor waiting. What a
// handler does is then read back from public widgets, timers and the transport. The three
// secondary windows are global pointers that the main window's code shares with the tests, so the
// fixture builds them anew for each test. Options are set through the context before the handler
// that reads them runs.
class TrayAndPopupsTest : public AudioPathTest {
protected:
    // The base comes first and TearDown undoes the steps in reverse, so the three windows exist
    // only while the base fixture is set up. Their pointers are nulled after deletion because they
    // are globals that outlast the test.
    void SetUp() override {
        AudioPathTest::SetUp();
        Form32 = new TForm32(ctx);
        Form38 = new TForm38(ctx);
        Form15 = new TForm15(ctx);
    }
    void TearDown() override {
        delete Form15;
        Form15 = nullptr;
        delete Form38;
        Form38 = nullptr;
        delete Form32;
        Form32 = nullptr;
        AudioPathTest::TearDown();
    }
    // The name is the submenu's object name and must exist under PopupMenu5, as the result of
    // findChild is used unchecked.
    QStringList submenu(const char* name) const {
        QStringList texts;
        for (QAction* a : form->PopupMenu5->findChild<QMenu*>(QLatin1String(name))->actions())
            texts << a->text();
        return texts;
    }
    // A minute of tone, playing from a one-entry playlist whose tags hold markup.
    QString playMinute() {
        const QString path = file(QStringLiteral("minute.wav"));
        EXPECT_TRUE(kvltest::makeTone(path, 60.0, 440));
        kvl::Playlist* p = playlistOf({path});
        // The entry is edited as a copy and reaches the playlist only through replace, which
        // therefore has to come before play.
        kvl::PlaylistEntry e = p->at(0).toEntry();
        e.Title = QStringLiteral("<b>Bold</b>");
        e.Artist = QStringLiteral("Tom & Jerry");
        e.Duration = QStringLiteral("01:00");
        e.Bitrate = QStringLiteral("1411");
        p->replace(0, e);
        EXPECT_TRUE(transport().play(0, 0));
        return path;
    }
};

TEST_F(TrayAndPopupsTest, TrayMenuIsRebuiltOnOpening) {
    // A single "&" in a menu text marks a shortcut letter and is not drawn, so the playlist's name
    // must arrive in the submenu as "Rock && Roll".
    form->playlistView().createPlaylist(QStringLiteral("Rock & Roll"));
    form->playlistView().createPlaylist(QStringLiteral("Jazz"));
    form->tray().PopupMenu5Popup();
    EXPECT_EQ(submenu("Playlist2"), (QStringList{"Rock && Roll", "Jazz"}));
    // With no favourites the submenu still holds one item, "...", which the first real favourite
    // replaces.
    EXPECT_EQ(submenu("Favorites1"), QStringList{"..."});
    QAction* favorite = form->Favorites->addAction(QStringLiteral("Live & Loud"));
    favorite->setData(QStringLiteral("/music/live.mp3"));
    form->tray().PopupMenu5Popup();  // emptied first: no item twice
    EXPECT_EQ(submenu("Favorites1"), QStringList{"Live && Loud"});
    // The doubled "&" is for display only; the path travels separately in the action's data and
    // must be copied unchanged.
    EXPECT_EQ(form->PopupMenu5->findChild<QMenu*>(QStringLiteral("Favorites1"))
                  ->actions()
                  .first()
                  ->data(),
              QStringLiteral("/music/live.mp3"));
}

TEST_F(TrayAndPopupsTest, DefaultButtonsLeftDoesNothingMiddleRestores) {
    form->hide();
    // Main window hidden and mini player shown is the state to come back from: left and right
    // clicks must leave it alone, and the middle click must swap the two windows.
    Form32->show();
    form->tray().TrayIcon1MouseDown(Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Form32->isVisible());
    form->tray().TrayIcon1MouseDown(Qt::RightButton);
    EXPECT_FALSE(form->isVisible());
    form->tray().TrayIcon1MouseDown(Qt::MiddleButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->WindowRestored);
    EXPECT_FALSE(Form32->isVisible());
}

TEST_F(TrayAndPopupsTest, TrackInfoShowsThePlayingEntryAsPlainTextAndToggles) {
    // With this setting the left button toggles the track popup, which the three clicks below
    // follow: no entry, open, closed.
    ctx.options().setTrayLeftButton(6);
    form->tray().TrayIcon1MouseDown(Qt::LeftButton);  // nothing open: stays hidden
    EXPECT_FALSE(Form38->isVisible());
    playMinute();
    form->tray().TrayIcon1MouseDown(Qt::LeftButton);
    ASSERT_TRUE(Form38->isVisible());
    EXPECT_EQ(Form38->Label1->text(), QStringLiteral("<b>Bold</b>"));
    // Left to detect the format itself, a QLabel would take the title for rich text and draw a
    // bold word instead of the tag's characters.
    EXPECT_EQ(Form38->Label1->textFormat(), Qt::PlainText);
    EXPECT_EQ(Form38->Label2->text(), QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(Form38->Label4->text(), QStringLiteral("01:00, 1411, wav"));
    EXPECT_TRUE(Form38->Timer1->isActive());
    form->tray().TrayIcon1MouseDown(Qt::LeftButton);
    EXPECT_FALSE(Form38->isVisible());
}

TEST_F(TrayAndPopupsTest, BalloonTimeOutEndsOnceTheDelayHasPassed) {
    // The pairs fit a tick that counts 1000 ms: a delay of 1500 is not reached at 1000 but is at
    // 2000, so it takes two ticks, and a delay of 0 is over at the first.
    for (const auto& [delay, ticks] :
         std::vector<std::pair<int, int>>{{3000, 3}, {1500, 2}, {0, 1}}) {
        ctx.options().setTrayBalloonDelay(delay);
        form->tray().showBalloon(QStringLiteral("T"), QStringLiteral("<i>x</i>"));
        ASSERT_TRUE(form->tray().Timer5->isActive());
        for (int i = 0; i < ticks; ++i) form->tray().Timer5Timer();
        EXPECT_FALSE(form->tray().Timer5->isActive()) << delay;
        // The count must be back at 0, or the next balloon would start with time already used up.
        EXPECT_EQ(form->tray().BalloonElapsed, 0);
    }
}

TEST_F(TrayAndPopupsTest, MiniPlayerShowsTheLevelWithoutChangingIt) {
    // Sensitivity 3 stretches the slider to 3 * 100 = 300. It is set before the level, since a
    // level above the range in force is cut back to its end.
    ctx.options().setVolumeSensitivity(3);
    transport().setVolumeLevel(120);
    form->video().SmallPanel1Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Form32->TrackBar1->maximum(), 300);
    EXPECT_EQ(Form32->TrackBar1->value(), 120);
    EXPECT_TRUE(form->Show3->isChecked());
    // Before an activation the slider changes nothing; after it, exactly its own position.
    Form32->TrackBar1->setValue(200);
    EXPECT_EQ(transport().volumeLevel(), 120);
    Form32->FormActivate();
    // Muted first, so that the slider's move is seen to end the mute as well as set the level.
    transport().setMuted(true);
    Form32->TrackBar1->setValue(150);
    EXPECT_EQ(transport().volumeLevel(), 150);
    EXPECT_FALSE(transport().isMuted());
    Form32->hide();
    // Hiding withdraws what the activation granted, so the slider is inert again until the next
    // one.
    EXPECT_FALSE(Form32->acceptsVolume());
    EXPECT_FALSE(form->Show3->isChecked());
}

TEST_F(TrayAndPopupsTest, MiniPlayerBarClickSeeksAndCaptionRotates) {
    // Nothing plays: the fill moves, nothing is seeked or fails.
    Form32->show();
    Form32->Panel1MouseDown(100);
    EXPECT_EQ(Form32->Panel2->width(), 100);
    playMinute();
    // The width is read once and halved in whole numbers, so the click, the fill and the expected
    // time below agree even on an odd width.
    const int barWidth = Form32->Panel1->width();
    Form32->Panel1MouseDown(barWidth / 2);
    EXPECT_EQ(Form32->Panel2->width(), barWidth / 2);
    const double seconds = kvl::audio::ChannelBytes2Seconds(
        transport().audioStream(), kvl::audio::ChannelGetPosition(transport().audioStream()));
    // A bar 300 wide clicked at 150 gives 60 * 150 / 300 = 30 seconds of the minute.
    EXPECT_NEAR(seconds, 60 * (barWidth / 2) / barWidth, 0.05);

    Form32->setWindowTitle(QStringLiteral("short"));
    Form32->Timer1Timer();
    EXPECT_EQ(Form32->windowTitle(), QStringLiteral("short"));
    // One tick moves the first character to the end: "y" and 60 "x" become 60 "x" and "y". The
    // short caption above stays as it is.
    const QString longCaption = QString(60, QLatin1Char('x')) + QLatin1Char('y');
    Form32->setWindowTitle(QLatin1Char('y') + QString(60, QLatin1Char('x')));
    Form32->Timer1Timer();
    EXPECT_EQ(Form32->windowTitle(), longCaption);
    EXPECT_TRUE(Form32->Timer1->isActive());
}

TEST_F(TrayAndPopupsTest, MiniPlayerFollowsThePlayStateAndComesBackToTheMainWindow) {
    form->video().SmallPanel1Click();
    playMinute();
    // QIcon has no comparison operator, so icons are told apart by cacheKey, which copies of one
    // icon share.
    const QIcon pause = Form32->ImageList1.value(1);
    EXPECT_EQ(Form32->ToolButton2->icon().cacheKey(), pause.cacheKey());
    Form32->ToolButton2Click();  // open: pauses
    EXPECT_EQ(transport().state(), kvl::Transport::State::Paused);
    EXPECT_NE(Form32->ToolButton2->icon().cacheKey(), pause.cacheKey());
    // Closing the panel with no tray to come back by brings the main window back.
    Form32->close();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(TrayAndPopupsTest, MiniPlayerOpensThePlayMenuAndSnapsToTheDesktopEdges) {
    form->video().SmallPanel1Click();
    ASSERT_TRUE(Form32->isVisible());
    // A right click on the bar (not on the panel itself) opens the main window's "Play" menu.
    const QPoint at(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Form32->ToolBar1->mapToGlobal(at));
    // sendEvent delivers the event before it returns, so the menu can be checked at once.
    QApplication::sendEvent(Form32->ToolBar1, &click);
    QMenu* play = form->commands().menu(QStringLiteral("Play"));
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), play);
    // An open popup would keep taking the input, so it is closed before the window is moved.
    play->close();

    const QRect area = Form32->screen()->availableGeometry();
    const QSize size = Form32->frameGeometry().size();
    struct Case {
        QPoint movedTo, expected;
    };
    // QRect::right() is left + width - 1, hence the + 1: on an area from 0 to 1919 a window 300
    // wide goes to 1919 - 300 + 1 = 1620 and covers 1620 to 1919.
    const QPoint farRight(area.right() - size.width() + 1, area.bottom() - size.height() + 1);
    // Edges pull from up to 10 pixels away, 11 being too far, and each axis is decided alone: the
    // last case snaps back horizontally while it stays 60 above the bottom.
    const Case cases[] = {
        {area.topLeft() + QPoint(6, 8), area.topLeft()},                       // near top left
        {area.topLeft() + QPoint(10, 10), area.topLeft()},                     // just within reach
        {area.topLeft() + QPoint(40, 11), area.topLeft() + QPoint(40, 11)},    // too far: stays
        {farRight - QPoint(7, 9), farRight},                                   // near bottom right
        {farRight + QPoint(5, -60), QPoint(farRight.x(), farRight.y() - 60)},  // past the right
    };
    for (const Case& c : cases) {
        Form32->move(c.movedTo);
        // The window system may report a move later, so the final place is waited for and not read
        // straight after move().
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Form32->frameGeometry().topLeft() == c.expected; }, 2000))
            << "moved to " << c.movedTo.x() << "," << c.movedTo.y() << " shows at "
            << Form32->frameGeometry().x() << "," << Form32->frameGeometry().y();
    }
}

TEST_F(TrayAndPopupsTest, InfoBarFadesInHidesAfterItsDelayAndOnTheMouse) {
    ctx.options().setInfoBarTransparency(100);
    ctx.options().setInfoBarDelay(0);
    Form15->Label1->setText(QStringLiteral("<img src=x>"));
    Form15->showBar();
    EXPECT_EQ(Form15->Label1->textFormat(), Qt::PlainText);
    EXPECT_FALSE(Form15->Timer1->isActive());  // 0: never hides by itself
    int ticks = 0;
    // The limit of 100 turns a fade that does not end into a failed count below, not a hang.
    while (Form15->Timer2->isActive() && ticks < 100) {
        Form15->Timer2Timer();
        ++ticks;
    }
    // Twenty ticks to reach 100 fit a rise from 0 in steps of 5.
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(Form15->Opacity, 100);

    ctx.options().setInfoBarDelay(1500);
    Form15->showBar();
    EXPECT_TRUE(Form15->isVisible());
    EXPECT_EQ(Form15->Timer1->interval(), 1500);
    EXPECT_TRUE(Form15->Timer1->isActive());
    // The handler stands in for the timer running out, which saves the 1500 ms.
    Form15->Timer1Timer();
    EXPECT_FALSE(Form15->isVisible());
    Form15->showBar();
    Form15->Label1MouseEnter();
    EXPECT_FALSE(Form15->isVisible());
    // The mouse has to stop the timer too, or the old delay could hide a bar shown again later.
    EXPECT_FALSE(Form15->Timer1->isActive());
}

}  // namespace
