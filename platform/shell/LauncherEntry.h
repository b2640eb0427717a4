#pragma once
// Playing progress on the desktop's launcher or task bar: the com.canonical.Unity.LauncherEntry
// "Update" signal on the session bus, which docks and task bars that show progress listen to
// (KDE Plasma, Dash to Dock, Plank...). Without a session bus nothing is sent; a desktop without a
// listener simply ignores the signal.
#include <QDBusMessage>
#include <QtGlobal>

namespace kvl::shell {

// The signal that shows position out of duration (progress 0..1); hidden when duration is 0.
QDBusMessage launcherProgressMessage(qint64 position, qint64 duration);
// The signal that hides the progress.
QDBusMessage launcherProgressHiddenMessage();
// Sends the progress (or hides it when duration is 0) on the session bus.
void setLauncherProgress(qint64 position, qint64 duration);

}  // namespace kvl::shell
