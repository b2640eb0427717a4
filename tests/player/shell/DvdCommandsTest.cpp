// The main window's DVD and Blu-ray commands on a disc authored at test time: "Open DVD" from a
// folder shows "Navigate", its chapter and menu commands work the disc and Stop hides it; the
// auto resume returns to the stopped scene on that disc only; the DVD page's language lists; and
// "Open BD" on a folder without a Blu-ray index does nothing at all. OnX11: a click on the menu
// button's place in the real window activates it.
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include "platform/dialogs/FileDialog.h"
#include "platform/ini/IniFile.h"
#include "player/core/OptionsFile.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/VideoPlacement.h"
#include "player/settings/Settings.h"
#include "player/shell/Commands.h"
#include "player/shell/DvdArea.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/RenderFailureWindow.h"
#include "player/shell/VideoArea.h"
#include "tests/player/shell/AudioPathFixture.h"
#include "tests/support/DvdFixture.h"

namespace {

constexpr qint64 kSecond = 10000000;

class DvdCommandsTest : public AudioPathTest {
protected:
    void SetUp() override {
        AudioPathTest::SetUp();
        if (!kvltest::dvdDiscs().made) GTEST_SKIP() << "ffmpeg, spumux or dvdauthor is missing";
        kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=true"),
                                             QStringLiteral("fakesink sync=true"));
        kvl::setFileDialogHandler([this](kvl::FileDialog& dialog) {
            dialogs.append(dialog.Filter);
            if (answers.isEmpty()) return false;
            dialog.FileName = answers.takeFirst();
            return true;
        });
    }
    void TearDown() override {
        kvl::setRenderFailureReporter(nullptr);
        kvl::setFileDialogHandler(nullptr);
        kvl::VideoPipeline::setSinkOverrides({}, {});
        AudioPathTest::TearDown();
    }
    Playercore* dvd() const {
        Playercore* p = transport().player();
        return p && p->DvdControl ? p : nullptr;
    }
    // "Open DVD" > "From Folder" answered with a file of the disc's VIDEO_TS.
    void openFromFolder(const QString& disc) {
        answers = {disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")};
        form->dvdArea().FromFolder3Click();
    }
    qint64 position() const { return dvd() ? dvd()->GetPosition() : -1; }
    // From here on failed renders are recorded in place of the render-failure window.
    void recordRenderFailures() {
        kvl::setRenderFailureReporter(
            [this](const QString&, const QString& reason) { renderFailures << reason; });
    }
    static bool waitFor(const std::function<bool()>& condition, int ms = 15000) {
        return QTest::qWaitFor(condition, ms);
    }

    QStringList answers;
    QStringList dialogs;
    QStringList renderFailures;
};

TEST_F(DvdCommandsTest, NavigateShowsWhileTheDiscPlaysAndItsCommandsWorkIt) {
    EXPECT_FALSE(form->dvdArea().navigateButton()->isVisible());
    openFromFolder(kvltest::dvdDiscs().disc);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("DVD File|*.ifo")});
    ASSERT_NE(dvd(), nullptr);
    // The disc's folder opens, not the file that was chosen.
    EXPECT_EQ(dvd()->DvdControl->location(), kvltest::dvdDiscs().disc);
    ASSERT_TRUE(waitFor([&] { return form->dvdArea().navigateButton()->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));

    // "Next Chapter" passes the chapter mark at 20 s and keeps the disc open.
    form->findChild<QAction*>(QStringLiteral("NextChapter1"))->trigger();
    ASSERT_TRUE(waitFor([&] { return position() >= 20 * kSecond; }));
    EXPECT_LT(position(), 26 * kSecond);
    EXPECT_TRUE(form->dvdArea().navigateButton()->isVisible());
    // The clock shows the title's time and length.
    ASSERT_TRUE(waitFor([&] { return transport().duration() > 40 * kSecond; }));
    EXPECT_TRUE(waitFor([&] { return transport().positionSeconds() >= 20; }));

    // "Root Menu", then its button by command; "Resume" from the menu returns to the title.
    form->findChild<QAction*>(QStringLiteral("RootMenu1"))->trigger();
    ASSERT_TRUE(waitFor([&] { return dvd()->HasButtons() && !dvd()->DvdControl->inTitle(); }));
    EXPECT_TRUE(dvd()->ActivateButton());
    ASSERT_TRUE(waitFor([&] { return dvd()->DvdControl->inTitle(); }));
    EXPECT_EQ(dvd()->DvdPlace().chapter, 2);
    // "Resume Playback" from the menu goes back to where the title was left.
    form->dvdArea().RootMenu1Click();
    ASSERT_TRUE(waitFor([&] { return !dvd()->DvdControl->inTitle(); }));
    form->findChild<QAction*>(QStringLiteral("Resume1"))->trigger();
    ASSERT_TRUE(waitFor([&] { return dvd()->DvdControl->inTitle(); }));
    EXPECT_GE(position(), 20 * kSecond);

    form->menus().playback().Stop3Click();
    EXPECT_FALSE(form->dvdArea().navigateButton()->isVisible());
    EXPECT_EQ(transport().player(), nullptr);
}

