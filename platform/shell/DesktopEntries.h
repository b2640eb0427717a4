#pragma once
// The player's place in the desktop, written as freedesktop.org files in the user's own folders:
//  - start at login: $XDG_CONFIG_HOME/autostart/kelvomediaplayer.desktop (XDG autostart);
//  - the folder verb "Add to Kelvo Media Player": $XDG_DATA_HOME/applications/
//    kelvomediaplayer-folder.desktop, an application for inode/directory whose command passes the
//    folder and "/F". It is offered in the file manager's "Open With" list but is never made the
//    default for folders (no mimeapps.list entry), so opening a folder still browses it;
//  - file associations: $XDG_DATA_HOME/applications/kelvomediaplayer.desktop with the MIME types
//    the player plays, and, when the player is made the default, its name first in the
//    [Default Applications] lines of $XDG_CONFIG_HOME/mimeapps.list.
// Commands are written as freedesktop.org's desktop entry rules want them: the program path quoted
// (blanks, quotes, "$", "`" and backslashes escaped), the field code %f left bare so that the
// launcher passes the path as one argument, unquoted. The player takes one path per start (the
// launcher starts it once per file, and each start hands its file to the running player). Every
// file is written whole through a temporary file.
// What it cannot do: make a desktop that keeps its own association database (some file managers
// cache it) notice the change before it looks again.
#include <QString>
#include <QStringList>

namespace kvl::shell {

// One argument of an Exec key, quoted when it needs to be, with the escapes of the key's value.
QString desktopExecArgument(const QString& argument);

QString autostartEntryPath();
QString folderVerbEntryPath();
QString applicationEntryPath();
QString mimeAppsListPath();

// Start at login with the program at `program`; false when the file could not be written.
bool writeAutostartEntry(const QString& program);
// Removes the autostart entry; true also when there was none.
bool removeAutostartEntry();

// The folder verb named `caption`, running `program` with the folder and "/F".
bool writeFolderVerbEntry(const QString& program, const QString& caption);
bool removeFolderVerbEntry();

// The MIME types the player claims for files matching the masks ("*.mp3; *.ts"): every audio and
// video type the desktop's MIME database gives a mask, and the playlist types; a mask that gives
// only another type (translation files, unknown data) claims nothing. Sorted, without repeats.
QStringList mediaMimeTypes(const QStringList& masks);

// The application entry with its MIME types; false when it could not be written.
bool writeApplicationEntry(const QString& program, const QString& name,
                           const QStringList& mimeTypes);
// The application entry first in mimeapps.list's [Default Applications] for each type, the
// other applications kept after it.
bool setDefaultApplication(const QStringList& mimeTypes);

}  // namespace kvl::shell
