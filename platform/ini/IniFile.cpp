/*
 * Holds an ini file in memory as a list of blocks, each a section header with the lines under it,
 * and keeps every line's text so that comments, blank lines and order survive a save. Block 0 has
 * no header and takes the lines before the first section; it is there before any line is appended.
 * Lookups go through two indexes of case-folded names: sections_ gives a section's first block,
 * and each block maps its keys to line positions, built on first use. Edits change the lines, keep
 * or drop the indexes, and set dirty_; flush() or the destructor then writes the whole file.
 */
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>

#include "platform/core/TextFile.h"

namespace kvl {

IniFile::IniFile(QString path) : path_(std::move(path)) {
    blocks_.emplace_back();
    QByteArray bytes;
    // A file that cannot be read gives an empty object rather than an error; a later flush()
    // creates it.
    if (readFileBytes(path_, &bytes)) parse(bytes);
}

IniFile::IniFile(QString path, const QByteArray& bytes) : path_(std::move(path)) {
    blocks_.emplace_back();
    parse(bytes);
}

void IniFile::parse(const QByteArray& bytes) {
    TextEncoding enc = TextEncoding::Utf8;
    const QString text = decodeText(bytes, &enc, &asRead_);
    utf8Bom_ = enc == TextEncoding::Utf8Bom;
    // Line feeds alone are kept only when the file has no CR LF at all; a mixed file is saved with
    // the default line end throughout.
    if (!bytes.contains("\r\n") && bytes.contains('\n')) lineEnd_ = "\n";
    for (const QString& t : splitLines(text)) appendLine(parseLine(t));
}

IniFile::~IniFile() {
    // A successful flush() clears dirty_, so an object that was saved or never changed writes
    // nothing here.
    if (dirty_) flush();
}

size_t IniFile::Name::hash(const QString& t, size_t seed) {
    // The name with each code point folded as the comparison without case folds it, so that
    // names equal without case hash alike, through the toolkit's seeded string hash, so that no
    // file can make its names collide. Names of ordinary length are folded on the stack.
    QVarLengthArray<char16_t, 128> folded;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t[i].unicode();
        // A surrogate pair is folded as one code point, since letters beyond 16 bits have case
        // too: U+10400 folds to U+10428. A lone surrogate goes into the hash as it is.
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(t[i].unicode(), t[i + 1].unicode());
            ++i;
        }
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            folded.append(QChar::highSurrogate(c));
            folded.append(QChar::lowSurrogate(c));
        } else {
            folded.append(static_cast<char16_t>(c));
        }
    }
    return qHash(QStringView(folded.data(), folded.size()), seed);
}

// Sorts a line by its trimmed form but keeps the text untouched, because flush() writes that text
// back.
IniFile::Line IniFile::parseLine(const QString& text) {
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        // Text after the bracket is ignored, so "[ Main ] x" names "Main"; without a closing
        // bracket the rest of the line is the name.
        line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // The position must be above 0, so "=x" has no key name and stays a plain line, as does a
    // comment such as ";a=1".
    if (eq > 0 && !t.startsWith(QLatin1Char(';'))) {
        line.kind = Line::Key;
        line.key = t.left(eq).trimmed();
    }
    return line;
}

// Builds the block's key index when first asked for. The index stores positions in body, so code
// that adds or removes lines must either correct it or clear keysIndexed, or lookups would land on
// the wrong line.
const QHash<IniFile::Name, qsizetype>& IniFile::keysOf(const Block& block) {
    if (!block.keysIndexed) {
        block.keys.clear();
        // From the end, so the first key of a name is the one that stays.
        for (size_t i = block.body.size(); i-- > 0;) {
            const Line& l = block.body[i];
            if (l.kind == Line::Key) block.keys.insert(Name{l.key}, static_cast<qsizetype>(i));
        }
        block.keysIndexed = true;
    }
    return block.keys;
}

// Adds a line at the end of the file: a header opens a new block, anything else joins the last
// block. blocks_ must therefore never be empty here.
void IniFile::appendLine(Line line) {
    if (line.kind == Line::Section) {
        Block block;
        block.header = std::move(line);
        block.hasHeader = true;
        blocks_.push_back(std::move(block));
        // The first section of a name wins: a later one is never indexed.
        const Name name{blocks_.back().header.section};
        if (!sections_.contains(name))
            sections_.insert(name, static_cast<qsizetype>(blocks_.size() - 1));
        return;
    }
    Block& block = blocks_.back();
    block.body.push_back(std::move(line));
    block.keysIndexed = false;
}

void IniFile::appendLines(std::vector<Line> lines) {
    for (Line& line : lines) appendLine(std::move(line));
}