TEST_F(DvdCommandsTest, AClickOnTheMenuButtonsPlaceActivatesItWithoutDraggingTheWindow) {
    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_NE(dvd(), nullptr);
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    form->dvdArea().RootMenu1Click();
    ASSERT_TRUE(waitFor([&] { return dvd()->HasButtons() && !dvd()->DvdControl->inTitle(); }));
    // The panel's surface shows the 720 x 576 menu; the button stands at 100..300 x 100..200.
    form->resize(900, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(waitFor([&] {
        return !dvd()->Graph->videoSize().isEmpty() && form->video().videoPlacement().surface() &&
               form->video().videoPlacement().surface()->isVisible();
    }));
    QTest::qWait(300);  // the picture settles in its panel
    const auto onPanel = [&](int x, int y) {
        QWidget* surface = form->video().videoPlacement().surface();
        return surface->mapTo(form->video().Panel2,
                              QPoint(surface->width() * x / 720, surface->height() * y / 576));
    };
    EXPECT_TRUE(form->dvdArea().Image1Click(onPanel(600, 500)));  // a menu takes the click: no drag
    QTest::qWait(300);
    EXPECT_FALSE(dvd()->DvdControl->inTitle());
    form->dvdArea().Image1MouseMove(onPanel(200, 150));
    EXPECT_TRUE(form->dvdArea().Image1Click(onPanel(200, 150)));
    EXPECT_TRUE(waitFor([&] { return dvd()->DvdControl->inTitle(); }));
}

TEST_F(DvdCommandsTest, TheFullScreenPictureWorksTheMenuButtonsToo) {
    Form8 = new TForm8(ctx);
    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_NE(dvd(), nullptr);
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    form->dvdArea().RootMenu1Click();
    ASSERT_TRUE(waitFor([&] { return dvd()->HasButtons() && !dvd()->DvdControl->inTitle(); }));
    form->video().Fullscreen3Click();
    ASSERT_TRUE(waitFor([&] {
        QWidget* surface = form->video().videoPlacement().surface();
        return surface && surface->parentWidget() == Form8 && surface->isVisible() &&
               !dvd()->Graph->videoSize().isEmpty();
    }));
    QTest::qWait(300);
    QWidget* surface = form->video().videoPlacement().surface();
    const QPoint inButton =
        surface->mapTo(Form8, QPoint(surface->width() * 200 / 720, surface->height() * 150 / 576));
    QTest::mouseMove(Form8, inButton);
    QTest::mouseClick(Form8, Qt::LeftButton, {}, inButton);
    EXPECT_TRUE(waitFor([&] { return dvd()->DvdControl->inTitle(); }));
    Form8->close();
    delete Form8;
    Form8 = nullptr;
}

TEST_F(DvdCommandsTest, ResumeReturnsToTheStoppedSceneOfThatDiscOnly) {
    ctx.options().setDvdResume(1);  // "Resume playback from the last scene"
    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    dvd()->SetPosition(40 * kSecond);
    ASSERT_TRUE(waitFor([&] { return position() >= 40 * kSecond; }));
    form->menus().playback().Stop3Click();  // stores the bookmark
    ASSERT_TRUE(QFileInfo::exists(kvl::dataFolder() + QStringLiteral("/DVD.bmk")));

    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_NE(dvd(), nullptr);
    ASSERT_TRUE(waitFor([&] { return position() >= 38 * kSecond; }));
    EXPECT_NEAR(double(position()) / kSecond, 40.0, 2.0);
    form->menus().playback().Stop3Click();

    // Another disc starts from its beginning.
    openFromFolder(kvltest::dvdDiscs().other);
    ASSERT_NE(dvd(), nullptr);
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    QTest::qWait(500);
    EXPECT_LT(position(), 5 * kSecond);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DvdCommandsTest, ExitDuringPlaybackKeepsTheSceneForTheNextOpen) {
    ctx.options().setDvdResume(1);
    ctx.options().setRememberPosition(true);
    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    dvd()->SetPosition(40 * kSecond);
    ASSERT_TRUE(waitFor([&] { return position() >= 40 * kSecond; }));
    transport().tick();
    const QString bookmark = kvl::dataFolder() + QStringLiteral("/DVD.bmk");
    ASSERT_FALSE(QFileInfo::exists(bookmark));

    form->close();  // the window's close: the resume record, then Stop
    EXPECT_FALSE(transport().isOpen());
    EXPECT_TRUE(QFileInfo::exists(bookmark));
    // The record was written before Stop took the position back to the start.
    kvl::IniFile ini(kvl::dataFile(QStringLiteral("options.ini")));
    EXPECT_NEAR(ini.readInteger(QStringLiteral("PlaybackPos"), QStringLiteral("Time"), -1), 40, 2);

    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_NE(dvd(), nullptr);
    ASSERT_TRUE(waitFor([&] { return position() >= 38 * kSecond; }));
    EXPECT_NEAR(double(position()) / kSecond, 40.0, 2.0);
}

TEST_F(DvdCommandsTest, PositionQueryAnswersTheTimeTheClockShows) {
    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    // Past the chapter mark at 20 s: the clock counts the title's time, not the chapter's.
    dvd()->SetPosition(31 * kSecond);
    ASSERT_TRUE(waitFor([&] { return position() >= 31 * kSecond; }));
    dvd()->Pause();
    transport().tick();
    const qint64 clockMs = transport().position() / 10000;
    ASSERT_GE(clockMs, 30000);
    EXPECT_NEAR(double(form->HandleRemoteQuery(0, 105)), double(clockMs), 1000.0);
}

TEST_F(DvdCommandsTest, PromptBeforeResumingAsksAndCancelStartsFromTheBeginning) {
    ctx.options().setDvdResume(2);
    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    dvd()->SetPosition(30 * kSecond);
    ASSERT_TRUE(waitFor([&] { return position() >= 30 * kSecond; }));
    form->menus().playback().Stop3Click();

    kvl::setMessageBoxHandler([this](const kvl::MessageBoxCall& call) {
        boxes.push_back(call);
        return kvl::IDCANCEL;
    });
    ctx.options().setDvdAudioLanguage(38);  // English (United States)
    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].flags, unsigned(kvl::MB_OKCANCEL | kvl::MB_ICONWARNING));
    ASSERT_NE(dvd(), nullptr);
    // The languages are set whatever the answer.
    EXPECT_EQ(dvd()->DvdControl->languages().value(1), QStringLiteral("en"));
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    QTest::qWait(500);
    EXPECT_LT(position(), 5 * kSecond);
}

