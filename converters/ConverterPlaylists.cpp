/*
 * Picks the path lines out of a kvl playlist by their fixed position.
 */
#include "converters/ConverterPlaylists.h"

#include "platform/core/TextFile.h"

namespace kvl::converter {

namespace {
constexpr int kKvlBlock = 12;
constexpr int kKvlPathLine = 10;
}  // namespace

QStringList LoadKvlPaths(const QString& playlistPath, bool* ok) {
    QStringList lines;
    QStringList paths;
    const bool read = readTextLines(playlistPath, &lines);
    if (ok) *ok = read;
    if (!read) return paths;
    for (qsizetype block = 0; block + kKvlPathLine < lines.size(); block += kKvlBlock) {
        paths.append(lines[block + kKvlPathLine]);
    }
    return paths;
}

}  // namespace kvl::converter
