// The video engine's item with the main window around it: streams through the video panel's menu,
// failures through the render-failure window, Video Mode for video files, fitting by the display
// size, and the Filters menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "HttpTestServer.h"
#include "TestSupport.h"
#include "platform/messaging/WindowMessages.h"
#include "platform/video/VideoRules.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/VideoPlacement.h"
#include "player/settings/Settings.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/RenderFailureWindow.h"
#include "player/shell/VideoArea.h"
#include "tests/platform/video/VideoFixtures.h"

namespace {

// One call of the render-failure reporter, kept in order of arrival so that a test can check how
// many came and for which item.
struct Failure {
    QString path, reason;
};

// Makes four windows on one context for each test and records render failures in place of showing
// their window. The clips are made once for the suite and shared, so a test may read or cut them
// but must not alter them; files a test adds to the folder stay until the suite ends.
class PlayercoreWindowTest : public ::testing::Test {
protected:
    // Outlives the windows made on it: TearDown deletes them before this member is destroyed.
    kvl::PlayerContext ctx;
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        clip_ = dir_->filePath(QStringLiteral("clip.mkv"));
        wide_ = dir_->filePath(QStringLiteral("wide.mkv"));
        noise_ = dir_->filePath(QStringLiteral("noise.mkv"));
        ASSERT_TRUE(kvltest::makeVideoClip(clip_, 2.0));
        // The last argument asks for the anamorphic clip, whose display width differs from its
        // stored width.
        ASSERT_TRUE(kvltest::makeVideoClip(wide_, 1.0, true));
        ASSERT_TRUE(kvltest::writeFile(noise_, kvltest::noiseBytes(65536)));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // A fakesink discards what it gets, so no display or sound device is needed. It does not
        // keep to the clock unless told to, so an item may run through faster than its length.
        kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"),
                                             QStringLiteral("fakesink"));
        ctx.options().resetAll();
        ctx.options().setUseEngine(false);  // every item goes to the video engine
        Form39 = new TForm39(ctx);
        Form31 = new TForm31(ctx);
        Form4 = new TForm4(ctx);
        // The main window is made last and deleted first, so the other three exist for its whole
        // life.
        Form1 = new TForm1(ctx);
        failures_.clear();
        kvl::setRenderFailureReporter([this](const QString& path, const QString& reason) {
            failures_.push_back({path, reason});
        });
    }
    void TearDown() override {
        delete Form1;
        delete Form4;
        delete Form31;
        delete Form39;
        Form1 = nullptr;
        Form4 = nullptr;
        Form31 = nullptr;
        Form39 = nullptr;
        // The reporter holds a pointer to this fixture; left in place, it would write into a
        // failures_ that is gone.
        kvl::setRenderFailureReporter({});
        ctx.options().resetAll();
        kvl::VideoPipeline::setSinkOverrides({}, {});
    }

    kvl::Transport& transport() const { return Form1->transport(); }
    // Starts an item on the video engine and waits up to 20 seconds for it to open. The spy is
    // attached before start() because the signal may come during the call; wait() sees only later
    // ones, hence the check of the count first. The player returned belongs to the transport and
    // is null once the item has stopped.
    Playercore* openAndWait(const QString& path) {
        QSignalSpy opened(&transport(), &kvl::Transport::videoOpened);
        EXPECT_TRUE(transport().start(path, false));
        EXPECT_TRUE(opened.count() > 0 || opened.wait(20000));
        return transport().player();
    }

    static QTemporaryDir* dir_;
    static QString clip_, wide_, noise_;
    std::vector<Failure> failures_;
};
QTemporaryDir* PlayercoreWindowTest::dir_ = nullptr;
QString PlayercoreWindowTest::clip_, PlayercoreWindowTest::wide_, PlayercoreWindowTest::noise_;

}  // namespace

