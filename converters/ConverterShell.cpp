/*
 * Hands paths to the desktop and finds the default output folder.
 */
#include "converters/ConverterShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace kvl::converter {

void openWithDesktop(const QString& path) {
    // fromLocalFile escapes characters such as "#" that would otherwise be read as URL syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString defaultOutputFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir().mkpath(folder);
    return folder;
}

}  // namespace kvl::converter
