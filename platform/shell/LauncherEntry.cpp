/*
 * Builds the launcher's Update signal with the playing progress, or with the progress hidden, and
 * sends it on the session bus. The message builders need no bus; only setLauncherProgress does.
 */
#include "platform/shell/LauncherEntry.h"

#include <QDBusConnection>
#include <QVariantMap>

namespace kvl::shell {

namespace {

const QString kAppUri = QStringLiteral("application://kelvomediaplayer.desktop");

QDBusMessage updateMessage(const QVariantMap& properties) {
    QDBusMessage message = QDBusMessage::createSignal(
        QStringLiteral("/com/kelvomediaplayer/LauncherEntry"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    message << kAppUri << properties;
    return message;
}

}  // namespace

QDBusMessage launcherProgressMessage(qint64 position, qint64 duration) {
    // An unknown length hides the bar and also keeps the division below from dividing by zero.
    if (duration <= 0) return launcherProgressHiddenMessage();
    // 30 out of 120 gives 0.25; a position before the start or past the end is held at 0.0 or 1.0.
    const double progress = qBound(0.0, double(position) / double(duration), 1.0);
    return updateMessage(
        {{QStringLiteral("progress"), progress}, {QStringLiteral("progress-visible"), true}});
}

QDBusMessage launcherProgressHiddenMessage() {
    return updateMessage({{QStringLiteral("progress-visible"), false}});
}

void setLauncherProgress(qint64 position, qint64 duration) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // A signal has no reply, so the caller does not wait for any listener.
    bus.send(launcherProgressMessage(position, duration));
}

}  // namespace kvl::shell
