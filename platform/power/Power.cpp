#include "platform/power/Power.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace kvl::power {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
// logind resolves this path to the session of the calling process.
const QString kOwnSessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

Handler& handlerSlot() {
    static Handler handler;
    return handler;
}

// "yes" and "challenge" (the user may be asked to authorise) let the action go ahead.
bool allowed(QDBusInterface& manager, const QString& query) {
    const QDBusReply<QString> reply = manager.call(query);
    return reply.isValid() &&
           (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge"));
}

bool callManager(const QString& query, const QString& method) {
    QDBusInterface manager(kService, kManagerPath, kManager, QDBusConnection::systemBus());
    if (!manager.isValid() || !allowed(manager, query)) return false;
    // interactive = true: polkit may ask the user instead of refusing outright.
    const QDBusMessage reply = manager.call(method, true);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool callSession(const QString& method) {
    QDBusInterface session(kService, kOwnSessionPath, kSession, QDBusConnection::systemBus());
    if (!session.isValid()) return false;
    return session.call(method).type() == QDBusMessage::ReplyMessage;
}

bool performForReal(Action action) {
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
    }
    return {};
}

bool perform(Action action) {
    if (handlerSlot()) return handlerSlot()(action);
    return performForReal(action);
}

Handler setPowerHandler(Handler handler) {
    Handler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

}  // namespace kvl::power
