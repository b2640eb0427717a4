#include "converters/ConverterShell.h"

#include <QDesktopServices>
#include <QUrl>

namespace kvl::converter {

void openWithDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kvl::converter
