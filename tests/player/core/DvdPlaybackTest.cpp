// DVDs through Playercore on a disc authored at test time: it opens from its folder (or a file
// in VIDEO_TS), the clock follows the title's time, Next Chapter passes the chapter mark, the
// root menu shows its button and the button activates, the languages reach the navigator, and
// the resume bookmark returns to where the disc was stopped, on that disc only.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "player/core/DvdBookmarks.h"
#include "player/core/DvdLanguages.h"
#include "player/core/Options.h"
#include "player/core/Playercore.h"
#include "tests/support/DvdFixture.h"

namespace {

constexpr qint64 kSecond = 10000000;

class DvdPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kvltest::dvdDiscs().made) GTEST_SKIP() << "ffmpeg, spumux or dvdauthor is missing";
        // Real-time sinks: the disc plays at its own pace.
        kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=true"),
                                             QStringLiteral("fakesink sync=true"));
    }
    void TearDown() override { kvl::VideoPipeline::setSinkOverrides({}, {}); }

    static std::unique_ptr<Playercore> openDisc(const QString& path) {
        auto p = std::make_unique<Playercore>();
        QSignalSpy opened(p.get(), &Playercore::opened);
        EXPECT_TRUE(p->Open(path, true, {}));
        EXPECT_TRUE(opened.count() > 0 || opened.wait(20000));
        return p;
    }
    // Waits (running events) until the condition holds. The deadline is generous: on a loaded
    // machine with the sanitizers on, the navigator can take many seconds to reach a menu.
    template <typename F>
    static bool waitFor(F condition, int ms = 60000) {
        return QTest::qWaitFor(condition, ms);
    }
};

