#pragma once
// What the converters' "File Info" window shows: properties of one file read through MediaInfo
// (libmediainfo), in fixed rows. framesmith shows ten audio rows and thirteen video rows, tonesmith
// the ten audio rows only. Each filling makes its own MediaInfo object and deletes it at the end.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

#include "converters/ConverterKind.h"
#include "player/tags/FilePropertyRows.h"

namespace kvl::converter {

constexpr int kAudioRowCount = FirstVideoPropertyRow;
constexpr int kVideoRowCount = FilePropertyRowCount - FirstVideoPropertyRow;

int infoRowCount(ConverterKind kind);
QStringList infoRowCaptions(ConverterKind kind);

// A MediaInfo query: stream kind (0 general, 1 video, 2 audio), stream 0, parameter name.
using InfoQuery = std::function<QString(int streamKind, const QString& parameter)>;

// "3.45 MB (3617280 bytes)", with the user's decimal and thousands separators.
QString formatFileSize(qint64 bytes, const QLocale& locale = QLocale::system());
// The row values from a query; row 0 is empty when the query gives no size.
QStringList infoRowValues(ConverterKind kind, const InfoQuery& query,
                          const QLocale& locale = QLocale::system());
// Reads a file through MediaInfo (option "Internet" = "No").
QStringList readFileInfo(ConverterKind kind, const QString& path);
// The text of "Copy to Clipboard": the audio heading and rows, then (framesmith) the video ones;
// no line end after the last row.
QString copyAllText(ConverterKind kind, const QStringList& captions, const QStringList& values);

}  // namespace kvl::converter
