#pragma once
// Command lines as the player hands them between processes. Linux gives a program its arguments
// already split; the text handed to a running player is rebuilt from them the way a registered
// verb would have passed them: the first argument in double quotes, each further one after a blank
// ("/music/My Album" /F). The receiver splits such a text back by the same rules: blanks separate,
// double quotes group and are removed.
#include <QString>
#include <QStringList>

namespace kvl {

QString buildHandOverText(const QStringList& args);
QStringList splitCommandLine(const QString& text);

}  // namespace kvl
