#pragma once
// M3U and PLS lists as the player and the converters meet them: written by this player and by
// others, on Windows and on Linux, with the paths each must give. The player's reader and the
// converters' file list are both held to the same table.
#include <QString>
#include <QStringList>
#include <vector>

namespace kvltest {

struct PlaylistPathFixture {
    QString file;          // the list, written into the folder
    bool pls = false;      // else M3U
    QStringList expected;  // the paths the list gives, in order
};

// Writes every fixture into folder (which must exist).
std::vector<PlaylistPathFixture> writePlaylistPathFixtures(const QString& folder);

}  // namespace kvltest
