#pragma once
// Starting other programs and opening web pages, in place of process creation and the shell's
// "open" verb.
//  - A program given by bare name is looked up in the program folder (the running binary's folder,
//    where the companions are built and shipped) and then on PATH; a name with a "/" in it is a
//    path and is used as it stands, blanks, quotes and all (it is never split into words).
//  - The program is started detached with an argument list: no shell parses the arguments, and the
//    child outlives the player (a QProcess object would end its program when it is destroyed). It
//    gets the player's environment and current folder.
//  - A page is opened by the desktop's handler: xdg-open found on PATH, else Qt's desktop services.
// What it cannot do: tell whether the started program later fails; a program that exists but cannot
// be executed is reported as a failed start, like a missing one.
#include <QString>
#include <QStringList>

class QUrl;

namespace kvl::shell {

// The full path that startProgram would run; empty when nothing executable is found.
QString resolveProgram(const QString& program);
// False when the program is not found or could not be started.
bool startProgram(const QString& program, const QStringList& arguments);
// False when no handler could be started.
bool openUrl(const QUrl& url);

// The desktop's sound settings: pavucontrol, else the settings program of the desktop named in
// XDG_CURRENT_DESKTOP on its sound page (GNOME, KDE, Cinnamon, MATE), each looked up as
// startProgram does. False when none of them was found or could be started.
bool openSoundSettings();

// The folder searched before PATH for bare names; empty restores the running binary's folder.
// Tests point it at a folder of stub programs (or an empty one, to search PATH alone).
void setProgramFolder(const QString& folder);

}  // namespace kvl::shell
