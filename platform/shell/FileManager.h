#pragma once
// Showing files in the desktop's file manager, through org.freedesktop.FileManager1 on the session
// bus (ShowItems, ShowItemProperties). Without that service the file's folder is opened with the
// desktop's default handler. A test can put a recorder in place of the real calls.
#include <QString>
#include <functional>

namespace kvl::shell {

enum class FileManagerAction { ShowItem, ShowProperties, OpenFolder };
using FileManagerHandler = std::function<void(FileManagerAction, const QString& path)>;

void showItemInFolder(const QString& path);
void showItemProperties(const QString& path);
// Replaces the real calls (nullptr restores them); returns the previous handler.
FileManagerHandler setFileManagerHandler(FileManagerHandler handler);

}  // namespace kvl::shell
