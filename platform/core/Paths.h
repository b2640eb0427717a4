#pragma once
// Where the player's files live on Linux.
//  - The data folder stands for the Windows application-data folder: $XDG_CONFIG_HOME (else
//    ~/.config) plus "KelvoMediaPlayer". Tests point XDG_CONFIG_HOME at a temporary folder.
//  - The executable's folder is the folder of /proc/self/exe; language files, skins and the
//    image-list files lie there.
//  - Programs started by bare name are looked up beside the running binary first, then on PATH.
//  - The runtime folder holds instance locks and window sockets: $XDG_RUNTIME_DIR/KelvoMediaPlayer,
//    else /tmp/KelvoMediaPlayer-<uid>, created with mode 0700. Whoever owns it sees every lock and
//    receives every window message, so it is used only when it is a folder of this user with mode
//    0700 and no link; otherwise (another user made it first in /tmp) there is none, and the error
//    output says why.
#include <QString>
#include <QStringList>

namespace kvl {

QString configHome();
QString dataFolder();  // not created; callers create what they write
QString dataFile(const QString& name);
QString executableFolder();
QString findProgram(const QString& name);  // empty when not found
QString runtimeFolder();                   // created on demand; empty when not private to us

// The lower-case text after the last "." of a path, without the dot; empty when none.
// The search does not stop at a folder separator.
QString GetFileExtension(const QString& path);

// File names as the file system holds them (bytes) and as the player holds them (text: Qt names
// files by their UTF-8 encoding). A name whose bytes are no UTF-8 has no text that names the file
// again.
// True when text can hold the name: decoding the bytes and encoding them again gives them back.
bool isTextFileName(const QByteArray& nativeName);
// A name for the user's eyes, on one line: what is valid UTF-8 shows as it is, every other byte
// as \xHH, and a control character (a line break) as \n, \r, \t or \xHH.
QString printableFileName(const QByteArray& nativeName);
QString printableFileName(const QString& name);

// Folder listings sorted by name without case, as the player lists folders everywhere.
QStringList sortedNames(QStringList names);
// The order of sortedNames: without case, names that differ only in case by their code points.
bool nameLess(const QString& a, const QString& b);

}  // namespace kvl
