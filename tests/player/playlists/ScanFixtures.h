#pragma once
// Files for the folder-scan tests: WAV files of an exact size and a recording scan target.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <vector>

#include "player/core/Playlist.h"
#include "player/playlists/FolderScan.h"
#include "tests/support/TestSupport.h"

namespace kvltest {

// A WAV file of exactly size bytes (at least 44): 8-bit mono at 8000 Hz, silence.
inline bool writeWav(const QString& path, qint64 size) {
    const auto dataBytes = static_cast<quint32>(size - 44);
    QByteArray b;
    auto u32 = [&](quint32 v) {
        char le[4];
        qToLittleEndian(v, le);
        b.append(le, 4);
    };
    auto u16 = [&](quint16 v) {
        char le[2];
        qToLittleEndian(v, le);
        b.append(le, 2);
    };
    b.append("RIFF");
    u32(static_cast<quint32>(size - 8));
    b.append("WAVEfmt ");
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // rate
    u32(8000);  // bytes per second
    u16(1);     // block
    u16(8);     // bits
    b.append("data");
    u32(dataBytes);
    b.append(QByteArray(dataBytes, char(0x80)));
    return writeFile(path, b);
}

// Keeps what the scan hands over; can ask the scan to stop at its n-th keep-alive.
class RecordingTarget : public kvl::ScanTarget {
public:
    kvl::Playlist list;
    std::vector<kvl::ScanTrack> tracks;
    QStringList folders;
    QStringList refusals;
    int keepAlives = 0;
    int stopAt = -1;

    const kvl::Playlist* playlist() const override { return &list; }
    void append(const std::vector<kvl::ScanTrack>& batch) override {
        for (const kvl::ScanTrack& t : batch) {
            tracks.push_back(t);
            kvl::PlaylistEntry e;
            e.Path = t.Path;
            list.append(e);
        }
    }
    void folderEntered(const QString& path) override { folders.append(path); }
    void refused(const QString& line) override { refusals.append(line); }
    bool keepAlive() override { return ++keepAlives == stopAt; }

    QStringList names() const {
        QStringList n;
        for (const kvl::ScanTrack& t : tracks) n.append(t.FileName);
        return n;
    }
};

}  // namespace kvltest
