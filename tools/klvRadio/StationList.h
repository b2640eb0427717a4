#pragma once
// The radio's station list, RadioList.rkvl in the data folder: plain text, four lines per station
// (Name, Genre, Bitrate, URL) in list order, no header, every line ended by CR LF, written in UTF-8
// without a byte-order mark; read with the usual detection (a byte-order mark, else UTF-8, else
// Windows-1252), any line end accepted. An empty value is an empty line.
#include <QList>
#include <QString>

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
// four lines is kept with the missing values empty, so no typed name is lost.
QList<Station> readStations(const QString& path);

// Replaces the file in one step, creating its folder when needed; false (the old file intact) on
// failure. A line break inside a value would shift every later station, so it becomes a blank.
bool writeStations(const QString& path, const QList<Station>& stations);

}  // namespace klvRadio
