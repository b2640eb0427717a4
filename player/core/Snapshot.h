#pragma once
// Saving a video frame as a picture file: the file's name from the settings' pattern, the folder
// it goes into, and the writers (BMP of our own, JPEG through libjpeg, PNG through Qt).
//
// A saved snapshot never replaces an earlier one: a name already taken gets "_1", "_2", ... The
// playing entry's file name becomes a plain file and folder name (a URL or a path cannot lead
// out of the snapshot folder), and the snapshot folder is made when it is missing.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

namespace kvl::snapshot {

enum class Pattern { DateTimeIndex = 0, FileNameIndex = 1, DateTimePosition = 2 };
enum class Type { Jpeg = 0, Png = 1, Bmp = 2, Ask = 3 };

// day_month_year_hour_minute_second_index, fileName_index or
// day_month_year_hour_minute_second_position (100-ns units); empty for an unknown pattern.
QString baseName(int pattern, const QDateTime& when, int index, const QString& fileName,
                 qint64 position);

// The last part of an entry's file name (after any "/" or "\"), with the characters a file name
// cannot hold replaced by "_"; empty for an empty name, "." or "..".
QString safeName(const QString& entryFileName);

// The snapshot folder of the setting, or `fallback` when the setting is empty or not an absolute
// path of this system (a Windows path such as C:\Pictures).
QString folder(const QString& setting, const QString& fallback);

// `name` with the extension added only when it does not already end with it (any letter case).
QString withExtension(const QString& name, const QString& extension);

// `folder`/`name`, or with "_1", "_2", ... before the extension when that file exists.
QString freePath(const QString& folder, const QString& name);

// The frame as a 24-bit bottom-up BMP file: a 54-byte header, rows padded to four bytes.
QByteArray bmpFile(const QImage& frame);

// Writes the frame to `path` in the type the extension names (bmp, jpg/jpeg, png). False, with
// `error` set, when the file cannot be written; no partial file is left behind.
bool write(const QImage& frame, const QString& path, QString* error = nullptr);

}  // namespace kvl::snapshot
