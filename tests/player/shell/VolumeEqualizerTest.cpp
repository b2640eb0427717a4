#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include "platform/ini/IniFile.h"
#include "player/playback/VolumePopup.h"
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
    for (int i = 0; i < 5; ++i) form->ToolButton20Click();  // down five steps of 10
    EXPECT_EQ(transport().volumeLevel(), 50);
    EXPECT_EQ(transport().volumeText(), QStringLiteral("50.00%"));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("50.00%"));
    EXPECT_EQ(transport().playerVolume(), -2500);
    EXPECT_NEAR(rms(play(4410)) / full, 0.5, 1e-3);
    // The hint shows the level and goes after its timer.
    ASSERT_NE(form->HintWindow, nullptr);
    EXPECT_EQ(form->HintWindow->text(), QStringLiteral("50.00%"));
    EXPECT_TRUE(form->Timer8->isActive());
    form->Timer8Timer();
    EXPECT_EQ(form->HintWindow, nullptr);
    // Mute starts a new channel silent, and the mute items and button show it.
    form->Mute2->trigger();
    EXPECT_TRUE(form->Mute2->isChecked());
    EXPECT_TRUE(form->Mute1->isChecked());
    EXPECT_EQ(form->ToolButton6->property("ImageIndex").toInt(), 6);
    ASSERT_TRUE(transport().start(path, false));
    EXPECT_EQ(rms(play(4410)), 0.0);
    // Pressing a volume button ends the mute.
    form->VolumeButtonMouseDown(true, false);
    form->VolumeButtonMouseUp();
    EXPECT_FALSE(form->Mute2->isChecked());
    EXPECT_EQ(form->ToolButton6->property("ImageIndex").toInt(), 5);
    EXPECT_GT(rms(play(4410)), 0.0);
}

TEST_F(AudioPathTest, DirectLevelsKeepTheirValueAndRepeatWaitsFiveTicks) {
    transport().setVolumeDirection(false);
    transport().setVolumeLevel(37);
    EXPECT_EQ(transport().volumeLevel(), 37);  // no extra step: a stored level survives a restart
    EXPECT_EQ(form->Label5->text(), QStringLiteral("37.00%"));
    transport().setVolumeLevel(500);
    EXPECT_EQ(transport().volumeLevel(), 100);
    transport().setVolumeLevel(40);
    form->VolumeButtonMouseDown(true, false);
    for (int tick = 0; tick < 5; ++tick) form->Timer3Timer();
    EXPECT_EQ(transport().volumeLevel(), 40);
    form->Timer3Timer();
    form->Timer3Timer();
    EXPECT_EQ(transport().volumeLevel(), 42);
    form->VolumeButtonMouseUp();
    EXPECT_FALSE(form->Timer3->isActive());
    EXPECT_EQ(form->volumeRepeatTicks, 0);
    // With "Show Volume" checked no hint is shown.
    form->ShowVolume1->setChecked(true);
    form->ToolButton21Click();
    EXPECT_FALSE(form->HintWindow->isVisible());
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
    EXPECT_TRUE(form->Label5->isVisible());
    EXPECT_EQ(form->Label5->text(), QStringLiteral("37.00%"));
    form->ShowVolume1->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(form->Label5->isVisible());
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
