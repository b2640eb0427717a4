/*
 * Loads and saves the station list as groups of four text lines. Position alone tells the values
 * apart, so the reading order and the writing order must stay the same. The asRead record filled
 * by readStations is meant to be handed to writeStations.
 */
#include "tools/klvRadio/StationList.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"

namespace klvRadio {

QString stationListPath() {
    return kvl::dataFile(QStringLiteral("RadioList.rkvl"));
}

QList<Station> readStations(const QString& path, kvl::TextsAsRead* asRead) {
    QStringList lines;
    QList<Station> stations;
    if (!kvl::readTextLines(path, &lines, nullptr, asRead)) return stations;
    // value() gives an empty string past the end, so five lines make two stations, the second with
    // just a name.
    for (qsizetype n = 0; n < lines.size(); n += 4) {
        stations.append(
            Station{lines.value(n), lines.value(n + 1), lines.value(n + 2), lines.value(n + 3)});
    }
    return stations;
}

bool writeStations(const QString& path, const QList<Station>& stations,
                   const kvl::TextsAsRead* asRead) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    QStringList lines;
    for (const Station& s : stations) {
        for (const QString* value : {&s.name, &s.genre, &s.bitrate, &s.url}) {
            // Each break character becomes one blank, so a CR LF pair turns into two.
            lines.append(QString(*value).replace(lineBreaks, QStringLiteral(" ")));
        }
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    return kvl::writeFileAtomic(path, kvl::encodeLines(lines, false, "\r\n", asRead));
}

}  // namespace klvRadio
