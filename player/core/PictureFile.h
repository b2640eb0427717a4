#pragma once
// Pictures from outside files: covers beside the music, the logo and the custom tray icon the
// settings name. Only a regular file is read, and only up to a cap (platform/core/RegularFile.h),
// so a FIFO named cover.jpg or a link to /dev/zero shows no picture instead of holding up the
// window. The format is told by the contents, as Qt's image readers tell it.
#include <QImage>
#include <QString>

namespace kvl {

// The picture in the file at path; a null image when there is none that can be read.
QImage readPictureFile(const QString& path);

}  // namespace kvl
