#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "player/playback/VolumePopup.h"
#include "player/shell/VolumeArea.h"
#include "tests/player/shell/AudioPathFixture.h"

using namespace audiotest;
namespace audio = kvl::audio;

namespace {

TEST_F(AudioPathTest, VolumeStepsApplyToThePlayingChannel) {
    const QString path = file(QStringLiteral("v.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 1000));
    transport().setVolumeLevel(100);
    ASSERT_TRUE(transport().start(path, false));
    const double full = rms(play(4410));
    ctx.options().setVolumeStep(10);
    for (int i = 0; i < 5; ++i) form->volume().ToolButton20Click();  // down five steps of 10
    EXPECT_EQ(transport().volumeLevel(), 50);
    EXPECT_EQ(transport().volumeText(), QStringLiteral("50.00%"));
    EXPECT_EQ(form->volume().Label5->text(), QStringLiteral("50.00%"));
    EXPECT_EQ(transport().playerVolume(), -2500);
    EXPECT_NEAR(rms(play(4410)) / full, 0.5, 1e-3);
    // The hint shows the level and goes after its timer.
    ASSERT_NE(form->volume().HintWindow, nullptr);
    EXPECT_EQ(form->volume().HintWindow->text(), QStringLiteral("50.00%"));
    EXPECT_TRUE(form->volume().Timer8->isActive());
    form->volume().Timer8Timer();
    EXPECT_EQ(form->volume().HintWindow, nullptr);
    // Mute starts a new channel silent, and the mute items and button show it.
    form->Mute2->trigger();
    EXPECT_TRUE(form->Mute2->isChecked());
    EXPECT_TRUE(form->Mute1->isChecked());
    EXPECT_EQ(form->ToolButton6->property("ImageIndex").toInt(), 6);
    ASSERT_TRUE(transport().start(path, false));
    EXPECT_EQ(rms(play(4410)), 0.0);
    // Pressing a volume button ends the mute.
    form->volume().VolumeButtonMouseDown(true, false);
    form->volume().VolumeButtonMouseUp();
    EXPECT_FALSE(form->Mute2->isChecked());
    EXPECT_EQ(form->ToolButton6->property("ImageIndex").toInt(), 5);
    EXPECT_GT(rms(play(4410)), 0.0);
}

TEST_F(AudioPathTest, DirectLevelsKeepTheirValueAndRepeatWaitsFiveTicks) {
    transport().setVolumeDirection(false);
    transport().setVolumeLevel(37);
    EXPECT_EQ(transport().volumeLevel(), 37);  // no extra step: a stored level survives a restart
    EXPECT_EQ(form->volume().Label5->text(), QStringLiteral("37.00%"));
    transport().setVolumeLevel(500);
    EXPECT_EQ(transport().volumeLevel(), 100);
    transport().setVolumeLevel(40);
    form->volume().VolumeButtonMouseDown(true, false);
    for (int tick = 0; tick < 5; ++tick) form->volume().Timer3Timer();
    EXPECT_EQ(transport().volumeLevel(), 40);
    form->volume().Timer3Timer();
    form->volume().Timer3Timer();
    EXPECT_EQ(transport().volumeLevel(), 42);
    form->volume().VolumeButtonMouseUp();
    EXPECT_FALSE(form->volume().Timer3->isActive());
    EXPECT_EQ(form->volume().volumeRepeatTicks, 0);
    // With "Show Volume" checked no hint is shown.
    form->ShowVolume1->setChecked(true);
    form->volume().ToolButton21Click();
    EXPECT_FALSE(form->volume().HintWindow->isVisible());
}

TEST_F(AudioPathTest, AStoredLevelShowsOnTheControlToolbarAtStart) {
    form.reset();  // it writes its keys at exit
    {
        kvl::IniFile ini(kvl::dataFile(QStringLiteral("options.ini")));
        ini.writeBool(QStringLiteral("View"), QStringLiteral("Volume"), true);  // "Show Volume"
    }
    ctx.options().setVolume(37);  // as the store read it from [Positions] Volume
    form = std::make_unique<TForm1>(ctx);
    form->show();
    QApplication::processEvents();  // the toolbar lays its widgets out from the event loop
    EXPECT_TRUE(form->volume().Label5->isVisible());
    EXPECT_EQ(form->volume().Label5->text(), QStringLiteral("37.00%"));
    form->ShowVolume1->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(form->volume().Label5->isVisible());
}

TEST_F(AudioPathTest, PopupSliderSetsTheLevelItShows) {
    TForm20 popup(ctx);
    transport().setVolumeLevel(30);
    popup.FormShow();
    EXPECT_EQ(popup.TrackBar1->maximum(), 100);
    EXPECT_EQ(popup.TrackBar1->value(), 70);
    form->Mute2->trigger();
    ASSERT_TRUE(form->Mute2->isChecked());
    popup.FormActivate();
    popup.TrackBar1->setValue(25);
    EXPECT_EQ(transport().volumeLevel(), 75);
    EXPECT_FALSE(form->Mute2->isChecked());
}

// The popup's openers: a click on the volume label, the tray menu's "Volume" and the tray click.
// The tray's opening puts it at the cursor above the bottom of the work area, and its frame never
// passes the work area's edges, even with the cursor at the screen's corner.
TEST_F(AudioPathTest, VolumePopupOpensFromTheLabelAndTheTrayInsideTheWorkArea) {
    Form20 = new TForm20(ctx);
    form->show();
    QApplication::processEvents();
    QTest::mouseClick(form->volume().Label5, Qt::LeftButton);
    EXPECT_TRUE(Form20->isVisible());
    Form20->hide();
    QScreen* screen = form->screen();
    ASSERT_NE(screen, nullptr);
    const QRect work = screen->availableGeometry();
    for (const QPoint cursor : {work.center(), work.bottomRight(), work.topLeft()}) {
        QCursor::setPos(cursor);
        form->volume().TrayVolClick();
        EXPECT_TRUE(Form20->isVisible());
        EXPECT_TRUE(work.contains(Form20->frameGeometry())) << cursor.x() << "," << cursor.y();
        EXPECT_EQ(Form20->frameGeometry().bottom(), work.bottom());
        Form20->hide();
        form->volume().toggleTrayPopup();
        EXPECT_TRUE(work.contains(Form20->frameGeometry())) << cursor.x() << "," << cursor.y();
        form->volume().toggleTrayPopup();
        EXPECT_FALSE(Form20->isVisible());
    }
    delete Form20;
    Form20 = nullptr;
}

TEST_F(AudioPathTest, EqualizerBandLiftsThePlayingChannelAndOffRemovesIt) {
    const QString path = file(QStringLiteral("e.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 1000));
    ASSERT_TRUE(transport().start(path, false));
    play(8820);
    const double flat = rms(play(8820));
    Form11->CheckBox1->setChecked(true);
    Form11->CheckBox1Click();
    EXPECT_TRUE(Form11->Bands[7]->isEnabled());
    Form11->Bands[7]->setValue(-150);  // Eq8, 1 kHz, +15 dB
    audio::ParamEq params;
    ASSERT_TRUE(audio::FXGetParameters(transport().equalizerFx(7), &params));
    EXPECT_FLOAT_EQ(params.fCenter, 1000.0f);
    EXPECT_FLOAT_EQ(params.fGain, 15.0f);
    const quint32 band8 = transport().equalizerFx(7);
    play(8820);
    EXPECT_NEAR(decibels(rms(play(8820)) / flat), 15.0, 1.5);
    Form11->CheckBox1->setChecked(false);
    Form11->CheckBox1Click();
    EXPECT_FALSE(Form11->Bands[7]->isEnabled());
    EXPECT_FALSE(audio::FXGetParameters(band8, &params));
    play(8820);
    EXPECT_NEAR(rms(play(8820)) / flat, 1.0, 1e-3);
    // A new stream with "On" checked gets the bands from the sliders.
    Form11->CheckBox1->setChecked(true);
    Form11->CheckBox1Click();
    ASSERT_TRUE(transport().start(path, false));
    ASSERT_TRUE(audio::FXGetParameters(transport().equalizerFx(7), &params));
    EXPECT_FLOAT_EQ(params.fGain, 15.0f);
    ASSERT_TRUE(audio::FXGetParameters(transport().equalizerFx(17), &params));
    EXPECT_FLOAT_EQ(params.fCenter, 16000.0f);
}

// "On" ticked without a click (through the accessibility interface's toggle, as assistive tools
// reach it, or by the program) enables the band sliders and the bands, as a click does.
TEST_F(AudioPathTest, EqualizerSlidersAndBandsFollowOnHoweverItChanges) {
    const QString path = file(QStringLiteral("t.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 1000));
    ASSERT_TRUE(transport().start(path, false));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Form11->CheckBox1);
    ASSERT_TRUE(box && box->actionInterface());
    const auto bandsEnabled = [] {
        int enabled = 0;
        for (const QSlider* s : Form11->Bands) enabled += s->isEnabled() ? 1 : 0;
        return enabled;
    };
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(Form11->CheckBox1->isChecked());
    EXPECT_EQ(bandsEnabled(), TForm11::kBands);
    EXPECT_NE(transport().equalizerFx(0), 0u);
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_FALSE(Form11->CheckBox1->isChecked());
    EXPECT_EQ(bandsEnabled(), 0);
    EXPECT_EQ(transport().equalizerFx(0), 0u);
    Form11->CheckBox1->setChecked(true);
    EXPECT_EQ(bandsEnabled(), TForm11::kBands);
    EXPECT_NE(transport().equalizerFx(17), 0u);
}

TEST_F(AudioPathTest, BalancePansTheChannelAndResetCentresIt) {
    const QString path = file(QStringLiteral("b.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 1.0, 1000));
    ASSERT_TRUE(transport().start(path, false));
    Form11->TrackBar1->setValue(5000);
    float pan = 0;
    ASSERT_TRUE(audio::ChannelGetAttribute(transport().audioStream(), audio::ATTRIB_PAN, &pan));
    EXPECT_FLOAT_EQ(pan, 0.5f);
    EXPECT_EQ(Form11->TrackBar1->toolTip(), QStringLiteral("5000 db"));
    const std::vector<float> out = play(4410);
    EXPECT_NEAR(rms(out, 0, 2, 0) / rms(out, 0, 2, 1), 0.5, 1e-3);
    Form11->Bands[3]->setValue(40);
    Form11->Button1Click();
    EXPECT_EQ(Form11->TrackBar1->value(), 0);
    EXPECT_EQ(Form11->Bands[3]->value(), 0);
    ASSERT_TRUE(audio::ChannelGetAttribute(transport().audioStream(), audio::ATTRIB_PAN, &pan));
    EXPECT_FLOAT_EQ(pan, 0.0f);
}

TEST_F(AudioPathTest, PresetsRoundTripAndSettingsAreKeptAtExit) {
    for (int b = 0; b < TForm11::kBands; ++b)
        Form11->Bands[static_cast<size_t>(b)]->setValue(b * 10 - 90);
    Form11->TrackBar1->setValue(300);
    const QString preset = file(QStringLiteral("mine.eqz"));
    Form11->chooseSaveFile = [&](QWidget*) { return preset; };
    Form11->chooseOpenFile = [&](QWidget*) { return preset; };
    Form11->Button2Click();
    const kvl::IniFile written(preset);
    EXPECT_EQ(written.readSection(QStringLiteral("Equalizer")).size(), 18);
    EXPECT_EQ(written.readInteger(QStringLiteral("Equalizer"), QStringLiteral("Eq1"), 0), -90);
    Form11->Button1Click();
    Form11->Button3Click();
    for (int b = 0; b < TForm11::kBands; ++b)
        EXPECT_EQ(Form11->Bands[static_cast<size_t>(b)]->value(), b * 10 - 90);
    EXPECT_EQ(Form11->TrackBar1->value(), 0);  // presets hold no balance
    // A cancelled dialog does nothing; a preset without keys gives 0.
    Form11->chooseOpenFile = [](QWidget*) { return QString(); };
    Form11->Button3Click();
    EXPECT_EQ(Form11->Bands[0]->value(), -90);
    // A file far larger than any preset is refused with a message and changes nothing.
    const QString big = file(QStringLiteral("big.eqz"));
    ASSERT_TRUE(kvltest::writeFile(big, "[Equalizer]\r\nEq1=0\r\n;" + QByteArray(1 << 20, 'x')));
    Form11->chooseOpenFile = [&](QWidget*) { return big; };
    QStringList boxes;
    kvl::setMessageBoxHandler([&boxes](const kvl::MessageBoxCall& call) {
        boxes.append(call.text);
        return int(kvl::IDOK);
    });
    Form11->Button3Click();
    kvl::setMessageBoxHandler(nullptr);
    EXPECT_EQ(
        boxes,
        QStringList{
            QStringLiteral("The preset file %1 is larger than 1 MB; it is not loaded.").arg(big)});
    EXPECT_EQ(Form11->Bands[0]->value(), -90);
    // Leaving the program keeps the positions and "On", though the window never hid.
    Form11->CheckBox1->setChecked(true);
    delete Form11;
    Form11 = nullptr;
    const kvl::IniFile options(kvl::dataFile(QStringLiteral("options.ini")));
    EXPECT_EQ(options.readInteger(QStringLiteral("Equalizer"), QStringLiteral("Eq18"), 0), 80);
    EXPECT_TRUE(options.readBool(QStringLiteral("Equalizer"), QStringLiteral("Enabled"), false));
    Form11 = new TForm11(ctx);
    EXPECT_TRUE(Form11->CheckBox1->isChecked());
    EXPECT_TRUE(Form11->Bands[0]->isEnabled());
    EXPECT_EQ(Form11->Bands[17]->value(), 80);
}

}  // namespace
