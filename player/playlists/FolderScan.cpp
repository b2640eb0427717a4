/*
 * Walks a folder tree and collects media entries for a target. scan() starts the walk,
 * scanFolder() recurses through sorted listings, and examineFile() filters each file, picks a
 * reader by readingOf() and puts the result in batch_. afterEntry() hands the batch over at
 * intervals and asks whether to stop; scan() flushes the rest at the end. Two sets steer the walk:
 * visited_ prevents entering a subfolder twice, and knownPaths_ mirrors the target playlist for
 * the duplicate test.
 */
#include "player/playlists/FolderScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <cstring>

#include "platform/core/Paths.h"
#include "player/core/EntryNames.h"
#include "player/core/Playlist.h"

namespace kvl {

namespace {

// st holds valid data only when statted is true; a dangling link fails the stat and is then passed
// over.
struct Listed {
    QString name;
    QByteArray notText;  // the name's bytes when text cannot hold them (no UTF-8), else empty
    bool statted = false;
    struct stat st {};
};

// The folder's entries without "." and "..", in name order; empty when it cannot be listed.
std::vector<Listed> listFolder(const QString& folder) {
    // The folder is read whole and closed before scanFolder() descends, so deep nesting does not
    // keep a directory handle open per level.
    std::vector<Listed> items;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) return items;
    // The descriptor belongs to dir and is closed by closedir(); it must not be closed separately.
    const int fd = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        Listed item;
        const QByteArray native(e->d_name);
        item.name = QFile::decodeName(native);
        if (!isTextFileName(native)) item.notText = native;
        item.statted = fstatat(fd, e->d_name, &item.st, 0) == 0;
        items.push_back(std::move(item));
    }
    closedir(dir);
    std::sort(items.begin(), items.end(),
              [](const Listed& a, const Listed& b) { return nameLess(a.name, b.name); });
    return items;
}

bool isRecycleBin(const QString& name) {
    const QString lower = name.toLower();
    return lower == QLatin1String("$recycle.bin") || lower == QLatin1String("recycler");
}

QString joinPath(const QString& folder, const QString& name) {
    // Avoids a double slash at the root: "/" and "a" give "/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Why a playlist cannot keep the listed entry's name (EntryNames.h); nothing when it can.
std::optional<QString> refusalOf(const QString& folder, const Listed& item) {
    // The path is built from the raw bytes here, because the decoded name cannot stand for them.
    if (!item.notText.isEmpty()) {
        QByteArray path = QFile::encodeName(folder);
        if (!path.endsWith('/')) path += '/';
        return notTextNameRefusal(path + item.notText);
    }
    return entryNameRefusal(joinPath(folder, item.name));
}

}  // namespace

bool occursIn(const QString& extension, const QString& list) {
    // The empty test is needed because contains() finds an empty string in any text.
    return !extension.isEmpty() && list.contains(extension, Qt::CaseSensitive);
}

FolderScanner::FolderScanner(ScanOptions options, ScanReaders& readers, ScanTarget& target)
    : options_(std::move(options)), readers_(readers), target_(target) {}

void FolderScanner::setKeepAliveInterval(int ms) {
    keepAliveMs_ = ms;
}

void FolderScanner::scan(const QString& folder) {
    stop_ = false;
    sinceKeepAlive_.start();
    // Every file below a name that cannot be kept would be refused: the folder is, once.
    if (const std::optional<QString> refusal = entryNameRefusal(folder)) {
        target_.refused(*refusal);
        return;
    }
    struct stat st {};
    // Records the starting folder, so that a link further down that leads back to it is not
    // entered. visited_ is not cleared between calls on one scanner.
    if (stat(QFile::encodeName(folder).constData(), &st) == 0) {
        visited_.insert({quint64(st.st_dev), quint64(st.st_ino)});
    }
    scanFolder(folder);
    flush();
}

void FolderScanner::scanFolder(const QString& folder) {
    for (const Listed& item : listFolder(folder)) {
        // Tested by name before the type, so a plain file of that name is passed over as well.
        if (isRecycleBin(item.name)) {
            afterEntry();
        } else if (item.statted && S_ISDIR(item.st.st_mode)) {
            const QString subfolder = joinPath(folder, item.name);
            CurrentPath = subfolder;
            target_.folderEntered(subfolder);
            // The insertion reports through .second whether the folder is new. It is recorded even
            // when subfolders are not to be entered.
            const bool firstVisit =
                visited_.insert({quint64(item.st.st_dev), quint64(item.st.st_ino)}).second;
            if (options_.includeSubfolders && firstVisit) {
                if (const std::optional<QString> refusal = refusalOf(folder, item)) {
                    target_.refused(*refusal);
                } else {
                    scanFolder(subfolder);
                }
            }
            afterEntry();
        } else if (item.statted && S_ISREG(item.st.st_mode)) {
            // Duplicates and files that are too small skip afterEntry(), so they neither flush the
            // batch nor ask the target to stop.
            if (examineFile(folder, item.name, item.st.st_size, refusalOf(folder, item)))
                afterEntry();
        } else {
            afterEntry();
        }
        // After a stop in a subfolder, the caller's afterEntry() returns at once and this test
        // ends its loop too, level by level.
        if (stop_) return;
    }
}

