// "Minimize to tray at startup" with a real system tray on X11 (run under Xvfb with
// QT_QPA_PLATFORM=xcb and Debian's trayer as the tray; skipped elsewhere): the main window stays
// hidden and the tray icon shows. Without a tray the window shows (StartupSettingsTest).
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/OptionsFile.h"
#include "player/core/PlayerContext.h"
#include "player/settings/Settings.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/StartupSettings.h"
#include "player/shell/TrayArea.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(OnX11, ToTrayAtStartKeepsTheWindowInARealTray) {
    kvl::PlayerContext ctx;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    if (!kvltest::haveProgram(QStringLiteral("trayer"))) GTEST_SKIP() << "needs trayer";
    QProcess tray;
    tray.start(QStringLiteral("trayer"), {});
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 20000));

    QDir(kvl::dataFolder()).removeRecursively();
    ctx.options().resetAll();
    kvltest::writeFile(kvl::OptionsFile::defaultPath(),
                       "[Tray]\nToTray=1\n[Interface]\nSpscreen=0\n");
    kvl::setMessageBoxHandler([](const kvl::MessageBoxCall&) { return kvl::IDOK; });
    {
        TForm1 main(ctx);
        TForm3 settings(ctx);
        kvl::runStartupSteps(ctx, main, settings);
        EXPECT_FALSE(kvl::mainWindowShowsAtStart());
        EXPECT_FALSE(main.isVisible());
        ASSERT_NE(main.tray().TrayIcon1, nullptr);
        EXPECT_TRUE(main.tray().TrayIcon1->isVisible());
        ctx.audioOutput().switchOff();
    }
    kvl::setMessageBoxHandler(nullptr);
    ctx.options().resetAll();
    tray.kill();
    tray.waitForFinished();
}

}  // namespace
