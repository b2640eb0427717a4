/*
 * Switches the screen's idle handling off and on again, through an installed handler or for real.
 * The real path prefers the desktop's bus service and falls back to X11, and it remembers which of
 * the two took the request so that the release goes to the same one.
 */
#include "platform/power/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include "platform/power/X11ScreenSaver.h"

namespace kvl::power {

namespace {

ScreenSaverHandler& handlerSlot() {
    static ScreenSaverHandler handler;
    return handler;
}

void inhibitForReal(bool on) {
    // A cookie of 0 stands for no inhibit held. At most one of the two states is set at a time.
    static uint cookie = 0;
    static bool onX11 = false;
    // Checked before the bus is asked: the desktop service may have appeared since, but it holds
    // nothing for us.
    if (!on && onX11) {
        suspendX11ScreenSaver(false);
        onX11 = false;
        return;
    }
    if (on == (cookie != 0 || onX11)) return;
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                         QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"),
                         QDBusConnection::sessionBus());
    if (!saver.isValid()) {
        if (on) onX11 = suspendX11ScreenSaver(true);
        return;
    }
    if (on) {
        const QDBusReply<uint> reply =
            saver.call(QStringLiteral("Inhibit"), QStringLiteral("KelvoMediaPlayer"),
                       QStringLiteral("Playback"));
        // After a failed call the cookie stays 0, so the next "on" tries again.
        if (reply.isValid()) cookie = reply.value();
    } else {
        saver.call(QStringLiteral("UnInhibit"), cookie);
        cookie = 0;
    }
}

}  // namespace

void keepScreenAwake(bool on) {
    if (handlerSlot()) {
        handlerSlot()(on);
        return;
    }
    inhibitForReal(on);
}

ScreenSaverHandler setScreenSaverHandler(ScreenSaverHandler handler) {
    ScreenSaverHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

}  // namespace kvl::power
