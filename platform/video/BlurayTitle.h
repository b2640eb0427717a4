#pragma once
// A Blu-ray folder's main title, as a list of clip files to play one after the other.
//
// Linux facility: libbluray reads the disc's playlists (BDMV/PLAYLIST/*.mpls) and names the main
// title's clips (BDMV/STREAM/<clip>.m2ts) with their place in the title; the clips then play in
// order through the video pipeline as one item (VideoPipeline::openSequence).
//
// What it cannot do: Blu-ray menus (BD-J and HDMV menus need a Java runtime and a menu engine
// that are not here), discs protected by AACS or BD+, and a clip's in and out points (each clip
// plays whole, as the main title's clips of an unprotected disc are made).
#include <QList>
#include <QString>
#include <QStringList>

namespace kvl {

struct BlurayClip {
    QString path;       // the clip's .m2ts file
    qint64 start = 0;   // where it starts in the title, 100-ns units
    qint64 length = 0;  // 100-ns units
};

struct BlurayTitle {
    QList<BlurayClip> clips;
    qint64 length = 0;  // 100-ns units
    bool isEmpty() const { return clips.isEmpty(); }
    QStringList paths() const;
    // The clip that holds a time of the title (the last one for a time past its end).
    int clipAt(qint64 time) const;
};

// True when the path names a Blu-ray index file ("index.bdmv", in any case).
bool isBlurayIndex(const QString& path);
// The main title of the disc whose index file (BDMV/index.bdmv) or folder is given; empty when
// libbluray cannot read it or it has no clip. When libbluray itself cannot be loaded, missing
// (when given) gets the message that says so.
BlurayTitle readBlurayMainTitle(const QString& indexOrFolder, QString* missing = nullptr);

}  // namespace kvl
