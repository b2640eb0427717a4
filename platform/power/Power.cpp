/*
 * Carries out a power or session action, or hands it to an installed handler instead. perform
 * looks at the handler slot first; without a handler, performForReal sends the monitor action to
 * the X server and the others to logind over the system bus. Suspend-like and shutdown requests go
 * through callManager, which asks for permission first, while session requests go through
 * callSession without a query. Each path boils down to one bool, and no error text is passed on.
 */
#include "platform/power/Power.h"

#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <cstdlib>

namespace kvl::power {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
// logind resolves this path to the session of the calling process.
const QString kOwnSessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

// One slot for the whole process, shared by perform and setPowerHandler; an empty function means
// the real calls are used.
Handler& handlerSlot() {
    static Handler handler;
    return handler;
}

// "yes" and "challenge" (the user may be asked to authorise) let the action go ahead.
bool allowed(QDBusInterface& manager, const QString& query) {
    const QDBusReply<QString> reply = manager.call(query);
    // An error reply, for instance from a logind that lacks the query, is not valid and counts as
    // a refusal.
    return reply.isValid() &&
           (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge"));
}

bool callManager(const QString& query, const QString& method) {
    QDBusInterface manager(kService, kManagerPath, kManager, QDBusConnection::systemBus());
    if (!manager.isValid() || !allowed(manager, query)) return false;
    // interactive = true: polkit may ask the user instead of refusing outright.
    const QDBusMessage reply = manager.call(method, true);
    // True means that logind answered the call without an error, not that the machine has already
    // gone down.
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool callSession(const QString& method) {
    QDBusInterface session(kService, kOwnSessionPath, kSession, QDBusConnection::systemBus());
    if (!session.isValid()) return false;
    // The methods used here take no arguments. The call waits for the reply, and an error message
    // as the reply gives false.
    return session.call(method).type() == QDBusMessage::ReplyMessage;
}

bool monitorOff() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, so it has to be released on this path
        // too.
        xcb_disconnect(connection);
        return false;
    }
    bool done = false;
    // A null reply, as when the server lacks the extension, is treated like a display that is not
    // capable.
    xcb_dpms_capable_reply_t* capable =
        xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr);
    if (capable && capable->capable) {
        // The checked request is followed by a wait for the server's verdict, so the server has
        // handled it before the connection closes below. A null error means success; an error
        // object belongs to the caller and is freed here.
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_dpms_force_level_checked(connection, XCB_DPMS_DPMS_MODE_OFF));
        done = error == nullptr;
        free(error);
    }
    free(capable);
    xcb_disconnect(connection);
    return done;
}

bool performForReal(Action action) {
    // Comes before the bus check because it needs only an X display and must work without a system
    // bus.
    if (action == Action::MonitorOff) return monitorOff();
    if (!QDBusConnection::systemBus().isConnected()) return false;
    switch (action) {
        case Action::LogOff:
            return callSession(QStringLiteral("Terminate"));
        case Action::Lock:
            return callSession(QStringLiteral("Lock"));
        case Action::Hibernate:
            return callManager(QStringLiteral("CanHibernate"), QStringLiteral("Hibernate"));
        case Action::Shutdown:
            return callManager(QStringLiteral("CanPowerOff"), QStringLiteral("PowerOff"));
        // Already handled above; the case is listed so that the switch names every action.
        case Action::MonitorOff:
            break;
    }
    return false;
}

}  // namespace

QString actionName(Action action) {
    switch (action) {
        case Action::LogOff:
            return QStringLiteral("LogOff");
        case Action::Lock:
            return QStringLiteral("Lock");
        case Action::Hibernate:
            return QStringLiteral("Hibernate");
        case Action::Shutdown:
            return QStringLiteral("Shutdown");
        case Action::MonitorOff:
            return QStringLiteral("MonitorOff");
    }
    // Reached only by a value outside the enumeration, which gets a null string.
    return {};
}

bool perform(Action action) {
    if (handlerSlot()) return handlerSlot()(action);
    return performForReal(action);
}

Handler setPowerHandler(Handler handler) {
    // The slot is assigned right after the move, since a moved-from function has no specified
    // content. The caller can pass the returned handler back later to restore the earlier state.
    Handler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

}  // namespace kvl::power
