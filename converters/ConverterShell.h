#pragma once
// Opening a folder or a document with the desktop's default program. Showing a file in the file
// manager goes through the shell layer (platform/shell/FileManager.h).
#include <QString>

namespace kvl::converter {

void openWithDesktop(const QString& path);

}  // namespace kvl::converter