TEST_F(PlayercoreWindowTest, StreamItemsCarryTheirKindAndNumber) {
    Playercore* p = openAndWait(clip_);
    // Holds the item open while its streams are examined; otherwise the two-second clip could play
    // out under the test.
    p->Pause();
    Form1->video().PopupMenu1Popup();
    const QList<QAction*> all = Form1->video().PopupMenu1->actions();
    // The stream items follow the menu's fixed ones: here two audio streams, then two subtitles.
    const QList<QAction*> items = all.mid(Form1->video().PopupMenu1FixedItems);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("English"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("German"));
    EXPECT_EQ(items[1]->data().toList().value(0).toInt(),
              static_cast<int>(kvl::MediaStream::Audio));
    // An item's data is a list of kind and number, and the number starts again at 0 for each kind.
    // The second audio stream therefore carries 1, and so does the second subtitle, although it is
    // fourth in the menu.
    EXPECT_EQ(items[1]->data().toList().value(1).toInt(), 1);
    EXPECT_EQ(items[3]->data().toList().value(0).toInt(), static_cast<int>(kvl::MediaStream::Text));
    EXPECT_EQ(items[3]->data().toList().value(1).toInt(), 1);
    EXPECT_TRUE(Form1->video().Fullscreen1->isEnabled());

    items[1]->trigger();
    EXPECT_EQ(p->Graph->currentStream(kvl::MediaStream::Audio), 1);
    EXPECT_EQ(p->Graph->currentStream(kvl::MediaStream::Text), 0);  // the subtitle is left alone
    items[3]->trigger();
    EXPECT_EQ(p->Graph->currentStream(kvl::MediaStream::Text), 1);
    EXPECT_EQ(p->Graph->currentStream(kvl::MediaStream::Audio), 1);

    // The next popup replaces the stream items rather than adding more.
    Form1->video().PopupMenu1Popup();
    EXPECT_EQ(Form1->video().PopupMenu1->actions().size(), Form1->video().PopupMenu1FixedItems + 4);
}

// A kind with a single stream gets no items, whatever the other kinds have: "two-audio.mkv" keeps
// both audio streams and one subtitle, and its menu lists just the two audio streams.
TEST_F(PlayercoreWindowTest, AKindOfStreamGetsItemsOnlyWhenItOffersAChoice) {
    struct Cut {
        const char* name;
        QStringList maps;  // the clip's streams kept
        QStringList items;
        QStringList metadata;  // tags changed on the way ("-metadata:s:s:1", "title=")
    };
    const Cut cuts[] = {
        {"one.mp3", {"0:a:0"}, {}, {}},
        {"one-audio.mkv", {"0:v", "0:a:0"}, {}, {}},
        {"one-of-each.mkv", {"0:v", "0:a:0", "0:s:0"}, {}, {}},
        {"two-audio.mkv", {"0:v", "0:a", "0:s:1"}, {"English", "German"}, {}},
        {"two-subtitles.mkv",
         {"0:v", "0:a:1", "0:s"},
         {"English subtitles", "German subtitles"},
         {}},
        // Each stream by its own tags, not the container's title: a stream without a title of its
        // own by its language.
        {"container-title.mkv",
         {"0:v", "0:a:1", "0:s"},
         {"English subtitles", "German"},
         {"-metadata", "title=Two Streams", "-metadata:s:s:1", "title="}},
        // Streams whose names would be equal are numbered.
        {"same-language.mkv",
         {"0:v", "0:a"},
         {"English (1)", "English (2)"},
         {"-metadata", "title=Two Streams", "-metadata:s:a:0", "title=", "-metadata:s:a:1",
          "title=", "-metadata:s:a:1", "language=eng"}},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        const QString path = dir_->filePath(QString::fromLatin1(cut.name));
        QStringList args = {"-nostdin", "-v", "error", "-y", "-i", clip_};
        for (const QString& map : cut.maps) args << "-map" << map;
        args << cut.metadata;
        // The Matroska cuts copy the streams as they are. For the mp3 ffmpeg is left to encode,
        // choosing the codec by the file's extension. Either way the options must stand before the
        // output path, which is added last.
        if (!path.endsWith(QStringLiteral(".mp3")))
            args << "-c"
                 << "copy";
        args << path;
        ASSERT_EQ(kvltest::run(QStringLiteral("ffmpeg"), args), 0);
        Playercore* p = openAndWait(path);
        ASSERT_TRUE(p);
        Form1->video().PopupMenu1Popup();
        QStringList items;
        for (QAction* a :
             Form1->video().PopupMenu1->actions().mid(Form1->video().PopupMenu1FixedItems))
            items << a->text();
        // Joined into one string, a mismatch prints both whole lists, and a menu without stream
        // items compares as an empty string.
        EXPECT_EQ(items.join(QStringLiteral(" | ")).toStdString(),
                  cut.items.join(QStringLiteral(" | ")).toStdString());
        transport().stop();
    }
}

