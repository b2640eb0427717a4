/*
 * Reads the capped bytes first, then decodes from memory; failure of either step gives a null
 * image.
 */
#include "player/core/PictureFile.h"

#include <QByteArray>

#include "platform/core/RegularFile.h"

namespace kvl {

QImage readPictureFile(const QString& path) {
    QByteArray bytes;
    if (!readRegularFile(path, &bytes, kPictureReadCap)) return {};
    return QImage::fromData(bytes);
}

}  // namespace kvl
