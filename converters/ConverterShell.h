#pragma once
// The few desktop calls the converters make: showing a file in the file manager and opening a
// folder or a document with the desktop's default program. Showing a file goes through
// org.freedesktop.FileManager1 ShowItems on the session bus; without a file manager there, the
// file's folder is opened instead.
#include <QString>

namespace kvl::converter {

void showFileInFolder(const QString& path);
void openWithDesktop(const QString& path);

}  // namespace kvl::converter
