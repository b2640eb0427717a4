#pragma once
// Command lines as the player hands them between processes. Linux gives a program its arguments
// already split, as bytes; the text handed to a running player is rebuilt from them the way a
// registered verb would have passed them: the first argument in double quotes, each further one
// after a blank ("/music/My Album" /F), quoted only when it holds a blank, a control character or
// a quote, or is empty. Inside quotes a double quote is written \" and the backslashes in front of
// a double quote (the closing one too) are doubled, the usual rule for command lines; any other
// backslash stands for itself. So a path without quotes and without a trailing backslash is handed
// over exactly as typed, and any path at all, quotes, blanks and bytes that are no UTF-8 included,
// arrives byte for byte. The hand-over text is bytes, like the file names it carries.
//
// splitCommandLine() splits a text by simpler rules, those of the converters' own parameters:
// blanks separate, double quotes group and are removed, backslashes are plain characters.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvl {

QByteArray buildHandOverText(const QList<QByteArray>& args);
QList<QByteArray> splitHandOverText(const QByteArray& text);

QStringList splitCommandLine(const QString& text);

}  // namespace kvl
