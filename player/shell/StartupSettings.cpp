/*
 * Carries out the start-up steps that need the windows to exist, then answers whether the main
 * window should be shown. The audio output is attached before anything can play, the last item is
 * resumed before playback is started, and the general plug-ins come last. The tray decision is
 * kept in a flag shared by the whole file, so mainWindowShowsAtStart gives a settled answer only
 * after runStartupSteps. Plug-in problems are reported by a separate call.
 */
#include "player/shell/StartupSettings.h"

#include <QLayout>
#include <QSystemTrayIcon>

#include "platform/ini/IniFile.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/OptionsFile.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/StartupResume.h"
#include "player/core/Transport.h"
#include "player/core/WinampPlugins.h"
#include "player/settings/Settings.h"
#include "player/shell/AudioOutputBinding.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/VideoArea.h"

namespace kvl {

namespace {

bool gShowAtStart = true;

void hideToTrayAtStart(const Options& options, TForm1& main) {
    gShowAtStart = true;
    if (!options.trayAtStart()) return;
    // Without a tray the window could not be brought back: it shows as usual.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    // The flag is cleared only after the window has been sent to the tray; both early returns
    // leave it true.
    main.video().Hide3Click();
    gShowAtStart = false;
}

// Without a saved record nothing is resumed.
void resumeLastItem(PlayerContext& context) {
    const IniFile ini(OptionsFile::defaultPath());
    if (const auto record = readResumeRecord(ini))
        resumePlayback(context.transport(), context.tabs(), *record);
}

void playAtStart(const Options& options, TForm1& main) {
    if (!options.playAtStart()) return;
    main.menus().playback().Play4Click();
    // The playing item takes its place in the window laid out again; the window keeps its size
    // (and so the size it saves at exit).
    if (QLayout* layout = main.layout()) layout->activate();
    main.video().refitVideo();
}

}  // namespace

void runStartupSteps(PlayerContext& context, TForm1& main, TForm3& settings) {
    attachAudioOutput(context, &settings);
    hideToTrayAtStart(context.options(), main);
    resumeLastItem(context);
    playAtStart(context.options(), main);
    // winId() creates the native window if there is none yet, so the plug-ins get a usable handle
    // even when the main window is still hidden.
    context.winampPlugins().loadGeneralPlugins(WinampPlugins::folders(QStringLiteral("General")),
                                               reinterpret_cast<void*>(main.winId()));
    settings.showGeneralPlugins();
}

bool mainWindowShowsAtStart() {
    return gShowAtStart;
}

// Each problem goes to the log, and also to the message window when there is one; messages may be
// null.
void reportPluginProblems(WinampPlugins& plugins, TForm39* messages) {
    for (const QString& line : plugins.takeProblems()) {
        qWarning("%s", qUtf8Printable(line));
        if (messages) messages->addLine(line);
    }
}

}  // namespace kvl
