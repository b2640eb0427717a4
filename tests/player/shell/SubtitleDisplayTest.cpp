// Subtitles loaded through "Load Subtitles" and shown by the playback clock: the subtitle window
// holds the text of the cue at the item's position, with the settings' time offset, for an item of
// the audio engine and one of the video engine.
#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "platform/core/Paths.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/ini/IniFile.h"
#include "player/core/Playercore.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/SubtitleWindow.h"
#include "player/shell/VideoArea.h"
#include "tests/platform/video/VideoFixtures.h"
#include "tests/player/shell/AudioPathFixture.h"

namespace {

class SubtitleDisplayTest : public AudioPathTest {
protected:
    void SetUp() override {
        AudioPathTest::SetUp();
        Form6 = new TForm6(ctx);  // "Show Subtitles" is ticked on a first start
    }
    void TearDown() override {
        kvl::setFileDialogHandler(nullptr);
        delete Form6;
        Form6 = nullptr;
        AudioPathTest::TearDown();
    }
    // "Load Subtitles" with the file chosen in its dialog.
    void load(const QString& name, const QByteArray& bytes) {
        const QString path = file(name);
        ASSERT_TRUE(kvltest::writeFile(path, bytes));
        kvl::setFileDialogHandler([path](kvl::FileDialog& d) {
            d.FileName = path;
            return true;
        });
        form->video().LoadSubtitles3Click();
    }
    // The text the window shows once the clock has ticked at `second`.
    QString shownAt(int second) {
        transport().seekToSeconds(second);
        transport().tick();
        return Form6->Label1->text();
    }
};

struct Moment {
    int second;
    const char* text;
};

struct SrtFile {
    const char* name;
    QByteArray bytes;
    int offset;
    std::vector<Moment> moments;
};

}  // namespace

TEST_F(SubtitleDisplayTest, TheWindowShowsTheCueOfTheAudioItemsPosition) {
    const QString tone = file("tone.wav");
    ASSERT_TRUE(kvltest::makeTone(tone, 30));
    playlistOf({tone});
    ASSERT_TRUE(transport().start(tone, false));
    ASSERT_NE(transport().audioStream(), 0u);

    const SrtFile files[] = {
        {"last cue without a trailing line",
         "1\n00:00:02,000 --> 00:00:04,000\nFirst\n\n2\n00:00:06,000 --> 00:00:08,500\nLast",
         0,
         {{1, ""}, {2, "First"}, {4, "First"}, {5, ""}, {8, "Last"}, {9, ""}}},
        {"digits-only text line",
         "1\n00:00:01,000 --> 00:00:03,000\nThe year\n1984\n\n2\n00:00:05,000 --> "
         "00:00:06,000\nAfter\n",
         0,
         {{2, "The year 1984"}, {5, "After"}}},
        {"three text lines",
         "1\n00:00:01,000 --> 00:00:02,000\nOne\nTwo\nThree\n",
         0,
         {{1, "One Two Three"}}},
        {"CR LF line ends",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nCarriage\r\n\r\n2\r\n00:00:03,000 --> "
         "00:00:04,000\r\nReturn\r\n",
         0,
         {{1, "Carriage"}, {3, "Return"}}},
        {"an offset of 10 s",
         "1\n00:00:01,000 --> 00:00:03,000\nLater\n\n2\n00:00:12,000 --> 00:00:14,000\nMuch "
         "later\n",
         10,
         {{2, ""},
          {11, "Later"},
          {13, "Later"},
          {14, ""},
          {22, "Much later"},
          {24, "Much later"},
          {25, ""}}},
    };
    for (const SrtFile& f : files) {
        SCOPED_TRACE(f.name);
        ctx.options().setSubtitleOffset(f.offset);
        load(QStringLiteral("subs.srt"), f.bytes);
        EXPECT_TRUE(Form6->isVisible());
        for (const Moment& m : f.moments)
            EXPECT_EQ(shownAt(m.second), QString::fromUtf8(m.text)) << "at " << m.second << " s";
    }

    // Moving the offset slider chooses the cue again at once.
    transport().seekToSeconds(11);
    transport().tick();
    ctx.options().setSubtitleOffset(0);
    EXPECT_EQ(Form6->Label1->text(), QString());
    // While the full-screen window shows, the subtitles are its child window and stay above it.
    EXPECT_EQ(Form6->minimumSize(), QSize(400, 80));
    Form8 = new TForm8(ctx);
    Form8->show();
    transport().tick();
    EXPECT_EQ(Form6->parentWidget(), Form8);
    EXPECT_TRUE(Form6->isVisible());
    Form8->hide();
    transport().tick();
    EXPECT_EQ(Form6->parentWidget(), form.get());
    EXPECT_TRUE(Form6->isVisible());
    delete Form8;
    Form8 = nullptr;

    // Unchecking "Show Subtitles" hides the window.
    form->video().ShowSubtitles2->setChecked(false);
    form->video().ShowSubtitles2Click();
    EXPECT_FALSE(Form6->isVisible());
}

