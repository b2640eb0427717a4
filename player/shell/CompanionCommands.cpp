// The main window's commands that start the companion programs and the outside programs and pages:
// each gathers what the selected entries give and hands it to the starters in the core.
#include <QItemSelectionModel>
#include <QTreeView>

#include "platform/core/Paths.h"
#include "player/core/CompanionLaunch.h"
#include "player/core/Options.h"
#include "player/core/Playlist.h"
#include "player/shell/BuildSettings.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaylistViewArea.h"

using kvl::shell::MenusArea;

namespace kvl::build {

QString lyricsAddress() {
    return QStringLiteral(KVL_LYRICS_ADDRESS);
}

}  // namespace kvl::build

namespace {

// The selected entry: the first selected row of the view, when it is an entry of the playlist.
const kvl::Playlist* selectedEntryPlaylist(const TForm1& form, int* row) {
    const kvl::Playlist* playlist = form.currentPlaylist();
    const QList<int> rows = form.playlistView().selectedRows();
    if (!playlist || rows.isEmpty() || rows.first() >= playlist->count()) return nullptr;
    *row = rows.first();
    return playlist;
}

// Sends the paths of the given rows to the converter that the first selected entry chooses. The
// paths are copied before the converter starts: the wait runs on the event loop, where the
// playlist may change.
void convertRows(TForm1& form, const QList<int>& rows) {
    int first = 0;
    const kvl::Playlist* playlist = selectedEntryPlaylist(form, &first);
    if (!playlist) return;
    QStringList paths;
    for (int row : rows) {
        if (row < playlist->count()) paths.append(playlist->at(row).path());
    }
    const kvl::ConverterChoice choice =
        kvl::converterFor(playlist->at(first).path(), form.context().options().audioMasks());
    auto* handOff = new kvl::ConverterHandOff(choice, paths, &form);
    QObject::connect(handOff, &kvl::ConverterHandOff::failed, &form, [](const QString& line) {
        if (Form39) Form39->addLine(line);
    });
    handOff->start();
}

QList<int> allRows(const kvl::Playlist& playlist) {
    QList<int> rows;
    rows.reserve(playlist.count());
    for (int row = 0; row < playlist.count(); ++row) rows.append(row);
    return rows;
}

}  // namespace

void MenusArea::Convert1Click() {
    if (const kvl::Playlist* playlist = form_.currentPlaylist())
        convertRows(form_, allRows(*playlist));
}

void MenusArea::ConvertSelected1Click() {
    convertRows(form_, form_.playlistView().selectedRows());
}

void MenusArea::ConvertPlaylist1Click() {
    const kvl::Playlist* playlist = form_.currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    form_.playlistView().ListView1->clearSelection();
    form_.playlistView().ListView1->selectionModel()->select(
        form_.playlistView().ListView1->model()->index(0, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Convert1Click();
}

void MenusArea::AudioConverter2Click() {
    kvl::startConverter(kvl::ConverterChoice::Audio);
}

void MenusArea::VideoConverter2Click() {
    kvl::startConverter(kvl::ConverterChoice::Video);
}

void MenusArea::OpenURL2Click() {
    kvl::startRadio();
}

void MenusArea::GetCoverArt1Click() {
    int row = 0;
    if (const kvl::Playlist* playlist = selectedEntryPlaylist(form_, &row)) {
        const kvl::PlaylistEntry entry = playlist->entry(row);
        kvl::startCoverDownload(entry.Artist, entry.Album, entry.Path);
    }
}

void MenusArea::GetLyrics1Click() {
    int row = 0;
    if (const kvl::Playlist* playlist = selectedEntryPlaylist(form_, &row)) {
        const kvl::PlaylistEntry entry = playlist->entry(row);
        kvl::openLyrics(kvl::build::lyricsAddress(), entry.Artist, entry.Title);
    }
}

void MenusArea::OpenanewplayerClick() {
    kvl::startNewPlayer();
}

void MenusArea::needlegauge1Click() {
    kvl::startLevelMeter();
}

void MenusArea::Playinexternalplayer1Click() {
    int row = 0;
    if (const kvl::Playlist* playlist = selectedEntryPlaylist(form_, &row))
        kvl::startExternalApp(options().externalApp1(), playlist->at(row).path());
}

void MenusArea::OpeninanexternalApp2Click() {
    int row = 0;
    if (const kvl::Playlist* playlist = selectedEntryPlaylist(form_, &row))
        kvl::startExternalApp(options().externalApp2(), playlist->at(row).path());
}

void MenusArea::Checkfornewversion2Click() {
    kvl::openWebPage(kvl::build::webAddress());
}
