#pragma once
// A playlist entry for a file as adding it without tags makes it: its path, file name and
// extension.
#include <QFileInfo>

#include "platform/core/Paths.h"
#include "player/core/Playlist.h"

namespace kvltest {

inline kvl::PlaylistEntry entryForFile(const QString& path) {
    kvl::PlaylistEntry e;
    e.Path = path;
    e.FileName = QFileInfo(path).fileName();
    e.Extension = kvl::GetFileExtension(path);
    return e;
}

}  // namespace kvltest
