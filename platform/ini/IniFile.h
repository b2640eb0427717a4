#pragma once
// INI files with the rules of the Windows profile-string functions, which every settings file of
// the player and its companions was made with:
//  - section and key names compare without case; the first matching section and key win;
//  - a value is trimmed of surrounding blanks, and one pair of surrounding double quotes is removed
//    on reading;
//  - writing a key keeps every other line and its order, replaces the key's value where it stands,
//    appends a new key after the last entry of its section and a new section at the end of the
//    file;
//  - deleting a key or a section removes its lines.
// The file is read once, when the object is made (UTF-16 with a byte-order mark, else each line as
// UTF-8 when it is valid UTF-8 and as Windows-1252 when not). Changes stay in memory until flush()
// (also run by the destructor), which writes through a temporary file that replaces the old one:
// a line that was read as Windows-1252 and is unchanged goes back as the bytes it was read from,
// every other line as UTF-8; line ends stay as the file had them (CR LF for a new file). Writers
// that must not overwrite what other code wrote meanwhile open a fresh IniFile, change only their
// keys and flush.
//
// Sections and keys are found through an index (names without case), so reading or writing
// any number of keys costs time in proportion to the file and the keys, whatever the file's size.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/core/TextFile.h"

namespace kvl {

class IniFile {
public:
    explicit IniFile(QString path);
    // The file's bytes as the caller read them (a reader with a size cap).
    IniFile(QString path, const QByteArray& bytes);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& fileName() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // Decimal, or hexadecimal after "$" or "0x", with an optional sign; def for anything else.
    qint64 readInt64(const QString& section, const QString& key, qint64 def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    // Any integer other than 0 is true; def when the value is no integer.
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint64 value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSection(const QString& section) const;  // key names in file order
    QStringList readSections() const;
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // The lines of the first section of that name as they stand in the file, blank lines left
    // out; no line is split, trimmed or taken for a comment. For files whose lines are records of
    // their own (keys that may repeat or differ only in case).
    QStringList readSectionLines(const QString& section) const;
    // Puts these lines in place of the section's lines (a line break inside one becomes a blank),
    // keeping the header and the section's place; a missing section is added at the end of the
    // file (not when there are no lines), and other sections of that name are removed. A line that
    // would read as a header (beginning with "[" after blanks) is the caller's to avoid.
    void writeSectionLines(const QString& section, const QStringList& lines);

    // Writes pending changes; false when the file could not be replaced (the old one stays).
    bool flush();
    bool isDirty() const { return dirty_; }

    // Parses an integer as readInteger does; false when text holds none.
    static bool parseInteger(const QString& text, qint64* value);

private:
    struct Line {
        QString text;     // the line as it stands in the file
        QString section;  // for a section header: its name
        QString key;      // for a key line: its name (trimmed)
        enum Kind { Other, Section, Key } kind = Other;
    };
    // A section or key name as the index holds it: equal to the names that differ from it only
    // in case.
    struct Name {
        QString text;
        bool operator==(const Name& other) const {
            return text.compare(other.text, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const Name& name, size_t seed = 0) { return hash(name.text, seed); }
        static size_t hash(const QString& text, size_t seed);
    };
    // A section: its header line and the lines up to the next header. The lines before the first
    // header are a section without a header.
    struct Block {
        Line header;
        bool hasHeader = false;
        std::vector<Line> body;
        // Key name: its first line in body; made when the section is first looked into, so that
        // sections nobody reads cost no index.
        mutable QHash<Name, qsizetype> keys;
        mutable bool keysIndexed = false;
    };
    struct KeyPlace {
        qsizetype block = -1;
        qsizetype line = -1;
    };
    void parse(const QByteArray& bytes);
    static Line parseLine(const QString& text);
    // The block's key index, made on first use.
    static const QHash<Name, qsizetype>& keysOf(const Block& block);
    // Appends a line, a header starting a new block.
    void appendLine(Line line);
    void appendLines(std::vector<Line> lines);
    void indexSections();
    // Splits the lines into sections again, as reading them would.
    void reparse();
    // The first block of that section, or -1.
    qsizetype findSection(const QString& section) const;
    KeyPlace findKey(const QString& section, const QString& key) const;
    // Where a new line of the block goes: after its last line that is not blank.
    static qsizetype endOfEntries(const Block& block);

    QString path_;
    std::vector<Block> blocks_;        // blocks_[0] holds the lines before the first header
    QHash<Name, qsizetype> sections_;  // section name: its first block
    TextsAsRead asRead_;
    QByteArray lineEnd_ = "\r\n";
    bool utf8Bom_ = false;
    bool dirty_ = false;
};

}  // namespace kvl
