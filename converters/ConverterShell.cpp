#include "converters/ConverterShell.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kvl::converter {

void showFileInFolder(const QString& path) {
    QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"),
                               QStringLiteral("/org/freedesktop/FileManager1"),
                               QStringLiteral("org.freedesktop.FileManager1"),
                               QDBusConnection::sessionBus());
    if (fileManager.isValid()) {
        const QDBusMessage reply =
            fileManager.call(QStringLiteral("ShowItems"),
                             QStringList{QUrl::fromLocalFile(path).toString()}, QString());
        if (reply.type() == QDBusMessage::ReplyMessage) return;
    }
    openWithDesktop(QFileInfo(path).absolutePath());
}

void openWithDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kvl::converter
