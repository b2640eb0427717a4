#include "player/core/Skin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/core/Paths.h"

namespace kvl {

namespace {

const QRegularExpression& headerPattern() {
    static const QRegularExpression re(
        QStringLiteral("^\\s*/\\*\\s*KelvoMediaPlayer skin:\\s*(.*?)\\s*\\*/[ \\t]*(\\r?\\n|$)"));
    return re;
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
    const auto header = headerPattern().match(text);
    if (!header.hasMatch()) return skin;
    const QString rules = text.mid(header.capturedEnd());
    QString plain;
    if (!stripComments(rules, &plain) || !validRules(plain)) return skin;
    skin.valid = true;
    skin.name = header.captured(1);
    skin.styleSheet = absoluteImagePaths(rules, folder);
    return skin;
}

SkinSheet loadSkin(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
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
