// What the main window shows when the transport opens an item: the play button's image, and an
// open that fails in the general message window.
#include <QAction>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "HostileFiles.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/RenderFailureWindow.h"
#include "tests/player/shell/AudioPathFixture.h"

namespace {

TEST_F(AudioPathTest, ThePlayButtonShowsWhatPlaysAndAFailureIsListed) {
    const QString path = file(QStringLiteral("a.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 440));
    playlistOf({path});
    ASSERT_TRUE(transport().start(path, false));
    EXPECT_EQ(form->ToolButton3->property("ImageIndex").toInt(), 2);

    QByteArray noise(50000, '\0');
    QRandomGenerator generator(99);
    for (char& c : noise) c = static_cast<char>(generator.bounded(256));
    const QString bad = file(QStringLiteral("noise.mp3"));
    ASSERT_TRUE(kvltest::writeFile(bad, noise));
    EXPECT_FALSE(transport().start(bad, false));
    EXPECT_EQ(form->ToolButton3->property("ImageIndex").toInt(), 1);
    EXPECT_TRUE(Form39->isVisible());
    EXPECT_EQ(Form39->lines(), (QStringList{QStringLiteral("File:") + bad,
                                            QStringLiteral("41 can't open the file")}));
}

// Played straight from a path (the folder tree, Play File), as from a playlist: a FIFO, a link to
// /dev/zero or a manifest fails on either engine without waiting, shown as any file that cannot
// be opened is (the general message window for the audio engine, the render-failure report for
// the video engine).
TEST_F(AudioPathTest, FilesThatAreNotWhatTheirNamesSayFailAtOnceOnBothEngines) {
    kvltest::HostileFiles hostile(file(QStringLiteral("hostile")));
    QStringList renderFailures;
    kvl::setRenderFailureReporter(
        [&](const QString& path, const QString&) { renderFailures << path; });
    for (const auto kind : kvltest::HostileFiles::kKinds) {
        const QString audio = hostile.make(kind, QStringLiteral("%1.mp3").arg(int(kind)));
        const QString video = hostile.make(kind, QStringLiteral("%1.mkv").arg(int(kind)));
        kvltest::FifoWatchdog watchdog(hostile.fifos(), 3000);
        SCOPED_TRACE(kvltest::HostileFiles::kindName(kind));
        Form39->Memo1->clear();
        EXPECT_FALSE(transport().start(audio, false));
        EXPECT_EQ(Form39->lines().value(0), QStringLiteral("File:") + audio);
        // A manifest is a file that opens: it fails as the pipeline finds what it holds.
        const bool started = transport().start(video, false);
        if (kind != kvltest::HostileFiles::Kind::Manifest) {
            EXPECT_FALSE(started);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return renderFailures.contains(video); }, 20000));
        EXPECT_FALSE(transport().isOpen());
        EXPECT_FALSE(watchdog.fired()) << "an open waited on a FIFO";
    }
    EXPECT_EQ(renderFailures.size(), 3);
    EXPECT_EQ(hostile.serverRequests(), 0);
    kvl::setRenderFailureReporter(nullptr);
}

TEST_F(AudioPathTest, ADoubleClickOrEnterOnARowPlaysItOnce) {
    const QString path = file(QStringLiteral("d.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 440));
    playlistOf({path}, -1);
    QSignalSpy started(&transport(), &kvl::Transport::itemStarted);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect row =
        form->playlistView().ListView1->visualRect(form->playlistView().ListModel->index(0, 1));
    ASSERT_TRUE(row.isValid());
    // What a double click delivers: press, release, double click, release.
    QWidget* viewport = form->playlistView().ListView1->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, row.center());
    EXPECT_EQ(started.size(), 1);
    QTest::keyClick(form->playlistView().ListView1, Qt::Key_Return);
    EXPECT_EQ(started.size(), 2);
}

TEST_F(AudioPathTest, PauseAndStopShowOnTheButtonsAndTheTrayItem) {
    const QString path = file(QStringLiteral("p.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 440));
    playlistOf({path});
    form->playlistView().ListView1->setCurrentIndex(form->playlistView().ListModel->index(0, 0));
    form->menus().playback().Play4Click();
    ASSERT_TRUE(transport().clockRunning());
    form->menus().playback().Pause3Click();
    EXPECT_FALSE(transport().clockRunning());
    EXPECT_TRUE(form->menus().playback().Pause2->isChecked());
    EXPECT_TRUE(form->ToolButton3->property("Down").toBool());
    form->menus().playback().ToolButton3Click();  // something is open: resumes
    EXPECT_TRUE(transport().clockRunning());
    EXPECT_FALSE(form->menus().playback().Pause2->isChecked());
    form->menus().playback().Stop3Click();
    EXPECT_EQ(transport().audioStream(), 0u);
    EXPECT_EQ(form->ToolButton3->property("ImageIndex").toInt(), 1);
    EXPECT_EQ(form->ToolButton3->icon().cacheKey(), form->ImageList1[1].cacheKey());
}

// The play/pause button shows the pause image while an item plays and the play image again once
// the last item of the playlist has ended.
TEST_F(AudioPathTest, ThePlayButtonShowsPlayAgainAtTheEndOfThePlaylist) {
    const QString path = file(QStringLiteral("end.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 440));
    ctx.options().setEndOfPlaylist(1);  // "Don't play next playlist": the end stops
    playlistOf({path});
    form->playlistView().ListView1->setCurrentIndex(form->playlistView().ListModel->index(0, 0));
    form->menus().playback().Play4Click();
    ASSERT_TRUE(transport().isOpen());
    EXPECT_EQ(form->ToolButton3->icon().cacheKey(), form->ImageList1[2].cacheKey());
    play(2 * 44100);  // more than the whole item
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return transport().state() == kvl::Transport::State::Stopped; }, 10000));
    EXPECT_EQ(form->ToolButton3->icon().cacheKey(), form->ImageList1[1].cacheKey());
}

TEST_F(AudioPathTest, TheMenusChoicesReachTheTransportAndFollowIt) {
    form->RepeatAll3->setChecked(true);
    EXPECT_EQ(transport().playMode(), kvl::PlayMode::RepeatAll);
    form->menus().playback().ShuffleFolders1->setChecked(true);
    EXPECT_EQ(transport().playMode(), kvl::PlayMode::ShuffleFolders);
    form->menus().playback().DemoModeItems[2]->setChecked(true);  // "Play 20 Seconds"
    EXPECT_EQ(transport().demoSeconds(), 20);
    form->menus().playback().AfterPlaybackItems[3]->setChecked(true);  // "Hibernate"
    EXPECT_EQ(transport().afterPlayback(), kvl::Transport::Hibernate);
    // The transport's own changes show in the menus.
    transport().setAfterPlayback(kvl::Transport::DoNothing);
    EXPECT_TRUE(form->menus().playback().AfterPlaybackItems[6]->isChecked());
    form->menus().playback().Stopaftercurrent1->setChecked(true);
    EXPECT_TRUE(transport().stopAfterCurrent());
    transport().setStopAfterCurrent(false);
    EXPECT_FALSE(form->menus().playback().Stopaftercurrent1->isChecked());
}

}  // namespace
