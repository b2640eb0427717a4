#pragma once
// The radio's station list, RadioList.rkvl in the data folder: plain text, four lines per station
// (Name, Genre, Bitrate, URL) in list order, no header, every line ended by CR LF, written in UTF-8
// without a byte-order mark; read with the usual detection (a byte-order mark, else each line as
// UTF-8 when it is valid UTF-8 and as Windows-1252 when not), any line end accepted. An empty
// value is an empty line.
//
// The list is written back at every change and at exit, so what was read must come back as it
// was: a value read from a line that was no UTF-8 (a station list made on Windows, a URL whose
// server wants those bytes) is written as the bytes it was read from for as long as it is
// unchanged; new and edited values are written as UTF-8.
#include <QList>
#include <QString>

#include "platform/core/TextFile.h"

namespace klvRadio {

struct Station {
    QString name;
    QString genre;
    QString bitrate;
    QString url;
    bool operator==(const Station&) const = default;
};

QString stationListPath();

// The stations of a file; none when it is missing or unreadable. A last station with fewer than
// four lines is kept with the missing values empty, so no typed name is lost. asRead, when given,
// gets the values read from lines that were no UTF-8.
QList<Station> readStations(const QString& path, kvl::TextsAsRead* asRead = nullptr);

// Replaces the file in one step, creating its folder when needed; false (the old file intact) on
// failure. A line break inside a value would shift every later station, so it becomes a blank. A
// value that asRead knows is written as the bytes it was read from.
bool writeStations(const QString& path, const QList<Station>& stations,
                   const kvl::TextsAsRead* asRead = nullptr);

}  // namespace klvRadio
