#include "player/playlists/PlaylistFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "player/core/Options.h"
#include "player/playlists/KvlFile.h"
#include "player/playlists/M3u_pls.h"
#include "player/playlists/MediaLength.h"
#include "player/playlists/PlaylistExport.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"

namespace kvl {

namespace {

// New Playlist as the loads run it: a playlist with the default name, appended and selected.
void newPlaylistForLoad(TForm1& form) {
    form.createPlaylist(QStringLiteral("Playlist ") +
                        QString::number(static_cast<int>(form.Playlists.size()) + 1));
}

void addEachFile(TForm1& form, const QStringList& paths, bool processEvents) {
    for (const QString& path : paths) {
        form.AddFileToPlaylist(path);
        if (processEvents) QCoreApplication::processEvents();
    }
}

void reportWriteFailure(const QString& file) {
    if (Form39) Form39->addLine(QStringLiteral("Cannot write ") + file);
}

}  // namespace

QStringList kvlPlaylistPaths(const QString& file) {
    QByteArray bytes;
    if (!readFileBytes(file, &bytes)) return {};
    QStringList paths;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (!bom &&
        (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || !isValidUtf8(bytes))) {
        const QStringList lines = splitLines(decodeText(bytes));
        for (qsizetype at = PlaylistEntry::PathField; at < lines.size();
             at += PlaylistEntry::FieldCount) {
            paths.append(lines[at]);
        }
        return paths;
    }
    // UTF-8: only the Path lines are decoded. Lines end at CR LF, LF or a lone CR.
    const char* p = bytes.constData() + (bom ? 3 : 0);
    const char* const end = bytes.constData() + bytes.size();
    paths.reserve((end - p) / 400 + 1);
    for (qsizetype line = 0; p < end; ++line) {
        const char* stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
        if (line % PlaylistEntry::FieldCount == PlaylistEntry::PathField) {
            paths.append(QString::fromUtf8(p, stop - p));
        }
        p = stop;
        if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
    return paths;
}

QStringList m3uPairs(const Playlist& playlist) {
    QStringList pairs;
    pairs.reserve(playlist.count() * 2);
    for (const PlaylistEntry& e : playlist.entries()) {
        pairs << e.Artist + QStringLiteral(" - ") + e.Title << e.Path;
    }
    return pairs;
}

QStringList plsPairs(const Playlist& playlist) {
    QStringList pairs;
    pairs.reserve(playlist.count() * 2);
    for (const PlaylistEntry& e : playlist.entries()) pairs << e.Path << e.Title;
    return pairs;
}

bool savePlaylistFile(const Playlist& playlist, const QString& file, int filterIndex) {
    switch (filterIndex) {
        case KvlFilter:
            return writeKvlFile(file, playlist);
        case M3uFilter:
            return SaveM3uPlaylist(m3uPairs(playlist), file);
        case PlsFilter:
            return SavePlsPlaylist(plsPairs(playlist), file);
        default:
            return false;
    }
}

std::vector<PlaylistEntry> cueSheetEntries(const QString& cueFile, bool normalize) {
    qint64 lastStart = 0;
    std::vector<PlaylistEntry> entries = ParseCueSheet(cueFile, &lastStart, normalize);
    if (!entries.empty()) {
        const qint64 length = audioFileLengthSeconds(GetCueAudioFile(cueFile, normalize));
        entries.back().Duration =
            length < 0 ? QStringLiteral("-") : cueDurationText(length - lastStart);
    }
    return entries;
}

bool normalizeCueSetting() {
    return options().normalizeCueSheets();
}
bool playOnPlaylistOpenSetting() {
    return options().playOnPlaylistOpen();
}

QString GetCueAudioFile(const QString& cueFile) {
    return GetCueAudioFile(cueFile, normalizeCueSetting());
}

}  // namespace kvl

// --- The main window's commands ---

void TForm1::LoadPlaylist4Click() {
    if (!OpenDialog3.execute(this)) return;
    const QString file = OpenDialog3.FileName;
    setTag(LoadPlaylist4, 1);
    switch (OpenDialog3.FilterIndex) {
        case kvl::KvlFilter:
            kvl::newPlaylistForLoad(*this);
            for (const QString& path : kvl::kvlPlaylistPaths(file)) {
                if (QFileInfo(path).isFile()) AddFileToPlaylist(path);
                QCoreApplication::processEvents();
            }
            break;
        case kvl::M3uFilter:
        case kvl::PlsFilter: {
            const QStringList paths = OpenDialog3.FilterIndex == kvl::M3uFilter
                                          ? kvl::LoadM3uPlaylist(file)
                                          : kvl::LoadPlsPlaylist(file);
            if (!paths.isEmpty()) {
                kvl::newPlaylistForLoad(*this);
                kvl::addEachFile(*this, paths, true);
            }
            setTag(LoadPlaylist4, 0);
            refreshPlaylistView();
            if (kvl::playOnPlaylistOpenSetting()) {
                if (auto* play = findChild<QAction*>(QStringLiteral("Play4"))) play->trigger();
            }
            return;
        }
        case kvl::CueFilter:
            LoadCueSheet(file);
            break;
        default:
            break;
    }
    setTag(LoadPlaylist4, 0);
    refreshPlaylistView();
}

void TForm1::SavePlaylist3Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    if (!SaveDialog2.execute(this)) return;
    if (!kvl::savePlaylistFile(*playlist, SaveDialog2.FileName, SaveDialog2.FilterIndex)) {
        kvl::reportWriteFailure(SaveDialog2.FileName);
    }
}

void TForm1::HTML1Click(QObject* sender) {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    SaveDialog1.FilterIndex = sender == CSV2 ? 2 : 1;
    if (!SaveDialog1.execute(this)) return;
    if (!kvl::exportPlaylist(*playlist, SaveDialog1.FileName, SaveDialog1.FilterIndex)) {
        kvl::reportWriteFailure(SaveDialog1.FileName);
    }
}

void TForm1::CSV2Click() {
    HTML1Click(CSV2);
}

void TForm1::LoadCueSheet(const QString& cueFile) {
    if (!currentPlaylist()) kvl::newPlaylistForLoad(*this);
    if (kvl::countCueFileLines(cueFile) > 1 && !(Form7 && Form7->isVisible())) {
        // A sheet of several audio files: its folder's media files are added instead.
        if (Form7) Form7->ScanFolder(QFileInfo(cueFile).absolutePath(), -1, 0, QString());
        refreshPlaylistView();
        return;
    }
    std::vector<kvl::PlaylistEntry> entries =
        kvl::cueSheetEntries(cueFile, kvl::normalizeCueSetting());
    kvl::Playlist* playlist = currentPlaylist();
    for (kvl::PlaylistEntry& e : entries) playlist->append(std::move(e));
    refreshPlaylistView();
}