TEST_F(DvdCommandsTest, TheLanguagePageListsTheTableOnEveryShowingAndAPickReachesTheDisc) {
    auto settings = std::make_unique<TForm3>(ctx);
    settings->makePages();
    QComboBox* lists[] = {settings->ComboBox7, settings->ComboBox8, settings->ComboBox9};
    ctx.options().setDvdSubtitleLanguage(500);  // edited by hand: outside the table
    for (int showing = 0; showing < 2; ++showing) {
        settings->PageControl1->setCurrentIndex(0);
        settings->PageControl1->setCurrentWidget(settings->TabSheet16());
        for (QComboBox* list : lists) {
            EXPECT_EQ(list->count(), 140);
            EXPECT_EQ(list->itemText(38), QStringLiteral("English (United States)"));
        }
    }
    EXPECT_EQ(settings->ComboBox7->currentIndex(), 0);
    EXPECT_EQ(settings->ComboBox9->currentIndex(), -1);

    // A pick while a file that is no DVD plays only changes the setting.
    const QString tone = file(QStringLiteral("t.wav"));
    ASSERT_TRUE(kvltest::makeTone(tone, 2.0));
    ASSERT_TRUE(transport().start(tone, false));
    settings->ComboBox8->setCurrentIndex(63);
    emit settings->ComboBox8->activated(63);
    EXPECT_EQ(ctx.options().dvdAudioLanguage(), 63);

    openFromFolder(kvltest::dvdDiscs().disc);
    ASSERT_NE(dvd(), nullptr);
    EXPECT_EQ(dvd()->DvdControl->languages().value(1), QStringLiteral("de"));
    settings->ComboBox8->setCurrentIndex(38);
    emit settings->ComboBox8->activated(38);
    settings->ComboBox7->setCurrentIndex(55);
    emit settings->ComboBox7->activated(55);
    EXPECT_EQ(dvd()->DvdControl->languages(),
              (QStringList{QStringLiteral("fr"), QStringLiteral("en"), QString()}));

    // The rows reach options.ini when the settings are written.
    ASSERT_TRUE(settings->FormDestroy());
    const kvl::IniFile ini(kvl::OptionsFile::defaultPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("DVD"), QStringLiteral("Audio"), -1), 38);
    EXPECT_EQ(ini.readInteger(QStringLiteral("DVD"), QStringLiteral("Menu"), -1), 55);
}