TEST_F(PlayercoreWindowTest, RandomBytesAreReportedAsARenderFailure) {
    QSignalSpy failed(&transport(), &kvl::Transport::renderFailed);
    // The result of start() is not looked at: what counts is the signal, which may come during the
    // call or later.
    transport().start(noise_, false);
    ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].path, noise_);
    EXPECT_EQ(transport().player(), nullptr);  // the item stopped with its report

    // Without a recorder the render-failure window shows.
    kvl::setRenderFailureReporter({});
    kvl::reportRenderFailure(noise_, QStringLiteral("test"));
    EXPECT_TRUE(Form31->isVisible());
}

// "Enter URL" addresses on the video engine. A plain server that ignores ranges plays its file as
// a stream; an address that fails in the background (nothing listens, no such file) stops the
// item as it is reported: the play button shows play and the remote query says stopped.
TEST_F(PlayercoreWindowTest, AnAddressWithoutRangesPlaysAndOneThatFailsStopsAtOnce) {
    const QString ogg = dir_->filePath(QStringLiteral("tone.ogg"));
    ASSERT_TRUE(kvltest::makeTone(ogg, 4));
    // The server's handler refers to these bytes, so they are declared before the server and
    // outlive it.
    const QByteArray sound = kvltest::readFile(ogg);
    kvltest::HttpTestServer server([&](const kvltest::HttpRequest& request) {
        if (request.target() == "/tone.ogg") return kvltest::HttpTestServer::ok("audio/ogg", sound);
        kvltest::HttpReply missing;
        missing.head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n";
        return missing;
    });
    ASSERT_TRUE(server.listening());
    // The second sink now keeps to the clock. Without that the four-second tone could be over
    // before the checks below, which need it still playing after half a second. The override has
    // to be in place before start().
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"),
                                         QStringLiteral("fakesink sync=true"));
    // Asks the main window as a remote program would. As the checks below show, 104 answers 1
    // while playing and 0 when stopped, and 105 answers -1 when stopped.
    const auto query = [](qint64 lParam) {
        kvl::WindowMessage q;
        q.message = kvl::WM_USER;
        q.lParam = lParam;
        return Form1->Dispatch(q);
    };

    ASSERT_TRUE(transport().start(server.url(QStringLiteral("/tone.ogg")), false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return transport().positionMs() > 500; }, 20000));
    EXPECT_TRUE(failures_.empty()) << failures_.front().reason.toStdString();
    EXPECT_EQ(query(104), 1);
    EXPECT_EQ(Form1->ToolButton3->property("ImageIndex").toInt(), 2);

    // Two ways to fail: the first address refuses the connection, the second connects and gets the
    // 404 reply.
    const QString addresses[] = {
        QStringLiteral("http://127.0.0.1:%1/tone.ogg").arg(kvltest::HttpTestServer::closedPort()),
        server.url(QStringLiteral("/missing.ogg"))};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        ASSERT_TRUE(transport().start(address, false));  // it connects in the background
        ASSERT_EQ(transport().state(), kvl::Transport::State::Playing);
        // Made after start(), so the first change it records is the stop and not the change to
        // Playing.
        QSignalSpy states(&transport(), &kvl::Transport::stateChanged);
        failures_.clear();
        ASSERT_TRUE(states.wait(20000));
        EXPECT_EQ(states.first().first().value<kvl::Transport::State>(),
                  kvl::Transport::State::Stopped);
        ASSERT_EQ(failures_.size(), 1u);  // reported first, stopped with the report
        EXPECT_EQ(failures_[0].path, address);
        EXPECT_EQ(transport().player(), nullptr);
        EXPECT_EQ(query(104), 0);
        EXPECT_EQ(query(105), -1);
        EXPECT_EQ(Form1->ToolButton3->property("ImageIndex").toInt(), 1);
    }
}

