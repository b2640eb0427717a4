/*
 * Builds one two-entry playlist in memory and loads the stored files that the writers' output is
 * compared with. The plain entries can be changed by a test before it appends them itself, or
 * taken ready in a playlist that the caller owns. The entry values and the stored files have to
 * change together, since the comparisons are byte for byte.
 */
#pragma once
// The playlist that the hand-written files in fixtures/ hold, and small helpers of these tests.
#include <QString>
#include <memory>
#include <vector>

#include "player/core/Playlist.h"
#include "tests/support/TestSupport.h"

namespace kvltest {

inline std::vector<kvl::PlaylistEntry> twoEntries() {
    kvl::PlaylistEntry a;
    a.Title = QStringLiteral("Song One");
    a.Number = QStringLiteral("7");
    a.Artist = QStringLiteral("Band");
    a.Album = QStringLiteral("Album");
    a.Track = QStringLiteral("1");
    a.Year = QStringLiteral("2001");
    a.Duration = QStringLiteral("03:20");
    a.Genre = QStringLiteral("Rock");
    a.Bitrate = QStringLiteral("320 kbps");
    a.FileName = QStringLiteral("01 Song One.flac");
    a.Path = QStringLiteral("/music/Band/01 Song One.flac");
    a.Extension = QStringLiteral("flac");
    // Artist, year and genre stay empty here, and the texts hold quotes, a semicolon, angle
    // brackets, an ampersand and non-ASCII letters, so the second entry exercises what the first
    // does not.
    kvl::PlaylistEntry b;
    b.Title = QStringLiteral("Say \"Gr\u00fc\u00dfe\"");
    b.Number = QStringLiteral("3");
    b.Album = QStringLiteral("Live; Vol 2");
    b.Track = QStringLiteral("2");
    b.Duration = QStringLiteral("-");
    b.Bitrate = QStringLiteral("-");
    b.FileName = QStringLiteral("02 a<b> & \"c\".mp3");
    b.Path = QStringLiteral("/music/Band/02 a<b> & \"c\".mp3");
    b.Extension = QStringLiteral("mp3");
    return {a, b};
}

inline std::unique_ptr<kvl::Playlist> twoEntryPlaylist() {
    auto p = std::make_unique<kvl::Playlist>();
    p->append(twoEntries());
    return p;
}

inline QByteArray fixture(const QString& name) {
    return readFile(sourceDir() + QStringLiteral("/tests/player/playlists/fixtures/") + name);
}

}  // namespace kvltest
