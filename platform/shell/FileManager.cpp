/*
 * Asks the desktop's file manager over D-Bus to show an item or its properties, and opens the
 * containing folder when that call cannot be made or fails. An installed handler is consulted
 * first and suppresses both the call and the fallback.
 */
#include "platform/shell/FileManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kvl::shell {

namespace {
FileManagerHandler& handler() {
    static FileManagerHandler h;
    return h;
}

bool callFileManager(const char* method, const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return false;
    QDBusMessage m =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QString::fromLatin1(method));
    // The methods take a list of URIs and a startup id; the id is left empty.
    m << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The caller waits up to 5000 ms. A timeout also comes back as an error message, so it leads
    // to the folder fallback.
    return bus.call(m, QDBus::Block, 5000).type() != QDBusMessage::ErrorMessage;
}

void openFolderOf(const QString& path) {
    // absolutePath() drops the last component: "/music/a.mp3" opens "/music".
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
}  // namespace

void showItemInFolder(const QString& path) {
    if (handler()) return handler()(FileManagerAction::ShowItem, path);
    if (!callFileManager("ShowItems", path)) openFolderOf(path);
}

void showItemProperties(const QString& path) {
    if (handler()) return handler()(FileManagerAction::ShowProperties, path);
    if (!callFileManager("ShowItemProperties", path)) openFolderOf(path);
}

FileManagerHandler setFileManagerHandler(FileManagerHandler h) {
    FileManagerHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

}  // namespace kvl::shell
