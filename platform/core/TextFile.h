#pragma once
// Text files the way the player reads and writes them.
// Reading with default detection: a byte-order mark first (UTF-8, UTF-16LE, UTF-16BE), else UTF-8
// when the bytes are valid UTF-8, else Windows-1252, so files made on Windows still read.
// Every reader accepts CR LF and LF line ends. Every write replaces the file whole
// (FileReplacement), so a crash, a full disk or a file-size limit never leaves half a file, and the
// file keeps its owner, mode and extended attributes.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvl {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

QString decodeText(const QByteArray& bytes, TextEncoding* detected = nullptr);
QString decodeWindows1252(const QByteArray& bytes);
bool isValidUtf8(const QByteArray& bytes);

// Splits on CR LF, LF or a lone CR. A final line end does not make an empty last line.
QStringList splitLines(const QString& text);

// The most a text file is read of: far beyond any real playlist, settings or station file, and a
// bound on what a file that only claims to be one can make the player hold.
inline constexpr qint64 kTextFileReadCap = qint64(256) << 20;

// Reads a whole regular file (platform/core/RegularFile.h); false when it cannot be opened, is not
// a regular file, or is larger than maxBytes.
bool readFileBytes(const QString& path, QByteArray* out, qint64 maxBytes = kTextFileReadCap);
bool readTextLines(const QString& path, QStringList* lines, TextEncoding* detected = nullptr);

// Joins lines, each followed by lineEnd, as UTF-8 with or without a byte-order mark.
QByteArray encodeLines(const QStringList& lines, bool withBom, const char* lineEnd = "\r\n");

// Replaces the file at path with data in one step (or makes it); false, the old file intact and
// the system's reason in *error, on failure.
bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace kvl