TEST_F(DvdCommandsTest, FromDriveOpensTheEnteredLocationAndAnEmptyOneLooksForADrive) {
    recordRenderFailures();
    auto settings = std::make_unique<TForm3>(ctx);
    Form3 = settings.get();
    settings->makePages();
    settings->RadioButton3->setChecked(true);  // "Enter a specific location"
    ctx.options().setDvdLocation(kvltest::dvdDiscs().disc);
    form->dvdArea().FromDrive2Click();
    ASSERT_NE(dvd(), nullptr);
    EXPECT_EQ(dvd()->DvdControl->location(), kvltest::dvdDiscs().disc);
    EXPECT_TRUE(form->isEnabled());
    form->menus().playback().Stop3Click();

    // An empty location is the same as "Auto detect": here there is no drive.
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has an optical drive";
    ctx.options().setDvdLocation(QString());
    form->dvdArea().FromDrive2Click();
    EXPECT_EQ(dvd(), nullptr);
    EXPECT_EQ(Form39->lines(), QStringList{QStringLiteral("No DVD drive was found.")});
    EXPECT_TRUE(renderFailures.isEmpty());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->dvdArea().navigateButton()->isVisible());
}

// A disc whose IFO files are cut short or garbled says that it cannot be read: the disc's own
// (libdvdnav refuses to open it) and a title's (met only when the title plays), with or without
// the backup copy.
TEST_F(DvdCommandsTest, ADiscWithDamagedIfoFilesSaysItCannotBeRead) {
    recordRenderFailures();
    const struct {
        const char* name;
        const char* ifo;
        bool garble;  // else cut to 100 bytes
    } damages[] = {
        {"cut-disc", "VIDEO_TS", false},
        {"garbled-disc", "VIDEO_TS", true},
        {"cut-title", "VTS_01_0", false},
        {"garbled-title", "VTS_01_0", true},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        const QString disc = file(QLatin1String(damage.name));
        ASSERT_EQ(kvltest::run(QStringLiteral("cp"), {"-r", kvltest::dvdDiscs().disc, disc}), 0);
        for (const char* extension : {".IFO", ".BUP"}) {
            QFile ifo(disc + "/VIDEO_TS/" + damage.ifo + extension);
            ASSERT_TRUE(ifo.open(QIODevice::ReadWrite));
            if (damage.garble) {
                // The identifier stays, everything after it is noise.
                ifo.seek(12);
                QByteArray noise(ifo.size() - 12, '\0');
                for (qsizetype k = 0; k < noise.size(); ++k) noise[k] = char((k * 151 + 7) % 256);
                ifo.write(noise);
            } else {
                ifo.resize(100);
            }
        }
        Form39->hide();
        openFromFolder(disc);
        const QString said = QStringLiteral("The DVD at %1 cannot be read.").arg(disc);
        EXPECT_TRUE(waitFor([&] { return Form39->lines().contains(said); }))
            << Form39->lines().join('|').toStdString();
        EXPECT_TRUE(waitFor([&] { return transport().player() == nullptr; }));
        EXPECT_TRUE(form->isEnabled());
        EXPECT_FALSE(form->dvdArea().navigateButton()->isVisible());
    }
    EXPECT_TRUE(renderFailures.isEmpty());
}

TEST_F(DvdCommandsTest, OpenBdOnAFolderWithoutAnIndexDoesNothingAndPlaybackGoesOn) {
    const QString tone = file(QStringLiteral("b.wav"));
    ASSERT_TRUE(kvltest::makeTone(tone, 5.0));
    ASSERT_TRUE(transport().start(tone, false));
    // No BDMV; then a BDMV folder without its index.
    QDir().mkpath(file(QStringLiteral("nobd")));
    QDir().mkpath(file(QStringLiteral("halfbd/BDMV")));
    for (const QString& folder : {file(QStringLiteral("nobd")), file(QStringLiteral("halfbd"))}) {
        answers = {folder};
        form->dvdArea().FromFolder1Click();
        EXPECT_EQ(transport().currentFile(), tone);
        EXPECT_TRUE(transport().isPlaying());
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Form39->isVisible());
}

