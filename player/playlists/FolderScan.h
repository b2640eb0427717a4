#pragma once
// The folder scan without its window: walks a folder (and, when asked, its subfolders, depth
// first), decides by the mode, the minimum size and the duplicate settings which files to read,
// reads each through ScanReaders and hands the entries to a target in batches.
//
// Listings come from opendir/readdir with one fstatat per entry (links followed), sorted by name
// without case. There is no "system" attribute here, so only the names "." and "..",
// "$RECYCLE.BIN" and "Recycler" (any case) are passed over; entries that are neither folders nor
// regular files (devices, pipes, sockets, dangling links) are passed over too. A folder reached a
// second time (by device and inode: a link loop, or two links to one folder) is not entered again.
// A name that a playlist cannot keep (player/core/EntryNames.h) is refused and the target told: a
// file only when it would have been read, a folder (the scanned one too) once, without entering it.
//
// The scan runs on the caller's thread. About every 50 ms it hands the entries read so far to the
// target and lets the target run its event loop; the target answers whether to stop, and the
// scan then stops after the entry in hand at every level.
#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "player/playlists/ScanReaders.h"

namespace kvl {

class Playlist;

// ScanMode: -1 all files, 1 video files, 2 audio files, 3 a custom extension list.
enum ScanMode : int { ScanAll = -1, ScanVideo = 1, ScanAudio = 2, ScanCustom = 3 };

struct ScanOptions {
    int mode = ScanAll;
    qint64 minimumSize = 0;         // bytes; modes 1 to 3 pass over smaller files
    QString customList;             // mode 3
    bool includeSubfolders = true;  // "Include subfolders"
    bool newFilesOnly = false;      // "Search new files"
    bool noDuplicates = false;      // "Do not add dublicate files"
    QString videoMasks;             // the settings' video file masks
    QString audioMasks;             // the settings' audio file masks
};

// A plain, case-sensitive search of the extension in the whole list text ("mp" occurs in
// "*.mp3; *.flac"); an empty extension never occurs.
bool occursIn(const QString& extension, const QString& list);

// Where the entries go.
class ScanTarget {
public:
    virtual ~ScanTarget() = default;
    // The playlist that entries go to now (the duplicate test looks at it); null when none.
    virtual const Playlist* playlist() const = 0;
    // Appends the entries in order.
    virtual void append(const std::vector<ScanTrack>& tracks) = 0;
    // A folder is being entered (the scan window shows it).
    virtual void folderEntered(const QString&) {}
    // A file or folder was refused: the line says which and why.
    virtual void refused(const QString&) {}
    // Lets the event loop run; true when the scan is to stop.
    virtual bool keepAlive() = 0;
};

class FolderScanner {
public:
    static constexpr int kKeepAliveMs = 50;

    FolderScanner(ScanOptions options, ScanReaders& readers, ScanTarget& target);

    // Scans folder; the entries read are all handed to the target when it returns.
    void scan(const QString& folder);
    bool stopped() const { return stop_; }
    // How often the target's event loop runs (tests use 0: after every entry).
    void setKeepAliveInterval(int ms);

    // The folder or file examined last and its extension, as the scan window keeps them.
    QString CurrentPath;
    QString CurrentExtension;

private:
    void scanFolder(const QString& folder);
    // How a file of the extension is read under the scan's mode; None: it is not added.
    enum class Reading { None, ByRow, MediaInfoVideo, MediaInfoAudio };
    Reading readingOf(const QString& extension) const;
    // False when the file goes straight to the next entry (duplicate, too small). refusal: why a
    // playlist cannot keep the file's name, if it cannot.
    bool examineFile(const QString& folder, const QString& name, qint64 size,
                     const std::optional<QString>& refusal);
    bool isKnown(const QString& path);
    void rebuildKnownPaths(const Playlist* playlist);
    // Step after each examined entry: hand over and keep the window alive every 50 ms.
    void afterEntry();
    void flush();

    ScanOptions options_;
    ScanReaders& readers_;
    ScanTarget& target_;
    std::set<std::pair<quint64, quint64>> visited_;  // device, inode
    // The case-folded paths of the target playlist, and which playlist (with how many entries)
    // they were taken from; rebuilt when the user changes either while the scan runs.
    QSet<QString> knownPaths_;
    const Playlist* knownFor_ = nullptr;
    int knownCount_ = -1;
    std::vector<ScanTrack> batch_;
    QElapsedTimer sinceKeepAlive_;
    int keepAliveMs_ = kKeepAliveMs;
    bool stop_ = false;
};

}  // namespace kvl