// Needed whenever blocks have been removed, because sections_ stores positions in blocks_. Walking
// backwards lets the first section of a name overwrite later ones, and stopping before block 0
// leaves out the block without a header.
void IniFile::indexSections() {
    sections_.clear();
    for (size_t i = blocks_.size(); i-- > 1;) {
        sections_.insert(Name{blocks_[i].header.section}, static_cast<qsizetype>(i));
    }
}

qsizetype IniFile::findSection(const QString& section) const {
    return sections_.value(Name{section}, -1);
}

// A negative block in the result means that the section or the key is missing; callers test only
// that.
IniFile::KeyPlace IniFile::findKey(const QString& section, const QString& key) const {
    const qsizetype block = findSection(section);
    if (block < 0) return {};
    const qsizetype line = keysOf(blocks_[static_cast<size_t>(block)]).value(Name{key}, -1);
    if (line < 0) return {};
    return {block, line};
}

// Position just after the last non-blank line: a body of "a=1" and two blank lines gives 1, and a
// body of blank lines gives 0. Comments count as entries.
qsizetype IniFile::endOfEntries(const Block& block) {
    qsizetype at = static_cast<qsizetype>(block.body.size());
    while (at > 0 && block.body[static_cast<size_t>(at - 1)].text.trimmed().isEmpty()) --at;
    return at;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const KeyPlace at = findKey(section, key);
    if (at.block < 0) return def;
    const QString& text =
        blocks_[static_cast<size_t>(at.block)].body[static_cast<size_t>(at.line)].text;
    // Cut at the first equals sign, the same one parseLine() used, so "k=a=b" reads as "a=b". A
    // key with nothing after the sign gives an empty string, not def.
    QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    // One pair of quotes is removed after trimming, which lets a quoted value keep its outer
    // spaces. The size test leaves a lone quote as it is.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
        value.endsWith(QLatin1Char('"'))) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Accepts an optional sign, then decimal digits or hexadecimal after "$" or "0x": "-$10" gives