// On a real X11 window the sink takes the pointer over the picture and reports it in the video's
// pixels: a click on the button's place activates it.
// The area on a context and a registry of its own, without the main window: its items run its
// commands, the window is given back enabled, and "Navigate" follows the disc.
TEST(DvdAreaOnItsOwn, FromFolderOpensTheDiscAndNavigateFollowsIt) {
    if (!kvltest::dvdDiscs().made) GTEST_SKIP() << "ffmpeg, spumux or dvdauthor is missing";
    QDir(kvl::dataFolder()).removeRecursively();
    QDir().mkpath(kvl::dataFolder());
    kvl::VideoPipeline::setSinkOverrides(QStringLiteral("fakesink sync=true"),
                                         QStringLiteral("fakesink sync=true"));
    kvl::PlayerContext ctx;
    QWidget window;
    kvl::menus::Commands commands;
    for (const char* name : {"ToolButton2", "FromDriver1", "FromFolder2", "RootMenu1", "itleMenu1",
                             "SubtitleMenu1", "AudioMenu1", "AngleMenu1", "ChapterMenu1", "Resume1",
                             "FromFolder1", "FromFile1", "FromDrive2", "FromFolder3"}) {
        auto* item = new QAction(&window);
        item->setObjectName(QLatin1String(name));
        commands.add(item);
    }
    QAction* navigate = commands.item(QStringLiteral("ToolButton2"));
    navigate->setVisible(false);
    kvl::FileDialog folders{kvl::FileDialog::Folder};
    kvl::shell::DvdArea area(ctx, window, commands, folders, [] { return nullptr; });
    EXPECT_EQ(area.navigateButton(), navigate);
    QStringList filters;
    kvl::setFileDialogHandler([&filters](kvl::FileDialog& dialog) {
        filters << dialog.Filter;
        dialog.FileName = kvltest::dvdDiscs().disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
        return true;
    });

    ASSERT_TRUE(commands.run(QStringLiteral("FromFolder3")));
    EXPECT_EQ(filters, QStringList{QStringLiteral("DVD File|*.ifo")});
    Playercore* p = ctx.transport().player();
    ASSERT_TRUE(p && p->DvdControl);
    EXPECT_EQ(p->DvdControl->location(), kvltest::dvdDiscs().disc);
    EXPECT_TRUE(window.isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigate->isVisible(); }, 15000));

    ctx.transport().stop();
    EXPECT_FALSE(navigate->isVisible());
    kvl::setFileDialogHandler(nullptr);
    kvl::VideoPipeline::setSinkOverrides({}, {});
}

TEST(OnX11, AClickOnADvdMenuButtonInTheRealWindowActivatesIt) {
    kvl::PlayerContext ctx;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    if (!kvltest::haveProgram(QStringLiteral("xdotool"))) GTEST_SKIP() << "needs xdotool";
    if (!kvltest::dvdDiscs().made) GTEST_SKIP() << "cannot author a DVD here";
    const QString disc = kvltest::dvdDiscs().disc;
    QDir(kvl::dataFolder()).removeRecursively();
    ctx.options().resetAll();
    kvl::VideoPipeline::setSinkOverrides({}, QStringLiteral("fakesink sync=true"));
    TForm1 form(ctx);
    form.setGeometry(40, 40, 900, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.transport().start(disc, true));
    const auto dvd = [&] { return form.transport().player(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return dvd() && dvd()->GetPosition() > 0; }, 15000));
    form.dvdArea().RootMenu1Click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dvd()->HasButtons() && !dvd()->DvdControl->inTitle(); }, 15000));
    QWidget* surface = form.video().videoPlacement().surface();
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface && surface->isVisible(); }, 5000));
    QTest::qWait(500);
    const QPoint target =
        surface->mapToGlobal(QPoint(surface->width() * 200 / 720, surface->height() * 150 / 576));
    const QStringList move = {"mousemove", QString::number(target.x()),
                              QString::number(target.y())};
    ASSERT_EQ(kvltest::run(QStringLiteral("xdotool"), move), 0);
    QTest::qWait(200);
    ASSERT_EQ(kvltest::run(QStringLiteral("xdotool"), {"click", "1"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dvd()->DvdControl->inTitle(); }, 10000));
    form.menus().playback().Stop3Click();
    kvl::VideoPipeline::setSinkOverrides({}, {});
}

}  // namespace