TEST_F(DvdPlaybackTest, OpensFromItsFolderOrAFileInVideoTsAndPlaysTheTitle) {
    for (const QString& path :
         {kvltest::dvdDiscs().disc, kvltest::dvdDiscs().disc + QStringLiteral("/VIDEO_TS"),
          kvltest::dvdDiscs().disc + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO")}) {
        SCOPED_TRACE(path.toStdString());
        auto p = openDisc(path);
        ASSERT_NE(p->DvdControl, nullptr);
        EXPECT_TRUE(waitFor([&] { return p->GetPosition() > kSecond / 2; }));
        EXPECT_EQ(p->DvdPlace().title, 1);
        EXPECT_EQ(p->DvdPlace().chapter, 1);
        // The title's length: 48 s, give or take a frame.
        EXPECT_NEAR(double(p->GetDuration()) / kSecond, 48.0, 1.0);
    }
}

TEST_F(DvdPlaybackTest, AFolderWithoutADiscFailsWithAReason) {
    auto p = std::make_unique<Playercore>();
    QSignalSpy failed(p.get(), &Playercore::failed);
    EXPECT_FALSE(p->Open(kvltest::dvdDiscs().dir.filePath(QStringLiteral("nothing")), true, {}));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(p->DvdControl, nullptr);
}

TEST_F(DvdPlaybackTest, NextChapterPassesTheChapterMarkAndPreviousReturns) {
    auto p = openDisc(kvltest::dvdDiscs().disc);
    ASSERT_TRUE(waitFor([&] { return p->GetPosition() > 0; }));
    p->PlayNextChapter();
    ASSERT_TRUE(waitFor([&] { return p->GetPosition() >= 20 * kSecond; }));
    EXPECT_EQ(p->DvdPlace().chapter, 2);
    EXPECT_LT(p->GetPosition(), 26 * kSecond);
    p->PlayPrevChapter();
    EXPECT_TRUE(waitFor([&] { return p->GetPosition() < 20 * kSecond; }));
}

TEST_F(DvdPlaybackTest, RootMenuShowsItsButtonWhichActivatesByCommandAndByItsPlace) {
    auto p = openDisc(kvltest::dvdDiscs().disc);
    ASSERT_TRUE(waitFor([&] { return p->GetPosition() > 0; }));
    // By command.
    p->ShowMenu(kvl::DvdNavigator::RootMenu);
    ASSERT_TRUE(waitFor([&] { return p->HasButtons() && !p->DvdControl->inTitle(); }));
    EXPECT_TRUE(p->ActivateButton());
    ASSERT_TRUE(
        waitFor([&] { return p->DvdControl->inTitle() && p->GetPosition() >= 20 * kSecond; }));
    EXPECT_EQ(p->DvdPlace().chapter, 2);

    // By a point inside the button (the video's pixels); a point outside does nothing.
    p->ShowMenu(kvl::DvdNavigator::RootMenu);
    ASSERT_TRUE(waitFor([&] { return p->HasButtons() && !p->DvdControl->inTitle(); }));
    EXPECT_FALSE(p->DvdControl->activateAt(600, 500));
    EXPECT_FALSE(p->DvdControl->inTitle());
    EXPECT_TRUE(p->DvdControl->activateAt(200, 150));
    EXPECT_TRUE(waitFor([&] { return p->DvdControl->inTitle(); }));
}

TEST_F(DvdPlaybackTest, ResumeBookmarkReturnsToTheStoppedSceneOfThatDiscOnly) {
    const QString file = kvl::dvdBookmarkFile();
    QFile::remove(file);
    {
        auto p = openDisc(kvltest::dvdDiscs().disc);
        ASSERT_TRUE(waitFor([&] { return p->GetPosition() > 0; }));
        p->SetPosition(40 * kSecond);
        ASSERT_TRUE(waitFor([&] { return p->GetPosition() >= 40 * kSecond; }));
        ASSERT_TRUE(p->SaveDvdBookmark());
    }
    {
        auto p = openDisc(kvltest::dvdDiscs().disc);
        ASSERT_TRUE(p->LoadDvdBookmark());
        ASSERT_TRUE(waitFor([&] { return p->GetPosition() >= 38 * kSecond; }));
        EXPECT_NEAR(double(p->GetPosition()) / kSecond, 40.0, 2.0);
    }
    {
        // Another disc has no bookmark of its own and does not take this one.
        auto p = openDisc(kvltest::dvdDiscs().other);
        EXPECT_FALSE(p->LoadDvdBookmark());
        QTest::qWait(500);
        EXPECT_LT(p->GetPosition(), 5 * kSecond);
    }
}

TEST_F(DvdPlaybackTest, ASeekWhileThePictureWaitsForItsNewStreamIsNotLost) {
    // A chapter jump, then (as a resume does) a seek before the window has made the jump's new
    // stream: the reader has already read the jump's first block by then. The disc goes on
    // from the seek's place instead of waiting for that stale stream to end.
    auto p = openDisc(kvltest::dvdDiscs().disc);
    ASSERT_TRUE(waitFor([&] { return p->GetPosition() > 0; }));
    ASSERT_TRUE(p->DvdControl->playChapter(1, 2));
    QThread::msleep(500);  // no events: the new stream is asked for but not yet made
    ASSERT_TRUE(p->DvdControl->playAtTime(40 * kSecond));
    ASSERT_TRUE(waitFor([&] { return p->GetPosition() >= 40 * kSecond; }));
    EXPECT_LT(p->GetPosition(), 46 * kSecond);
}

TEST(DvdBookmarkFile, KeepsOneEntryPerDiscAndRewritesItWhole) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("DVD.bmk"));
    // A longer old entry must not leave a tail behind a shorter new one.
    ASSERT_TRUE(kvl::saveDvdBookmark(file, "aaaa", {3, 12, 123456789}));
    ASSERT_TRUE(kvl::saveDvdBookmark(file, "bbbb", {1, 2, 5000}));
    ASSERT_TRUE(kvl::saveDvdBookmark(file, "aaaa", {1, 1, 7}));
    const auto a = kvl::loadDvdBookmark(file, "aaaa");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, 1);
    EXPECT_EQ(a->chapter, 1);
    EXPECT_EQ(a->milliseconds, 7);
    ASSERT_TRUE(kvl::loadDvdBookmark(file, "bbbb"));
    EXPECT_EQ(kvl::loadDvdBookmark(file, "bbbb")->milliseconds, 5000);
    EXPECT_FALSE(kvl::loadDvdBookmark(file, "cccc"));
    EXPECT_FALSE(kvl::loadDvdBookmark(file, ""));
    EXPECT_FALSE(kvl::saveDvdBookmark(file, "", {1, 1, 0}));      // a disc without identity
    EXPECT_FALSE(kvl::saveDvdBookmark(file, "dddd", {0, 1, 0}));  // a menu, not a title
    EXPECT_EQ(kvltest::readFile(file).count("Time="), 2);
}