FolderScanner::Reading FolderScanner::readingOf(const QString& extension) const {
    // A row of the readers decides by itself; a file of no row goes to MediaInfo when the masks
    // take it.
    const auto rowThenMasks = [&](bool video, bool audio) {
        if (ScanReaders::hasRow(extension)) return Reading::ByRow;
        if (video && occursIn(extension, options_.videoMasks)) return Reading::MediaInfoVideo;
        if (audio && occursIn(extension, options_.audioMasks)) return Reading::MediaInfoAudio;
        return Reading::None;
    };
    // ScanVideo goes by the masks alone and uses MediaInfo even for an extension that has a row.
    // ScanCustom needs a match in the custom list first; an extension found there with neither a
    // row nor a mask still gives None.
    switch (options_.mode) {
        case ScanAll:
            return rowThenMasks(true, true);
        case ScanVideo:
            return occursIn(extension, options_.videoMasks) ? Reading::MediaInfoVideo
                                                            : Reading::None;
        case ScanAudio:
            return rowThenMasks(false, true);
        case ScanCustom:
            return occursIn(extension, options_.customList) ? rowThenMasks(true, true)
                                                            : Reading::None;
        default:
            return Reading::None;
    }
}

bool FolderScanner::examineFile(const QString& folder, const QString& name, qint64 size,
                                const std::optional<QString>& refusal) {
    CurrentExtension = GetFileExtension(name);
    CurrentPath = joinPath(folder, name);
    if ((options_.newFilesOnly || options_.noDuplicates) && isKnown(CurrentPath)) return false;
    const ScanFile file{name, CurrentPath, CurrentExtension, size};
    // With a minimum of 1000 bytes, a file of 999 is passed over and one of 1000 is read; ScanAll
    // ignores the limit.
    if (options_.mode != ScanAll && size < options_.minimumSize) return false;

    const Reading reading = readingOf(file.extension);
    if (reading == Reading::None) return true;
    // Only a file that would be added is refused: a cover or a text file is passed over as ever.
    if (refusal) {
        target_.refused(*refusal);
        return true;
    }
    ScanTrack track;
    bool add = true;
    switch (reading) {
        case Reading::ByRow:
            // Any outcome other than Added drops the track, but the file still counts as examined.
            add = readers_.readByExtension(file, &track) == ScanReaders::Outcome::Added;
            break;
        case Reading::MediaInfoVideo:
            track = readers_.readWithMediaInfo(file, MediaKind::Video);
            break;
        case Reading::MediaInfoAudio:
            track = readers_.readWithMediaInfo(file, MediaKind::Audio);
            break;
        case Reading::None:
            break;
    }
    if (add) batch_.push_back(std::move(track));
    return true;
}

bool FolderScanner::isKnown(const QString& path) {
    const Playlist* playlist = target_.playlist();
    const int count = playlist ? playlist->count() : 0;
    // knownCount_ starts at -1, which no real count equals, so the first call builds the set even
    // without a playlist.
    if (playlist != knownFor_ || count != knownCount_) rebuildKnownPaths(playlist);
    // Entries read but not handed over yet are not in the playlist; a scan never reaches one
    // path twice, so they need no test.
    return knownPaths_.contains(path.toCaseFolded());
}

void FolderScanner::rebuildKnownPaths(const Playlist* playlist) {
    knownPaths_.clear();
    knownFor_ = playlist;
    knownCount_ = playlist ? playlist->count() : 0;
    if (!playlist) return;
    knownPaths_.reserve(knownCount_);
    for (int row = 0; row < playlist->count(); ++row)
        knownPaths_.insert(playlist->at(row).path().toCaseFolded());
}

void FolderScanner::afterEntry() {
    // The batch is handed over before keepAlive(), so the target has the entries when its event
    // loop runs. The timer restarts afterwards, so time spent in that loop does not count towards
    // the next interval.
    if (stop_ || sinceKeepAlive_.elapsed() < keepAliveMs_) return;
    flush();
    if (target_.keepAlive()) stop_ = true;
    sinceKeepAlive_.restart();
}

void FolderScanner::flush() {
    if (batch_.empty()) return;
    const Playlist* before = target_.playlist();
    const int countBefore = before ? before->count() : 0;
    target_.append(batch_);
    // Keep the known paths in step with what was just appended to the same playlist.
    const Playlist* after = target_.playlist();
    // The set is extended only if it matched the playlist before and exactly the batch was added:
    // 100 entries and a batch of 5 must give 105. Otherwise it stays as it was, and isKnown()
    // rebuilds it when the playlist or count differs.
    if (before == knownFor_ && countBefore == knownCount_ && after == before && after &&
        after->count() == countBefore + static_cast<int>(batch_.size())) {
        for (const ScanTrack& t : batch_) knownPaths_.insert(t.Path.toCaseFolded());
        knownCount_ = after->count();
    }
    batch_.clear();
}

}  // namespace kvl
