/*
 * Drives the audio output setup three ways: through a stored choice taken up with the settings
 * window, through a real PulseAudio null sink, and with a device that cannot be opened. Stored
 * settings go into options.ini before the window is made. The services of TForm3 and the capture
 * device are state shared beyond one test, so a test that runs to its end puts back what it
 * replaced. The capture device has to be out of the way when the engine is meant to reach a sound
 * server.
 */
#include <pulse/simple.h>

#include <QCheckBox>
#include <QComboBox>

#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "player/settings/Settings.h"
#include "player/shell/AudioOutputBinding.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "tests/player/shell/AudioPathFixture.h"
#include "tests/support/PulseServer.h"

using namespace audiotest;

namespace {

TEST_F(AudioPathTest, SettingsWindowSwitchesTheEngineAndFillsTheDeviceList) {
    ctx.audioOutput().switchOff();
    {
        kvl::IniFile ini(kvl::dataFile(QStringLiteral("options.ini")));
        ini.writeBool(QStringLiteral("Audio"), QStringLiteral("UseBASS"), true);
        ini.writeInteger(QStringLiteral("DefaultRenderer"), QStringLiteral("AudioDevice"),
                         7);  // past the end
    }
    // A copy, not a reference: services() returns the live object that the next statement changes.
    const TForm3::Services saved = TForm3::services();
    TForm3::services().audioRenderers = [] {
        return QStringList{QStringLiteral("Default DirectSound Device")};
    };
    {
        TForm3 settingsWindow(ctx);
        kvl::AudioOutputSetup& setup = ctx.audioOutput();
        kvl::attachAudioOutput(ctx, &settingsWindow);
        settingsWindow.makePages();  // the device list reaches the page made after it
        EXPECT_TRUE(setup.running());
        EXPECT_TRUE(setup.UseDirectSound);
        // The stored 7 names no entry, so the box has no selection and the option becomes -1,
        // while the engine still runs, on its DirectSound side.
        EXPECT_EQ(settingsWindow.ComboBox12->currentIndex(), -1);
        EXPECT_EQ(ctx.options().outputDevice(), -1);
        ASSERT_GE(settingsWindow.ComboBox12->count(), 3);
        // This is the setup's own wording; the stubbed service says "Default DirectSound Device",
        // so its list has been replaced.
        EXPECT_EQ(settingsWindow.ComboBox12->itemText(0),
                  QStringLiteral("DirectSound: Default Device"));
        settingsWindow.UseBASS->setChecked(false);
        EXPECT_FALSE(ctx.options().useEngine());
        EXPECT_FALSE(setup.running());
        EXPECT_EQ(kvl::audio::GetDevice(), -1);
        // The window is a local that ends with this block; the global must not go on pointing at
        // it.
        Form3 = nullptr;
    }
    TForm3::services() = saved;
}

TEST_F(AudioPathTest, PrivateServerSinkIsListedAndCarriesAStartedFile) {
    ctx.audioOutput().switchOff();
    kvl::audio::installCaptureDevice(false);
    capture = nullptr;
    {
        kvltest::PulseServer server;
        if (!server.running()) GTEST_SKIP() << "pulseaudio could not be started";
        kvl::AudioOutputSetup& output = ctx.audioOutput();
        const QStringList entries = output.buildDeviceList();
        // The sink heads both of its blocks after their default entries; the exclusive block lists
        // ALSA hw: devices only.
        const int sink = entries.indexOf(QStringLiteral("DirectSound: Null Output"));
        EXPECT_EQ(sink, 1);
        // The second block's default sits at DirectSoundDeviceCount and the sink one further. With
        // a default and one sink in both blocks the counts are 2 and 2: sinks at 1 and 3, the
        // exclusive block from 4.
        EXPECT_EQ(entries.indexOf(QStringLiteral("WASAPI: Null Output")),
                  output.DirectSoundDeviceCount + 1);
        EXPECT_EQ(entries[output.DirectSoundDeviceCount + output.WasapiDeviceCount],
                  QStringLiteral("WASAPI Exclusive: Default Device"));
        for (const QString& role :
             {QStringLiteral("DirectSound: Null Output"), QStringLiteral("WASAPI: Null Output")}) {
            SCOPED_TRACE(role.toStdString());
            ASSERT_TRUE(output.changeDevice(entries.indexOf(role)));
            const QString path = file(QStringLiteral("t.flac"));
            ASSERT_TRUE(kvltest::makeTone(path, 3.0, 1000));
            ASSERT_TRUE(transport().start(path, false));
            pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
            int error = 0;
            pa_simple* monitor = pa_simple_new(nullptr, "test", PA_STREAM_RECORD, "null.monitor",
                                               "monitor", &spec, nullptr, nullptr, &error);
            ASSERT_NE(monitor, nullptr);
            // The read below blocks until 44100 floats have come: 22050 stereo frames, half a
            // second at 44100 Hz, well inside the 3-second tone.
            std::vector<float> heard(44100);
            pa_simple_read(monitor, heard.data(), heard.size() * sizeof(float), &error);
            pa_simple_free(monitor);
            EXPECT_GT(rms(heard), 0.02);
            form->menus().playback().Stop3Click();
        }
        // The output lets go of the server before the server itself ends with this block.
        output.switchOff();
    }
    capture = kvl::audio::installCaptureDevice(true);
}

TEST_F(AudioPathTest, FailedInitialisationLeavesTheEngineOffWithAMessageBox) {
    ctx.audioOutput().switchOff();
    kvl::audio::installCaptureDevice(false);
    capture = nullptr;
    // No sound server runs in this process: the default device cannot be opened.
    if (kvl::audio::Init(-1, 44100, 0)) {
        kvl::audio::Free();
        GTEST_SKIP() << "a sound server answers";
    }
    {
        kvl::IniFile ini(kvl::dataFile(QStringLiteral("options.ini")));
        ini.writeBool(QStringLiteral("Audio"), QStringLiteral("UseBASS"), true);
        // Entry 0 is the default device, so the failure below comes from opening it and not from a
        // bad index.
        ini.writeInteger(QStringLiteral("DefaultRenderer"), QStringLiteral("AudioDevice"), 0);
    }
    const TForm3::Services saved = TForm3::services();
    TForm3::services().audioRenderers = [] {
        return QStringList{QStringLiteral("Default DirectSound Device")};
    };
    {
        TForm3 settingsWindow(ctx);
        kvl::AudioOutputSetup& setup = ctx.audioOutput();
        kvl::attachAudioOutput(ctx, &settingsWindow);
        EXPECT_FALSE(setup.running());
        // The stored true is overruled: a failed start also turns the option off.
        EXPECT_FALSE(ctx.options().useEngine());
        EXPECT_EQ(kvl::audio::GetDevice(), -1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Can't initialize device"));
        EXPECT_EQ(boxes[0].caption, QString::number(kvl::audio::ERROR_DEVICE));
        EXPECT_EQ(boxes[0].flags, unsigned(kvl::MB_ICONERROR));
        Form3 = nullptr;
    }
    TForm3::services() = saved;
    capture = kvl::audio::installCaptureDevice(true);
}

}  // namespace
