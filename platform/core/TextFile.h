#pragma once
// Text files the way the player reads and writes them.
// Reading with default detection: a byte-order mark first (UTF-16LE and UTF-16BE decide for the
// whole file), else each line on its own: UTF-8 when its bytes are valid UTF-8, else Windows-1252,
// so files made on Windows still read and one such line does not garble the others. Every reader
// accepts CR LF and LF line ends. Every write replaces the file whole (FileReplacement), so a
// crash, a full disk or a file-size limit never leaves half a file, and the file keeps its owner,
// mode and extended attributes.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kvl {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

// Texts read from lines whose bytes were no UTF-8 (read as Windows-1252), each with those bytes.
// A file that is read and written back puts such a text back as the bytes it was read from, so a
// line made on Windows keeps its bytes; any other text, new text included, is written as UTF-8.
class TextsAsRead {
public:
    // Keeps bytes for text when they read as text (as one line) and are no UTF-8.
    void remember(const QString& text, QByteArrayView bytes);
    // The bytes text was read from, else its UTF-8.
    QByteArray encode(const QString& text) const;
    // The bytes text was read from; empty when it was read from UTF-8 (or not read).
    QByteArray bytesOf(const QString& text) const { return bytes_.value(text); }
    void merge(const TextsAsRead& other);
    bool isEmpty() const { return bytes_.isEmpty(); }

private:
    QHash<QString, QByteArray> bytes_;
};

// Whole text: by its byte-order mark, else line by line as above. asRead, when given, gets every
// line that was read as Windows-1252. detected is Windows1252 when any line was.
QString decodeText(const QByteArray& bytes, TextEncoding* detected = nullptr,
                   TextsAsRead* asRead = nullptr);
// One line, without a byte-order mark: UTF-8 when valid, else Windows-1252.
QString decodeLine(QByteArrayView bytes);
QString decodeWindows1252(QByteArrayView bytes);
bool isValidUtf8(QByteArrayView bytes);

// Splits on CR LF, LF or a lone CR. A final line end does not make an empty last line.
QStringList splitLines(const QString& text);

// What tells two paths to one file apart from two files: its device and inode.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
inline size_t qHash(const FileIdentity& id, size_t seed = 0) {
    return ::qHash(id.device, seed) ^ ::qHash(id.inode, seed);
}

// The most a text file is read of: far beyond any real playlist, settings or station file, and a
// bound on what a file that only claims to be one can make the player hold.
inline constexpr qint64 kTextFileReadCap = qint64(256) << 20;

// Reads a whole regular file (platform/core/RegularFile.h); false when it cannot be opened, is not
// a regular file, or is larger than maxBytes. identity, when given, is that of the file read (taken
// from the open file, whatever path led to it).
bool readFileBytes(const QString& path, QByteArray* out, FileIdentity* identity = nullptr,
                   qint64 maxBytes = kTextFileReadCap);
bool readTextLines(const QString& path, QStringList* lines, TextEncoding* detected = nullptr,
                   TextsAsRead* asRead = nullptr);

// Files of kinds that are never large (a skin, a language file, a CUE sheet, a preset) are read
// only up to a size: a larger one is none of them, and is refused before it costs any time.
enum class CappedRead { Read, Unreadable, TooLarge };
CappedRead readFileBytesCapped(const QString& path, qint64 maxBytes, QByteArray* out);
// What the user is told of such a file: "The <kind> <path> is larger than <n> MB; it is not
// loaded." (KB for a cap below a whole number of megabytes).
QString tooLargeText(const QString& kind, const QString& path, qint64 maxBytes);

// Joins lines, each followed by lineEnd, as UTF-8 with or without a byte-order mark; a line that
// asRead knows goes back as the bytes it was read from.
QByteArray encodeLines(const QStringList& lines, bool withBom, const char* lineEnd = "\r\n",
                       const TextsAsRead* asRead = nullptr);

// Replaces the file at path with data in one step (or makes it); false, the old file intact and
// the system's reason in *error, on failure.
bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace kvl
