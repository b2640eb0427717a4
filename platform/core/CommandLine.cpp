#include "platform/core/CommandLine.h"

namespace kvl {

QString buildHandOverText(const QStringList& args) {
    QString text;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i == 0) {
            text += QLatin1Char('"') + args[i] + QLatin1Char('"');
        } else {
            text += QLatin1Char(' ') + args[i];
        }
    }
    return text;
}

QStringList splitCommandLine(const QString& text) {
    QStringList args;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && text[i].unicode() <= ' ') ++i;
        if (i >= n) break;
        QString arg;
        bool quoted = false;
        while (i < n && (quoted || text[i].unicode() > ' ')) {
            if (text[i] == QLatin1Char('"')) {
                quoted = !quoted;
            } else {
                arg += text[i];
            }
            ++i;
        }
        args.append(arg);
    }
    return args;
}

}  // namespace kvl
