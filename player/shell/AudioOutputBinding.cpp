/*
 * Ties the settings window's signals to the audio output and the effect modules, and the output's
 * reports back to the window. The connections are made first; then the stored options are applied
 * once, so the start-up runs with the reporting in place. The effect modules have one switch, used
 * by the check box, at start-up and on exit.
 */
#include "player/shell/AudioOutputBinding.h"

#include "platform/dialogs/MessageBox.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"
#include "player/core/WinampPlugins.h"
#include "player/settings/Settings.h"

namespace kvl {

// The handlers hold references to the setup, the options and the context, so all three must stay
// alive while the form can still signal.
void attachAudioOutput(PlayerContext& context, TForm3* form) {
    AudioOutputSetup& setup = context.audioOutput();
    const Options& options = context.options();
    QObject::connect(form, &TForm3::audioOutputChanged, &setup, [&setup](bool on) {
        if (on) {
            setup.switchOnStored();
        } else {
            setup.switchOff();
        }
    });
    QObject::connect(form, &TForm3::bufferLengthChanged, &setup, [&setup, &options](int ms) {
        // The option is read at each change: while the engine is not in use a new length is not
        // passed on.
        if (options.useEngine()) setup.setBufferLength(ms);
    });
    QObject::connect(form, &TForm3::exitStarted, &setup, &AudioOutputSetup::switchOff);
    QObject::connect(form, &TForm3::outputDeviceChosen, &setup,
                     [&setup](int index) { setup.changeDevice(index); });
    QObject::connect(&setup, &AudioOutputSetup::deviceListBuilt, form, &TForm3::setOutputDevices);
    QObject::connect(&setup, &AudioOutputSetup::initialisationFailed, form, [](int code) {
        showMessageBox(nullptr, QStringLiteral("Can't initialize device"), QString::number(code),
                       MB_ICONERROR);
    });
    QObject::connect(form, &TForm3::dspChanged, &setup,
                     [&context](bool on) { switchDsp(context, on); });
    // The effect modules stop when the player ends, before the general-purpose plug-ins quit.
    QObject::connect(form, &TForm3::exitStarted, &setup, [&context] { switchDsp(context, false); });
    // Comes after the connections, so that a device list or a failure signalled while switching on
    // reaches the form.
    if (options.useEngine()) {
        setup.switchOnStored();
        setup.setBufferLength(options.bufferLength());
    }
    if (options.dsp()) switchDsp(context, true);
}

void switchDsp(PlayerContext& context, bool on) {
    Transport& transport = context.transport();
    if (on) {
        context.winampPlugins().startDsp();
        // Told only after the modules have started, the mirror image of the order used for
        // switching off.
        transport.dspModulesChanged();
    } else {
        // The channel lets go of the modules before they stop.
        transport.detachDspModules();
        context.winampPlugins().stopDsp();
    }
}

}  // namespace kvl