// -16. On failure *value is left alone.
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
    // The conversions below accept a sign themselves, so without this test "--5" would read as 5.
    if (t.isEmpty() || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) return false;
    bool ok = false;
    qint64 v = 0;
    if (base == 16) {
        // Hexadecimal values are 32-bit patterns, as colours are written: $FF000000 is negative.
        const quint64 u = t.toULongLong(&ok, 16);
        if (!ok || u > 0xFFFFFFFFull) return false;
        // Going through qint32 extends the sign: $FFFFFFFF becomes -1 and $FF000000 becomes
        // -16777216.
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
    // A number outside the int range gives def instead of being cut down: 4294967296 would
    // otherwise become 0.
    return (v < INT32_MIN || v > INT32_MAX) ? def : static_cast<int>(v);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    // Any number but 0 is true. Words such as "yes" do not parse as numbers and so give def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // A line break inside a value would start a new line of the file.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const KeyPlace existing = findKey(section, key);
    if (existing.block >= 0) {
        // The key keeps the name it has in the file; only its value changes.
        Line& old =
            blocks_[static_cast<size_t>(existing.block)].body[static_cast<size_t>(existing.line)];
        const QString text = old.key + QLatin1Char('=') + clean;
        // Writing the same line again does not mark the file as changed. The whole line is
        // compared, so "a = 1" is rewritten as "a=1" even when the value is equal.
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
            // A new section goes to the end of the file, header first, so that the key line joins
            // the block the header has just opened.
            appendLines({head, line});
        } else {
            // After the last non-blank line of the section, so trailing blank lines stay between
            // sections. Only blank lines follow it, so no key moves.
            Block& block = blocks_[static_cast<size_t>(header)];
            // With a body of "a=1" and one blank line this is 1: the new key takes that place and
            // the blank line moves to 2.
            const qsizetype at = endOfEntries(block);
            if (block.keysIndexed) block.keys.insert(Name{key}, at);
            block.body.insert(block.body.begin() + at, line);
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
    return findKey(section, key).block >= 0;
}

// Key names in file order, with repeated names repeated, from the first section of that name only.
QStringList IniFile::readSection(const QString& section) const {
    QStringList keys;
    const qsizetype header = findSection(section);
    if (header < 0) return keys;
    for (const Line& l : blocks_[static_cast<size_t>(header)].body) {
        if (l.kind == Line::Key) keys.append(l.key);
    }
    return keys;
}

QStringList IniFile::readSections() const {
    QStringList names;
    // Starts at 1 because block 0 has no header. A section name that occurs twice is listed twice.
    for (size_t i = 1; i < blocks_.size(); ++i) names.append(blocks_[i].header.section);
    return names;
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    const KeyPlace at = findKey(section, key);
    if (at.block < 0) return;
    Block& block = blocks_[static_cast<size_t>(at.block)];
    block.body.erase(block.body.begin() + at.line);
    // The lines after the removed one have moved up, so the stored positions are no longer right.
    block.keysIndexed = false;
    dirty_ = true;
}

void IniFile::eraseSection(const QString& section) {
    // Every section of that name goes, with its lines.
    if (findSection(section) < 0) return;
    const Name name{section};
    std::erase_if(
        blocks_, [&name](const Block& b) { return b.hasHeader && Name{b.header.section} == name; });
    // Erasing moved the later blocks down, so their stored positions must be rebuilt before the
    // next lookup.
    indexSections();
    dirty_ = true;
}

QStringList IniFile::readSectionLines(const QString& section) const {
    QStringList out;
    const qsizetype header = findSection(section);
    if (header < 0) return out;
    for (const Line& l : blocks_[static_cast<size_t>(header)].body) {
        if (!l.text.trimmed().isEmpty()) out.append(l.text);
    }
    return out;
}

// Replaces the lines of a section, or adds the section at the end of the file when it is missing.
// dirty_ is set only if something really changes.
void IniFile::writeSectionLines(const QString& section, const QStringList& lines) {
    const qsizetype header = findSection(section);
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
        body.insert(body.begin(), head);
        appendLines(std::move(body));
        dirty_ = true;
        return;
    }
    // Must be worked out before body is moved into the block further down.
    const bool holdsHeader = std::any_of(body.begin(), body.end(),
                                         [](const Line& l) { return l.kind == Line::Section; });
    // Later sections of the same name would be read by nobody; they go.
    const Name name{section};
    // The search starts after the first section of that name, so header still points to the right
    // block once the later ones are gone.
    const auto later = std::remove_if(
        blocks_.begin() + header + 1, blocks_.end(),
        [&name](const Block& b) { return b.hasHeader && Name{b.header.section} == name; });
    if (later != blocks_.end()) {
        blocks_.erase(later, blocks_.end());
        dirty_ = true;
    }
    // Blank lines at the section's end stay between it and the next section.
    Block& block = blocks_[static_cast<size_t>(header)];
    const qsizetype end = endOfEntries(block);
    // The form of std::equal with both ends given also compares the lengths, so an added or
    // dropped line counts as a change.
    const bool same =
        std::equal(block.body.begin(), block.body.begin() + end, body.begin(), body.end(),
                   [](const Line& a, const Line& b) { return a.text == b.text; });
    if (!same) {
        // The trailing blank lines are moved out first, because the next assignment replaces the
        // whole body.
        std::vector<Line> kept(std::make_move_iterator(block.body.begin() + end),
                               std::make_move_iterator(block.body.end()));
        block.body = std::move(body);
        block.body.insert(block.body.end(), std::make_move_iterator(kept.begin()),
                          std::make_move_iterator(kept.end()));
        block.keysIndexed = false;
        dirty_ = true;
    }
    indexSections();
    // A line that reads as a header starts a section of its own, as it will when read again.
    if (holdsHeader) reparse();
}

// Flattens the blocks into one run of lines and appends them again, so header lines lying inside a
// body open blocks of their own. Each line keeps the kind it already has; lines of the old block 0
// come first and land in the new one.
void IniFile::reparse() {
    std::vector<Block> old = std::move(blocks_);
    blocks_.clear();
    blocks_.emplace_back();
    sections_.clear();
    std::vector<Line> lines;
    for (Block& block : old) {
        if (block.hasHeader) lines.push_back(std::move(block.header));
        for (Line& l : block.body) lines.push_back(std::move(l));
    }
    appendLines(std::move(lines));
}

bool IniFile::flush() {
    // The folder may not exist yet when the file is saved for the first time.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QByteArray out;
    // The byte order mark is not part of any line, so it is put back here for files that had one.
    if (utf8Bom_) out.append("\xEF\xBB\xBF");
    const auto put = [&](const Line& l) {
        out.append(asRead_.encode(l.text));
        // Every line gets a line end, the last one included, even if the file read had none there.
        out.append(lineEnd_);
    };
    for (const Block& block : blocks_) {
        if (block.hasHeader) put(block.header);
        for (const Line& l : block.body) put(l);
    }
    // On failure dirty_ stays as it was, so unsaved changes are tried again by the next flush() or
    // the destructor.
    if (!writeFileAtomic(path_, out)) return false;
    dirty_ = false;
    return true;
}

}  // namespace kvl
