#include "player/core/Skin.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringView>
#include <optional>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"

namespace kvl {

namespace {

// The blanks the header allows around its pieces: space, tab, line feed, vertical tab, form feed
// and carriage return.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

qsizetype skipBlanks(QStringView text, qsizetype i) {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

// When a "*/" stands at `close` and only spaces and tabs follow it up to the end of its line or
// of the text: where the header ends (after that line end). -1 otherwise.
qsizetype headerEndAfter(QStringView text, qsizetype close) {
    if (!text.sliced(close).startsWith(u"*/")) return -1;
    qsizetype i = close + 2;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i == text.size()) return i;
    if (text[i] == u'\n') return i + 1;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') return i + 2;
    return -1;
}

struct Header {
    QString name;
    qsizetype end = 0;  // where the rules begin
};

// The header comment at the start of the text: "/*", "KelvoMediaPlayer skin:", the name and a
// "*/" that ends its line, with blanks around each piece. The name is the shortest text that is
// followed by blanks and such a "*/"; it holds no line feed, though blank lines may stand between
// it and the "*/". One pass over the text: a header that never closes costs its length only.
std::optional<Header> readHeader(QStringView text) {
    static constexpr QStringView kTitle = u"KelvoMediaPlayer skin:";
    qsizetype i = skipBlanks(text, 0);
    if (!text.sliced(i).startsWith(u"/*")) return std::nullopt;
    i = skipBlanks(text, i + 2);
    if (!text.sliced(i).startsWith(kTitle)) return std::nullopt;
    const qsizetype nameStart = skipBlanks(text, i + kTitle.size());
    // close: where the blanks after the name's end end. Every end inside one run of blanks meets
    // the same "*/" (or none), so each run is looked at once.
    qsizetype close = -1;
    for (qsizetype nameEnd = nameStart;; ++nameEnd) {
        if (close < nameEnd) {
            close = skipBlanks(text, nameEnd);
            const qsizetype end = headerEndAfter(text, close);
            if (end >= 0)
                return Header{text.sliced(nameStart, nameEnd - nameStart).toString(), end};
        }
        if (nameEnd == text.size() || text[nameEnd] == u'\n') return std::nullopt;
    }
}

// The text without comments; false when a comment or a string is left open.
bool stripComments(const QString& text, QString* out) {
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                out->append(c);
                out->append(text[++i]);
                continue;
            }
            if (c == quote) quote = QChar();
            out->append(c);
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            out->append(c);
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) return false;
            i = end + 1;
            out->append(QLatin1Char(' '));
            continue;
        }
        out->append(c);
    }
    return quote.isNull();
}

bool validDeclaration(const QString& declaration) {
    const QString d = declaration.trimmed();
    if (d.isEmpty()) return true;  // ";;" and a last ";" are fine
    const qsizetype colon = d.indexOf(QLatin1Char(':'));
    if (colon <= 0) return false;
    static const QRegularExpression property(QStringLiteral("^-?[A-Za-z][A-Za-z0-9-]*$"));
    return property.match(d.left(colon).trimmed()).hasMatch() &&
           !d.mid(colon + 1).trimmed().isEmpty();
}

// The rules' shape, on text without comments. Strings may hold any of the marks.
bool validRules(const QString& text) {
    QString pending;  // selector or declaration being read
    bool inBlock = false;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            pending.append(c);
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            pending.append(c);
        } else if (c == QLatin1Char('{')) {
            if (inBlock || pending.trimmed().isEmpty()) return false;
            inBlock = true;
            pending.clear();
        } else if (c == QLatin1Char('}')) {
            if (!inBlock || !validDeclaration(pending)) return false;
            inBlock = false;
            pending.clear();
        } else if (c == QLatin1Char(';')) {
            if (!inBlock || !validDeclaration(pending)) return false;
            pending.clear();
        } else {
            pending.append(c);
        }
    }
    return !inBlock && pending.trimmed().isEmpty();
}

// url(x) with a relative x becomes url("<folder>/x").
QString absoluteImagePaths(const QString& sheet, const QString& folder) {
    static const QRegularExpression url(
        QStringLiteral("url\\(\\s*(\"([^\"]*)\"|'([^']*)'|([^)\"'\\s]*))\\s*\\)"));
    QString out;
    qsizetype last = 0;
    auto it = url.globalMatch(sheet);
    while (it.hasNext()) {
        const auto m = it.next();
        QString target = m.captured(2) + m.captured(3) + m.captured(4);
        out += sheet.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const bool absolute = target.startsWith(QLatin1Char('/')) ||
                              target.startsWith(QLatin1Char(':')) ||
                              target.contains(QStringLiteral("://"));
        if (!absolute && !target.isEmpty()) target = QDir(folder).absoluteFilePath(target);
        target.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        out += QStringLiteral("url(\"") + target + QStringLiteral("\")");
    }
    out += sheet.mid(last);
    return out;
}

}  // namespace

SkinSheet parseSkin(const QString& text, const QString& folder) {
    SkinSheet skin;
    const std::optional<Header> header = readHeader(text);
    if (!header) return skin;
    const QString rules = text.mid(header->end);
    QString plain;
    if (!stripComments(rules, &plain) || !validRules(plain)) return skin;
    skin.valid = true;
    skin.name = header->name;
    skin.styleSheet = absoluteImagePaths(rules, folder);
    return skin;
}

SkinSheet loadSkin(const QString& path) {
    QByteArray bytes;
    switch (readFileBytesCapped(path, kMaxSkinBytes, &bytes)) {
        case CappedRead::Read:
            break;
        case CappedRead::Unreadable:
            return {};
        case CappedRead::TooLarge: {
            SkinSheet refused;
            refused.tooLarge = true;
            return refused;
        }
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // a byte-order mark an editor left
    return parseSkin(text, QFileInfo(path).absolutePath());
}

QStringList skinFiles(const QString& folder) {
    const QDir dir(folder);
    QStringList files;
    const QStringList names = sortedNames(
        dir.entryList({QStringLiteral("*.vsf")}, QDir::Files | QDir::Readable, QDir::NoSort));
    for (const QString& name : names) files.append(dir.filePath(name));
    return files;
}

}  // namespace kvl
