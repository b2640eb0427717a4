#pragma once
// Language files: INI files with the extension "lng" in the folder Language beside the program.
// Each replaces captions, hints, column captions and list items of the player's windows, found by
// section and key (the keys of each window are in player/settings/LanguageKeys*.cpp), and gives
// the 20 message texts and the 77 hot-key action names. The file is read with the profile-string
// rules of platform/ini (UTF-8 or UTF-16 with a byte-order mark, else UTF-8 or Windows-1252); a
// missing file reads as a file without keys. The player never writes a language file. A language
// file is tens of kilobytes; a file larger than kMaxLanguageFileBytes is none and is not read (it
// reads as a file without keys, and tooLarge() tells the caller so that the user can be told).
#include <QList>
#include <QString>
#include <memory>

namespace kvl {

class IniFile;

namespace language {

// The folder Language beside the running program; a test may point it elsewhere (an empty text
// restores the real folder).
QString folder();
void setFolder(const QString& folder);

// The credit shown for the current language when its file has no [FILE] AUTHOR.
QString fixedCredit();

// One entry of the language list: the file's own name and its [FILE] AUTHOR text.
struct Entry {
    QString fileName;
    QString author;
    // The list's text: the file name, one blank and the author (a trailing blank without author).
    QString text() const { return fileName + QLatin1Char(' ') + author; }
};

// Every "*.lng" file of the folder (the extension in any case), sorted by the entry's text without
// case. A missing folder gives an empty list.
QList<Entry> listLanguages(const QString& folder);

inline constexpr qint64 kMaxLanguageFileBytes = 1024 * 1024;

// A language file opened for reading.
class File {
public:
    // A plain file name inside the folder; a name that reaches outside it opens nothing.
    File(const QString& folder, const QString& fileName);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool opened() const { return ini_ != nullptr; }
    bool tooLarge() const { return tooLarge_; }
    const QString& path() const { return path_; }
    // The value of the key, up to 2047 characters, or fallback when the key is absent (a key that
    // is present with an empty value gives the empty text).
    QString read(const QString& section, const QString& key, const QString& fallback) const;

private:
    QString path_;
    std::unique_ptr<IniFile> ini_;
    bool tooLarge_ = false;
};

}  // namespace language
}  // namespace kvl