// The masks decide, not the content: the same clip counts as video while "*.mkv" is listed and as
// another file once it is not. The checks follow start() without waiting, so both the flag and the
// mode must be set within that call.
TEST_F(PlayercoreWindowTest, AVideoFileSwitchesToVideoModeAnOtherFileDoesNot) {
    kvl::Options& options = ctx.options();
    options.setFullSizeOnPlay(true);  // "Switch to fullsize "
    options.setVideoMasks(QStringLiteral("*.avi; *.mkv"));
    Form1->video().applyVideoMode(false);
    transport().start(clip_, false);
    EXPECT_TRUE(transport().player()->IsVideo);
    EXPECT_TRUE(Form1->video().VideoMode1->isChecked());

    options.setVideoMasks(QStringLiteral("*.avi; *.mp4"));
    // Leaves Video Mode again, or the mark set by the first half would still be there for the last
    // check.
    Form1->video().applyVideoMode(false);
    transport().start(clip_, false);
    EXPECT_FALSE(transport().player()->IsVideo);
    EXPECT_FALSE(Form1->video().VideoMode1->isChecked());
}

TEST_F(PlayercoreWindowTest, FitsByTheDisplaySizeOfAnamorphicVideo) {
    Playercore* p = openAndWait(wide_);
    ASSERT_EQ(p->Graph->displaySize(), QSize(320, 240));  // stored 160 x 240
    kvl::VideoPlacement& placement = Form1->video().videoPlacement();
    placement.attach(Form1->video().Panel2, 640, 480);
    ASSERT_TRUE(placement.surface());
    EXPECT_EQ(placement.surface()->parentWidget(), Form1->video().Panel2);
    // At 4:3 the picture fills the 640 x 480 host but for one pixel on each side: 640 - 2 = 638
    // and 480 - 2 = 478. Fitted by its stored 160 x 240 it would be only about half as wide.
    EXPECT_EQ(placement.surface()->geometry(), QRect(1, 1, 638, 478));

    // Three steps of "Increase Size" and the picture follows, on this host until "Normal Size".
    for (int i = 0; i < 3; ++i) Form1->video().IncreaseSize2Click();
    // One step takes 5 from shrink, so three make -15; a negative value enlarges the picture.
    EXPECT_EQ(placement.shrink, -15);
    placement.fit(640, 480, placement.shrink, 0, 0);
    EXPECT_EQ(placement.surface()->geometry(),
              *kvl::video::fitVideo({320, 240}, {640, 480}, -15, 0, 0));
    Form1->video().NormalSize2Click();
    EXPECT_EQ(placement.shrink, 0);
    // The surface goes out of sight with the engine.
    transport().stop();
    // Asked relative to the panel, so the answer depends on the surface being hidden and not on
    // whether the windows around it are shown.
    EXPECT_FALSE(placement.surface()->isVisibleTo(Form1->video().Panel2));
}

TEST_F(PlayercoreWindowTest, FiltersMenuListsThePipelineButNotTheEqualizer) {
    ctx.options().setShowFilters(true);  // "Show Filters"
    openAndWait(clip_);
    EXPECT_TRUE(Form1->video().ToolButton32->isVisible());
    QStringList names;
    // The menu's actions carry the name of their pipeline element as data, which is what the click
    // handler works from.
    for (QAction* a : Form1->video().Filters->actions()) names << a->data().toString();
    EXPECT_TRUE(names.contains(QStringLiteral("kvlbalance")));
    EXPECT_TRUE(names.contains(QStringLiteral("playbin")));
    EXPECT_FALSE(names.contains(QStringLiteral("kvleq")));

    // Unknown names report the settings' message 15 in the message window.
    ctx.options().setMessage(15, QStringLiteral("The property page could not be shown."));
    QAction unknown;
    unknown.setData(QStringLiteral("nosuch"));
    // The handler is called directly with an action that was never in the menu, since the menu
    // offers no unknown name.
    Form1->video().FilterMenuItemClick(&unknown);
    EXPECT_EQ(Form39->lines().value(0), QStringLiteral("The property page could not be shown."));

    transport().stop();
    // The button was visible while the item was open; with the option still on, stopping alone
    // takes it away.
    EXPECT_FALSE(Form1->video().ToolButton32->isVisible());
}
