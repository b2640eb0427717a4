#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/core/TextFile.h"

namespace kvl {

IniFile::IniFile(QString path) : path_(std::move(path)) {
    QByteArray bytes;
    if (!readFileBytes(path_, &bytes)) return;
    TextEncoding enc = TextEncoding::Utf8;
    const QString text = decodeText(bytes, &enc);
    utf8Bom_ = enc == TextEncoding::Utf8Bom;
    if (!bytes.contains("\r\n") && bytes.contains('\n')) lineEnd_ = "\n";
    for (const QString& t : splitLines(text)) lines_.push_back(parseLine(t));
}

IniFile::~IniFile() {
    if (dirty_) flush();
}

IniFile::Line IniFile::parseLine(const QString& text) {
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq > 0 && !t.startsWith(QLatin1Char(';'))) {
        line.kind = Line::Key;
        line.key = t.left(eq).trimmed();
    }
    return line;
}

qsizetype IniFile::findSection(const QString& section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Line::Section && l.section.compare(section, Qt::CaseInsensitive) == 0) {
            return static_cast<qsizetype>(i);
        }
    }
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return static_cast<qsizetype>(i);
}

qsizetype IniFile::findKey(const QString& section, const QString& key) const {
    const qsizetype header = findSection(section);
    if (header < 0) return -1;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Key && l.key.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const qsizetype i = findKey(section, key);
    if (i < 0) return def;
    const QString& text = lines_[static_cast<size_t>(i)].text;
    QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
        value.endsWith(QLatin1Char('"'))) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

bool IniFile::parseInteger(const QString& text, qint64* value) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty() || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) return false;
    bool ok = false;
    qint64 v = 0;
    if (base == 16) {
        // Hexadecimal values are 32-bit patterns, as colours are written: $FF000000 is negative.
        const quint64 u = t.toULongLong(&ok, 16);
        if (!ok || u > 0xFFFFFFFFull) return false;
        v = static_cast<qint32>(static_cast<quint32>(u));
    } else {
        v = t.toLongLong(&ok, 10);
        if (!ok) return false;
    }
    *value = negative ? -v : v;
    return true;
}

qint64 IniFile::readInt64(const QString& section, const QString& key, qint64 def) const {
    qint64 v = 0;
    return parseInteger(readString(section, key), &v) ? v : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const qint64 v = readInt64(section, key, def);
    return (v < INT32_MIN || v > INT32_MAX) ? def : static_cast<int>(v);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // A line break inside a value would start a new line of the file.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        // The key keeps the name it has in the file; only its value changes.
        Line& old = lines_[static_cast<size_t>(existing)];
        const QString text = old.key + QLatin1Char('=') + clean;
        if (old.text == text) return;
        old.text = text;
    } else {
        Line line;
        line.kind = Line::Key;
        line.key = key;
        line.text = key + QLatin1Char('=') + clean;
        const qsizetype header = findSection(section);
        if (header < 0) {
            Line head;
            head.kind = Line::Section;
            head.section = section;
            head.text = QLatin1Char('[') + section + QLatin1Char(']');
            lines_.push_back(head);
            lines_.push_back(line);
        } else {
            // After the last non-blank line of the section, so trailing blank lines stay between
            // sections.
            qsizetype at = sectionEnd(header);
            while (at - 1 > header && lines_[static_cast<size_t>(at - 1)].text.trimmed().isEmpty())
                --at;
            lines_.insert(lines_.begin() + at, line);
        }
    }
    dirty_ = true;
}

void IniFile::writeInteger(const QString& section, const QString& key, qint64 value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

QStringList IniFile::readSection(const QString& section) const {
    QStringList keys;
    const qsizetype header = findSection(section);
    if (header < 0) return keys;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Key) keys.append(l.key);
    }
    return keys;
}

QStringList IniFile::readSections() const {
    QStringList names;
    for (const Line& l : lines_) {
        if (l.kind == Line::Section) names.append(l.section);
    }
    return names;
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    const qsizetype i = findKey(section, key);
    if (i < 0) return;
    lines_.erase(lines_.begin() + i);
    dirty_ = true;
}

void IniFile::eraseSection(const QString& section) {
    // Every section of that name goes, with its lines.
    for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
        lines_.erase(lines_.begin() + header, lines_.begin() + sectionEnd(header));
        dirty_ = true;
    }
}

QStringList IniFile::readSectionLines(const QString& section) const {
    QStringList out;
    const qsizetype header = findSection(section);
    if (header < 0) return out;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QString& text = lines_[static_cast<size_t>(i)].text;
        if (!text.trimmed().isEmpty()) out.append(text);
    }
    return out;
}

void IniFile::writeSectionLines(const QString& section, const QStringList& lines) {
    const qsizetype header = findSection(section);
    // Later sections of the same name would be read by nobody; they go.
    for (qsizetype i = header < 0 ? 0 : sectionEnd(header);
         header >= 0 && i < static_cast<qsizetype>(lines_.size());) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Section && l.section.compare(section, Qt::CaseInsensitive) == 0) {
            lines_.erase(lines_.begin() + i, lines_.begin() + sectionEnd(i));
            dirty_ = true;
        } else {
            ++i;
        }
    }
    std::vector<Line> body;
    for (QString text : lines) {
        text.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        body.push_back(parseLine(text));
    }
    if (header < 0) {
        if (body.empty()) return;  // nothing to add: no empty section is made
        Line head;
        head.kind = Line::Section;
        head.section = section;
        head.text = QLatin1Char('[') + section + QLatin1Char(']');
        lines_.push_back(head);
        lines_.insert(lines_.end(), body.begin(), body.end());
    } else {
        // Blank lines at the section's end stay between it and the next section.
        qsizetype end = sectionEnd(header);
        while (end - 1 > header && lines_[static_cast<size_t>(end - 1)].text.trimmed().isEmpty())
            --end;
        std::vector<Line> old(lines_.begin() + header + 1, lines_.begin() + end);
        const bool same = std::equal(old.begin(), old.end(), body.begin(), body.end(),
                                     [](const Line& a, const Line& b) { return a.text == b.text; });
        if (same) return;
        lines_.erase(lines_.begin() + header + 1, lines_.begin() + end);
        lines_.insert(lines_.begin() + header + 1, body.begin(), body.end());
    }
    dirty_ = true;
}

bool IniFile::flush() {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QByteArray out;
    if (utf8Bom_) out.append("\xEF\xBB\xBF");
    for (const Line& l : lines_) {
        out.append(l.text.toUtf8());
        out.append(lineEnd_);
    }
    if (!writeFileAtomic(path_, out)) return false;
    dirty_ = false;
    return true;
}

}  // namespace kvl
