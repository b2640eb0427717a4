/*
 * Builds one clipboard object carrying the same file list in three formats and hands it to the
 * application's clipboard.
 */
#include "platform/shell/FileClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace kvl::shell {

QMimeData* fileListMimeData(const QStringList& paths) {
    if (paths.isEmpty()) return nullptr;
    QList<QUrl> urls;
    QByteArray gnome = "copy";
    for (const QString& path : paths) {
        const QUrl url =
            path.contains(QStringLiteral("://")) ? QUrl(path) : QUrl::fromLocalFile(path);
        urls.append(url);
        gnome += '\n' + url.toEncoded();
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

bool copyFilesToClipboard(const QStringList& paths) {
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()
                                : nullptr;
    QMimeData* data = fileListMimeData(paths);
    if (!clipboard || !data) {
        // Without a clipboard the data still belongs to this function; deleting a null pointer is
        // harmless when the list was empty.
        delete data;
        return false;
    }
    // The clipboard takes ownership, so the data must not be deleted after this.
    clipboard->setMimeData(data);
    return true;
}

}  // namespace kvl::shell