TEST_F(SubtitleDisplayTest, TheWindowShowsTheCueOfTheVideoItemsPosition) {
    const QString clip = file("clip.mkv");
    ASSERT_TRUE(kvltest::makeVideoClip(clip, 4.0));
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink"), QStringLiteral("fakesink"));
    QSignalSpy opened(&transport(), &kvl::Transport::videoOpened);
    ASSERT_TRUE(transport().start(clip, false));
    ASSERT_TRUE(opened.count() > 0 || opened.wait(20000));
    Playercore* p = transport().player();
    ASSERT_TRUE(p);
    ASSERT_TRUE(kvltest::waitUntilSettled(*p->Graph));
    transport().togglePause();
    ASSERT_TRUE(kvltest::waitUntilSettled(*p->Graph));

    // Positions of the video engine are 100-ns units; the cues are seconds alike.
    ctx.options().setSubtitleOffset(-10);
    load(QStringLiteral("video.srt"),
         "1\n00:00:11,000 --> 00:00:12,000\nOne\n\n2\n00:00:13,000 --> 00:00:14,000\nThree\n");
    for (const Moment m : {Moment{0, ""}, Moment{1, "One"}, Moment{2, "One"}, Moment{3, "Three"}}) {
        p->SetPosition(qint64(m.second) * 10000000);
        ASSERT_TRUE(kvltest::waitUntilSettled(*p->Graph));
        transport().tick();
        EXPECT_EQ(Form6->Label1->text(), QString::fromUtf8(m.text)) << "at " << m.second << " s";
    }
    transport().stop();
    kvl::VideoPipeline::setSinkOverrides({}, {});
}

TEST_F(SubtitleDisplayTest, AFirstStartShowsLoadedCuesAndAStoredChoiceIsKept) {
    // No options.ini yet: the item keeps its designed check, and a load shows its cues at once.
    ASSERT_FALSE(kvl::IniFile(kvl::dataFile(QStringLiteral("options.ini")))
                     .valueExists(QStringLiteral("Options"), QStringLiteral("ShowSubtitles")));
    EXPECT_TRUE(form->video().ShowSubtitles2->isChecked());
    const QString tone = file("tone.wav");
    ASSERT_TRUE(kvltest::makeTone(tone, 10));
    playlistOf({tone});
    ASSERT_TRUE(transport().start(tone, false));
    load(QStringLiteral("first.srt"), "1\n00:00:02,000 --> 00:00:04,000\nFirst\n\n");
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(shownAt(3), QStringLiteral("First"));
    form->menus().playback().Stop3Click();
    delete Form6;  // it sits on the main window now
    Form6 = nullptr;

    // A stored 0 (the user unticked it) still unticks it at the next start, and a stored 1 ticks
    // it.
    for (const bool stored : {false, true}) {
        form.reset();
        {
            kvl::IniFile ini(kvl::dataFile(QStringLiteral("options.ini")));
            ini.writeBool(QStringLiteral("Options"), QStringLiteral("ShowSubtitles"), stored);
            ASSERT_TRUE(ini.flush());
        }
        form = std::make_unique<TForm1>(ctx);
        EXPECT_EQ(form->video().ShowSubtitles2->isChecked(), stored);
    }
}

TEST_F(SubtitleDisplayTest, AFileOverTheLimitIsRefusedWithAMessageAndTheCuesStay) {
    load(QStringLiteral("good.srt"), "1\n00:00:01,000 --> 00:00:03,000\nKept\n");
    ASSERT_EQ(form->video().SubtitleCues.size(), 1);
    load(QStringLiteral("big.srt"),
         "1\n00:00:01,000 --> 00:00:03,000\nBig\n" + QByteArray(kvl::kMaxSubRipBytes, '\n'));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("big.srt is larger than 16 MB")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].flags & kvl::MB_ICONERROR);
    ASSERT_EQ(form->video().SubtitleCues.size(), 1);
    EXPECT_EQ(form->video().SubtitleCues[0].text, QStringLiteral("Kept"));
}
