#pragma once
// Names that a playlist cannot keep. They are refused where a file is added, with a line for the
// general message window that shows the name as far as it can be shown, rather than kept as an
// entry that names no file:
//  - a line break: the own playlist file and the autosave store keep one field a line, so the
//    entry would come back after a restart under another name (the break written as a blank);
//  - a name the file system holds in bytes that are no UTF-8: no text names that file again.
//    Where the bytes are at hand (a folder listing, a hand-over) they show as \xHH; a name that
//    arrives as text (a drop, a dialog) shows U+FFFD in their place and names no file.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kvl {

// The line that refuses path, or nothing when a playlist can keep it. A path with U+FFFD is
// refused only when it names no file (a real name may hold that character).
std::optional<QString> entryNameRefusal(const QString& path);
// The line that refuses a name given in bytes that are no UTF-8 (isTextFileName() is false).
QString notTextNameRefusal(const QByteArray& nativePath);

}  // namespace kvl
