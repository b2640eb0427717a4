// The main window's side of the file-information window: opening it for a path and an entry, and
// the access to the current tab's playlist its Previous and Next buttons and tag editor use.
#include <QItemSelectionModel>
#include <QTreeView>

#include "player/core/Playlist.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/tags/TagsInfo.h"

using kvl::shell::MenusArea;

void MenusArea::showFileInformation(const QString& path, int entryIndex) {
    if (!Form5) return;
    Form5->MediaInfoHandle = Form7 ? Form7->MediaInfoHandle : nullptr;
    TForm5::PlaylistAccess& access = Form5->Playlist;
    access.count = [this] {
        const kvl::Playlist* playlist = form_.currentPlaylist();
        return playlist ? playlist->count() : 0;
    };
    access.entry = [this](int index) -> std::optional<kvl::TagEditorEntryTexts> {
        const kvl::Playlist* playlist = form_.currentPlaylist();
        if (!playlist || index < 0 || index >= playlist->count()) return std::nullopt;
        const auto e = playlist->at(index);
        return kvl::TagEditorEntryTexts{e.path(), e.title(), e.artist(), e.album(),
                                        e.year(), e.genre(), e.track()};
    };
    access.select = [this](int index) {
        form_.playlistView().ListView1->clearSelection();
        form_.playlistView().ListView1->selectionModel()->select(
            form_.playlistView().ListView1->model()->index(index, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    Form5->showFor(path, entryIndex);
}
