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
// The file is read once, when the object is made (UTF-8 with or without byte-order mark, UTF-16
// with a byte-order mark, else Windows-1252). Changes stay in memory until flush() (also run by
// the destructor), which writes UTF-8 through a temporary file that replaces the old one; line ends
// stay as the file had them (CR LF for a new file). Writers that must not overwrite what other code
// wrote meanwhile open a fresh IniFile, change only their keys and flush.
#include <QString>
#include <QStringList>
#include <vector>

namespace kvl {

class IniFile {
public:
    explicit IniFile(QString path);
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
    static Line parseLine(const QString& text);
    // Index of the first header of section, or -1.
    qsizetype findSection(const QString& section) const;
    // End of the section whose header stands at header (index of the next header or size).
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(const QString& section, const QString& key) const;

    QString path_;
    std::vector<Line> lines_;
    QByteArray lineEnd_ = "\r\n";
    bool utf8Bom_ = false;
    bool dirty_ = false;
};

}  // namespace kvl
