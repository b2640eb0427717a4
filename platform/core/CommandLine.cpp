/*
 * Joins an argument list into one text of bytes and splits such a text back into the same list.
 * buildHandOverText() and splitHandOverText() are inverses and must change together, because the
 * splitter undoes exactly what quoted() escapes. splitCommandLine() stands apart: it works on
 * QString and knows no escapes.
 */
#include "platform/core/CommandLine.h"

namespace kvl {

namespace {

bool isBlank(char c) {
    // Without the cast, bytes from 0x80 up would count as blank wherever char is signed.
    return static_cast<unsigned char>(c) <= ' ';
}

bool needsQuotes(const QByteArray& arg) {
    if (arg.isEmpty()) return true;
    for (const char c : arg) {
        if (isBlank(c) || c == '"') return true;
    }
    return false;
}

// The argument in double quotes: a quote inside becomes \", and the backslashes in front of a
// quote, the closing one included, are doubled.
QByteArray quoted(const QByteArray& arg) {
    QByteArray out(1, '"');
    qsizetype backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // One backslash before a quote becomes three: the first two stand for the backslash,
            // the third escapes the quote.
            out.append(2 * backslashes + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        out.append(c);
        backslashes = 0;
    }
    // With a single backslash at the end, the closing quote would be read as an escaped one and
    // the argument would run on into the next.
    out.append(2 * backslashes, '\\');
    out.append('"');
    return out;
}

}  // namespace

QByteArray buildHandOverText(const QList<QByteArray>& args) {
    QByteArray text;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0) text += ' ';
        text += (i == 0 || needsQuotes(args[i])) ? quoted(args[i]) : args[i];
    }
    return text;
}

QList<QByteArray> splitHandOverText(const QByteArray& text) {
    QList<QByteArray> args;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && isBlank(text[i])) ++i;
        if (i >= n) break;
        QByteArray arg;
        bool inQuotes = false;
        // A quote left open takes in everything up to the end of the text.
        while (i < n && (inQuotes || !isBlank(text[i]))) {
            qsizetype backslashes = 0;
            while (i < n && text[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && text[i] == '"') {
                // 2n backslashes and a quote: n backslashes, the quote opens or closes;
                // 2n + 1: n backslashes and the quote itself.
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    arg.append('"');
                } else {
                    // Quotes may open in the middle of an argument: a"b c"d is the one argument ab
                    // cd.
                    inQuotes = !inQuotes;
                }
                ++i;
            } else if (backslashes > 0) {
                // The byte after the backslashes waits for the next round, since a blank there may
                // end the argument.
                arg.append(backslashes, '\\');
            } else {
                arg.append(text[i++]);
            }
        }
        args.append(arg);
    }
    return args;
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
        // Appended even when empty, so a bare pair of quotes counts as an argument.
        args.append(arg);
    }
    return args;
}

}  // namespace kvl
