#pragma once
// Files on the desktop clipboard, as a file manager's Copy puts them there: the list as
// `text/uri-list`, the same list under `x-special/gnome-copied-files` with the word "copy" first
// (what GNOME-family file managers paste from), and the paths as plain text. It stands in for the
// Windows file-drop clipboard format. Local paths become file: URLs; a path that is already a URL
// ("http://...") goes as it is. It needs a running GUI application; the clipboard's owner is the
// application, so the list goes when the program ends unless a clipboard manager keeps it.
#include <QStringList>

class QMimeData;

namespace kvl::shell {

// The clipboard data for these paths, in their order; nullptr for an empty list.
QMimeData* fileListMimeData(const QStringList& paths);
// Puts the list on the clipboard; false when there is nothing to put or no clipboard.
bool copyFilesToClipboard(const QStringList& paths);

}  // namespace kvl::shell
