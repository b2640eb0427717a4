/*
 * Reads the saved playback position from the ini file and plays it again. resumePlayback starts
 * the file before seeking, since the seek applies to the item then open, and marks the playlist
 * entry last, so a failed start leaves the tabs alone.
 */
#include "player/core/StartupResume.h"

#include "platform/ini/IniFile.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"

namespace kvl {

namespace {
const QString kSection = QStringLiteral("PlaybackPos");
}

std::optional<ResumeRecord> readResumeRecord(const IniFile& ini) {
    if (!ini.readBool(QStringLiteral("Video"), QStringLiteral("Resume"), false))
        return std::nullopt;
    if (ini.readSection(kSection).isEmpty()) return std::nullopt;
    ResumeRecord record;
    record.file = ini.readString(kSection, QStringLiteral("File"));
    record.seconds = storedSeconds(ini.readString(kSection, QStringLiteral("Time")));
    record.playlist = ini.readInteger(kSection, QStringLiteral("Pl"), -1);
    record.entry = ini.readInteger(kSection, QStringLiteral("PlPos"), -1);
    return record;
}

bool resumePlayback(Transport& transport, PlaylistTabs& tabs, const ResumeRecord& record) {
    if (record.file.isEmpty() || !transport.start(record.file, false)) return false;
    if (record.seconds > 0) transport.seekToSeconds(record.seconds);
    // A number below 0, the default for a missing key, skips the lookup. A null playlist or an
    // entry past the end leaves the tabs as they were, while playback goes on.
    Playlist* playlist = record.playlist >= 0 ? tabs.playlist(record.playlist) : nullptr;
    if (playlist && record.entry >= 0 && record.entry < playlist->count()) {
        tabs.playingTabNumber() = record.playlist;
        playlist->setCurrentIndex(record.entry);
    }
    return true;
}

}  // namespace kvl
