#pragma once
// Opening a folder or a document with the desktop's default program, and the desktop folder the
// converters save to at start. Showing a file in the file manager goes through the shell layer
// (platform/shell/FileManager.h).
#include <QString>

namespace kvl::converter {

void openWithDesktop(const QString& path);
// The user's desktop folder of the XDG user folders (XDG_DESKTOP_DIR in user-dirs.dirs, else
// ~/Desktop), made when it is missing, as the desktop's own shell would.
QString defaultOutputFolder();

}  // namespace kvl::converter