TEST(DvdLanguageTable, RowsMapToTheCodesTheNavigatorTakes) {
    ASSERT_EQ(kvl::DvdLanguages.size(), 140u);
    struct Case {
        int row;
        const char* name;
        unsigned lcid;
        const char* code;
    };
    const Case cases[] = {
        {0, "Default", 0x0000, ""},
        {1, "Afrikaans", 0x0436, "af"},
        {38, "English (United States)", 0x0409, "en"},
        {63, "German (Standard)", 0x0407, "de"},
        {32, "Croatian", 0x041A, "hr"},
        {100, "Serbian (Cyrillic)", 0x0C1A, "sr"},
        {70, "Hebrew", 0x040D, "iw"},
        {79, "Konkani", 0x0457, ""},
        {139, "Vietnamese", 0x042A, "vi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_STREQ(kvl::DvdLanguages[size_t(c.row)].name, c.name);
        EXPECT_EQ(kvl::DvdLanguages[size_t(c.row)].lcid, c.lcid);
        EXPECT_EQ(kvl::isoLanguageCode(c.row), QString::fromLatin1(c.code));
    }
    // Rows outside the table name no language.
    EXPECT_EQ(kvl::isoLanguageCode(-1), QString());
    EXPECT_EQ(kvl::isoLanguageCode(140), QString());
    // Every row but "Default" and the two without a two-letter code has one.
    int withCode = 0;
    for (int row = 0; row < 140; ++row) withCode += !kvl::isoLanguageCode(row).isEmpty();
    EXPECT_EQ(withCode, 137);
}

}  // namespace

namespace {

// A Blu-ray title's clips play as one item: the clock runs on across them, the length is the
// title's, and the item ends once, after the last clip; a seek lands in the clip that holds it.
TEST(BlurayTitlePlayback, ClipsPlayAsOneItemWithOneEnd) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("00001.m2ts"));
    ASSERT_EQ(
        kvltest::run(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi",
                                                "-i", "testsrc=size=160x120:rate=25:duration=2",
                                                "-f", "lavfi", "-i", "sine=duration=2", "-c:v",
                                                "mpeg2video", "-c:a", "mp2", "-f", "mpegts", clip}),
        0);
    kvl::BlurayTitle title;
    for (int k = 0; k < 3; ++k) title.clips.append({clip, k * 2 * kSecond, 2 * kSecond});
    title.length = 6 * kSecond;
    EXPECT_EQ(title.clipAt(3 * kSecond), 1);
    EXPECT_EQ(title.clipAt(9 * kSecond), 2);

    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=true"),
                                         QStringLiteral("fakesink sync=true"));
    Playercore p;
    QSignalSpy opened(&p, &Playercore::opened), ended(&p, &Playercore::ended);
    ASSERT_TRUE(p.OpenClips(title, {}));
    ASSERT_TRUE(opened.wait(20000));
    EXPECT_EQ(p.GetDuration(), 6 * kSecond);
    p.SetPosition(3 * kSecond);  // into the second clip
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.GetPosition() >= 3 * kSecond; }, 10000));
    EXPECT_LT(p.GetPosition(), 4 * kSecond + kSecond / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.GetPosition() >= 4 * kSecond; }, 10000));
    EXPECT_EQ(ended.count(), 0);  // the second clip's end is no end of the item
    EXPECT_FALSE(p.IsComplete());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_GE(p.GetPosition(), 5 * kSecond);
    EXPECT_TRUE(p.IsComplete());
    EXPECT_FALSE(p.IsComplete());
    EXPECT_EQ(opened.count(), 1);  // opened once, however many clips
    kvl::VideoPipeline::setSinkOverrides({}, {});
}

}  // namespace
