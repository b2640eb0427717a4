// The commands that start the companion programs and the outside programs and pages
// (CompanionCommands.h).
#include "player/shell/CompanionCommands.h"

#include <QWidget>

#include "platform/core/Paths.h"
#include "player/core/CompanionLaunch.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistTabs.h"
#include "player/shell/BuildSettings.h"
#include "player/shell/Commands.h"
#include "player/shell/Forms.h"
#include "player/shell/GeneralMessages.h"

namespace kvl::build {

// QStringLiteral needs the macro to be a string literal, fixed when the program is built.
QString lyricsAddress() {
    return QStringLiteral(KVL_LYRICS_ADDRESS);
}

}  // namespace kvl::build

namespace kvl::shell {

namespace {

// Lists every row in order: a playlist of three entries gives 0, 1, 2.
QList<int> allRows(const Playlist& playlist) {
    QList<int> rows;
    rows.reserve(playlist.count());
    for (int row = 0; row < playlist.count(); ++row) rows.append(row);
    return rows;
}

}  // namespace

CompanionCommands::CompanionCommands(PlayerContext& context, QWidget& window,
                                     menus::Commands& commands, PlaylistViewLink view)
    : QObject(&window), ctx_(context), window_(window), view_(std::move(view)) {
    setObjectName(QStringLiteral("CompanionCommands"));
    const std::pair<const char*, menus::Commands::Handler> handlers[] = {
        {"Convert1", [this] { Convert1Click(); }},
        {"ConvertSelected1", [this] { ConvertSelected1Click(); }},
        {"ConvertPlaylist1", [this] { ConvertPlaylist1Click(); }},
        {"AudioConverter2", [this] { AudioConverter2Click(); }},
        {"VideoConverter2", [this] { VideoConverter2Click(); }},
        {"OpenURL2", [this] { OpenURL2Click(); }},
        {"GetCoverArt1", [this] { GetCoverArt1Click(); }},
        {"GetLyrics1", [this] { GetLyrics1Click(); }},
        {"Openanewplayer", [this] { OpenanewplayerClick(); }},
        {"needlegauge1", [this] { needlegauge1Click(); }},
        {"Playinexternalplayer1", [this] { Playinexternalplayer1Click(); }},
        {"OpeninanexternalApp2", [this] { OpeninanexternalApp2Click(); }},
        {"Checkfornewversion2", [this] { Checkfornewversion2Click(); }},
        // The playlist toolbar
        {"ToolButton37", [this] { AudioConverter2Click(); }},
        {"ToolButton38", [this] { VideoConverter2Click(); }},
    };
    // Each handler is bound with this object as its owner, so the connections end with it. The two
    // toolbar buttons run the same methods as the converter menu items.
    for (const auto& [name, handler] : handlers) commands.bind(QLatin1String(name), this, handler);
}

// The row is written only on success, so callers must test the result before using it. An empty
// selection, no shown playlist or a first row past the end all give nullptr.
const Playlist* CompanionCommands::selectedEntry(int* row) const {
    const Playlist* playlist = ctx_.tabs().current();
    const QList<int> rows = view_.selectedRows();
    if (!playlist || rows.isEmpty() || rows.first() >= playlist->count()) return nullptr;
    *row = rows.first();
    return playlist;
}

void CompanionCommands::convertRows(const QList<int>& rows) {
    // The paths are copied before the converter starts: the wait runs on the event loop, where
    // the playlist may change.
    int first = 0;
    // A selection is needed even when the rows are the whole playlist, as its first entry decides
    // the converter. Without one nothing is converted.
    const Playlist* playlist = selectedEntry(&first);
    if (!playlist) return;
    QStringList paths;
    for (int row : rows) {
        // Rows past the end are skipped, since the selection can be out of step with the playlist.
        if (row < playlist->count()) paths.append(playlist->at(row).path());
    }
    // One converter takes all the paths. With row 3 selected and rows 0 to 4 passed in, the path
    // of row 3 chooses the converter for all five.
    const ConverterChoice choice =
        converterFor(playlist->at(first).path(), ctx_.options().audioMasks());
    // The hand-off outlives this call, so it is given the window as its owner.
    auto* handOff = new ConverterHandOff(choice, paths, &window_);
    connect(handOff, &ConverterHandOff::failed, &window_, [](const QString& line) {
        if (Form39) Form39->addLine(line);
    });
    // Started only after the failure report is connected, so that an early failure still shows as
    // a line in the message window.
    handOff->start();
}

void CompanionCommands::Convert1Click() {
    // Sends every entry, whatever is selected; the selection only chooses the converter.
    if (const Playlist* playlist = ctx_.tabs().current()) convertRows(allRows(*playlist));
}

void CompanionCommands::ConvertSelected1Click() {
    convertRows(view_.selectedRows());
}

void CompanionCommands::ConvertPlaylist1Click() {
    const Playlist* playlist = ctx_.tabs().current();
    if (!playlist || playlist->isEmpty()) return;
    // Selecting the first row gives convertRows the entry it needs, so the first entry chooses the
    // converter whatever was selected before. An empty playlist has already returned, with the
    // selection untouched.
    view_.clearSelection();
    view_.selectRow(0);
    Convert1Click();
}

void CompanionCommands::AudioConverter2Click() {
    // Unlike the Convert commands, this passes no paths and needs no selection.
    startConverter(ConverterChoice::Audio);
}

void CompanionCommands::VideoConverter2Click() {
    startConverter(ConverterChoice::Video);
}

void CompanionCommands::OpenURL2Click() {
    startRadio();
}

void CompanionCommands::GetCoverArt1Click() {
    int row = 0;
    if (const Playlist* playlist = selectedEntry(&row)) {
        // The entry is taken as a local value, and only the first selected row counts when several
        // are selected.
        const PlaylistEntry entry = playlist->entry(row);
        startCoverDownload(entry.Artist, entry.Album, entry.Path);
    }
}

void CompanionCommands::GetLyrics1Click() {
    int row = 0;
    // With nothing selected the command does nothing and shows no message.
    if (const Playlist* playlist = selectedEntry(&row)) {
        const PlaylistEntry entry = playlist->entry(row);
        openLyrics(build::lyricsAddress(), entry.Artist, entry.Title);
    }
}

void CompanionCommands::OpenanewplayerClick() {
    startNewPlayer();
}

void CompanionCommands::needlegauge1Click() {
    startLevelMeter();
}

void CompanionCommands::Playinexternalplayer1Click() {
    int row = 0;
    // Only the first selected entry's path is handed over. The program is read from the options at
    // each click, so a changed setting counts at once; the second external program works the same
    // way with its own option.
    if (const Playlist* playlist = selectedEntry(&row))
        startExternalApp(ctx_.options().externalApp1(), playlist->at(row).path());
}

void CompanionCommands::OpeninanexternalApp2Click() {
    int row = 0;
    if (const Playlist* playlist = selectedEntry(&row))
        startExternalApp(ctx_.options().externalApp2(), playlist->at(row).path());
}

void CompanionCommands::Checkfornewversion2Click() {
    // The address is the one built into the program, and no playlist or selection is needed.
    openWebPage(build::webAddress());
}

}  // namespace kvl::shell
