#include "player/core/AutosaveStore.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "player/core/KvlFile.h"

namespace kvl {

namespace {
const QString kIndexName = QStringLiteral("_indexkvl");

bool isHex(QChar c) {
    return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
}

// The store's own entries: its playlist files (every "*.kvl" file, the extension compared without
// case) and its index. Everything else in the folder is the user's.
bool hasStoreName(const QString& name) {
    return name == kIndexName || name.endsWith(QLatin1String(".kvl"), Qt::CaseInsensitive);
}
bool isStoreFile(const QFileInfo& entry) {
    return entry.isFile() && hasStoreName(entry.fileName());
}

QFileInfoList folderEntries(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
}

// Moves the user's entries from one store folder into another; false when one of them could not be
// moved (it stays where it was).
bool moveUserEntries(const QString& from, const QString& to) {
    bool all = true;
    for (const QFileInfo& entry : folderEntries(from)) {
        if (isStoreFile(entry)) continue;
        all = QDir().rename(entry.filePath(), QDir(to).filePath(entry.fileName())) && all;
    }
    return all;
}

// Finishes a swap that an exit left in the middle, so that the folder holds a whole store and every
// entry of the user's:
//  - a new store still being written (".new") holds only store files and is dropped;
//  - between the two renames (no folder, ".old" there) the old store comes back, with the user's
//    entries that never left it;
//  - after them (both there) the user's entries still in ".old" join the new store, and the rest of
//    ".old", the old store's files, is removed.
// False when ".old" had to stay, because a user's entry could not be moved out of it.
bool finishInterruptedSwap(const QString& folder) {
    const QString old = folder + QStringLiteral(".old");
    if (!QFileInfo::exists(folder) && QFileInfo::exists(old)) QDir().rename(old, folder);
    QDir(folder + QStringLiteral(".new")).removeRecursively();
    if (!QFileInfo::exists(folder) || !QFileInfo::exists(old)) return true;
    return moveUserEntries(old, folder) && QDir(old).removeRecursively();
}

// The names in the folder that are the user's and look like a store file (a folder "x.kvl"): a
// playlist file does not take them, so that the user's entry can come back beside the new store.
QSet<QString> namesTakenByTheUser(const QString& folder) {
    QSet<QString> taken;
    for (const QFileInfo& entry : folderEntries(folder)) {
        if (!entry.isFile() && hasStoreName(entry.fileName())) taken.insert(entry.fileName());
    }
    return taken;
}

// The file's identity on disk; false when it cannot be read.
bool stampFile(const QString& path, StoreFile* file) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    file->device = static_cast<quint64>(st.st_dev);
    file->inode = static_cast<quint64>(st.st_ino);
    file->size = static_cast<qint64>(st.st_size);
    file->modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// Puts the playlist into the new store as file "to": linked from the old store's file when the
// playlist has not changed since that file was read or written and the file is still the one it
// was, written otherwise. The file that now holds the playlist goes to stored.
bool putPlaylist(const QString& folder, const PlaylistToSave& tab, const QString& to,
                 StoreFile* stored) {
    const StoreFile& was = tab.file;
    if (!was.name.isEmpty() && was.revision == tab.playlist->revision()) {
        const QString from = folder + QLatin1Char('/') + was.name;
        StoreFile now = was;
        if (stampFile(from, &now) && now == was &&
            ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
            *stored = now;
            return true;
        }
    }
    if (!writeKvlFile(to, *tab.playlist)) return false;
    stored->revision = tab.playlist->revision();
    return stampFile(to, stored);
}

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}
}  // namespace

QString autosaveFolder() {
    return dataFile(QStringLiteral("Playlistsdata"));
}

QString storeFileName(const QString& caption, int duplicate) {
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        const bool escape = c == u'/' || c == u'%' || c.unicode() < 0x20 || (i == 0 && c == u'.');
        if (escape) {
            for (const char b : QString(c).toUtf8()) {
                name += QLatin1Char('%') +
                        QStringLiteral("%1")
                            .arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0'))
                            .toUpper();
            }
        } else {
            name += c;
        }
    }
    if (duplicate > 0) name += QStringLiteral("%#") + QString::number(duplicate + 1);
    return name + QStringLiteral(".kvl");
}

QString captionFromStoreName(const QString& fileName) {
    QString stem = fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
    const qsizetype dup = stem.lastIndexOf(QStringLiteral("%#"));
    if (dup >= 0) {
        bool ok = false;
        stem.mid(dup + 2).toInt(&ok);
        if (ok) stem.truncate(dup);
    }
    QByteArray bytes;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        if (stem[i] == u'%' && i + 2 < stem.size() && isHex(stem[i + 1]) && isHex(stem[i + 2])) {
            bytes.append(static_cast<char>(stem.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else {
            bytes.append(QString(stem[i]).toUtf8());
        }
    }
    return QString::fromUtf8(bytes);
}

AutosaveContents loadAutosaveStore(const QString& folder) {
    AutosaveContents contents;
    finishInterruptedSwap(folder);
    QDir dir(folder);
    if (!dir.exists()) {
        QDir().mkpath(folder);
        return contents;
    }
    QStringList index;
    if (!readTextLines(dir.filePath(kIndexName), &index)) return contents;
    contents.indexFound = true;
    if (index.isEmpty()) return contents;
    const QString selectedLine = index.takeLast();
    for (const QString& line : index) {
        if (!isPlainName(line)) continue;
        const QString path = dir.filePath(line);
        if (!QFileInfo(path).isFile()) continue;
        auto playlist = std::make_unique<Playlist>();
        StoreFile file;
        bool asWritten = false;
        if (!stampFile(path, &file) || !readKvlFile(path, playlist.get(), &asWritten)) continue;
        // A file changed while it was read is taken as not matching what was read.
        StoreFile after;
        if (asWritten && stampFile(path, &after) && after == file) {
            file.name = line;
            file.revision = playlist->revision();
        } else {
            file = {};
        }
        contents.playlists.push_back({captionFromStoreName(line), std::move(playlist), file});
    }
#ifdef __GLIBC__
    malloc_trim(0);  // give back what reading the files took
#endif
    bool ok = false;
    const int selected = selectedLine.trimmed().toInt(&ok);
    contents.selected =
        (ok && selected >= 0 && selected < static_cast<int>(contents.playlists.size()))
            ? selected
            : (contents.playlists.empty() ? -1 : 0);
    return contents;
}

bool writeNewStore(const QString& folder, const QString& fresh,
                   const std::vector<PlaylistToSave>& tabs, int selectedTab, bool save,
                   std::vector<StoreFile>* written) {
    if (written) written->assign(tabs.size(), StoreFile{});
    if (!QDir().mkpath(fresh)) return false;
    const QSet<QString> taken = namesTakenByTheUser(folder);
    QStringList index;
    QHash<QString, int> used;
    int savedBeforeSelected = 0;
    bool ok = true;
    for (size_t i = 0; save && ok && i < tabs.size(); ++i) {
        const PlaylistToSave& tab = tabs[i];
        if (!tab.playlist || tab.playlist->isEmpty()) continue;
        QString name;
        do {
            name = storeFileName(tab.caption, used[tab.caption]++);
        } while (taken.contains(name));
        StoreFile stored;
        ok = putPlaylist(folder, tab, fresh + QLatin1Char('/') + name, &stored);
        stored.name = name;
        if (written) (*written)[i] = stored;
        if (static_cast<int>(i) < selectedTab) ++savedBeforeSelected;
        index.append(name);
    }
    if (ok && !index.isEmpty()) {
        const int selected = std::min<int>(savedBeforeSelected, static_cast<int>(index.size()) - 1);
        index.append(QString::number(selected));
        ok = writeFileAtomic(fresh + QLatin1Char('/') + kIndexName, encodeLines(index, true));
    }
    if (!ok && written) written->assign(tabs.size(), StoreFile{});
    return ok;
}

bool writeAutosaveStore(const QString& folder, const std::vector<PlaylistToSave>& tabs,
                        int selectedTab, bool save, std::vector<StoreFile>* written) {
    // The folder ".old" is free again only when the last swap has finished.
    if (!finishInterruptedSwap(folder)) return false;
    const QString fresh = folder + QStringLiteral(".new");
    std::vector<StoreFile> files;
    if (!writeNewStore(folder, fresh, tabs, selectedTab, save, &files)) {
        QDir(fresh).removeRecursively();
        return false;
    }
    // The swap: two renames, each of which a kill leaves whole; finishInterruptedSwap takes over
    // from any point between them.
    const QString old = folder + QStringLiteral(".old");
    if (QFileInfo::exists(folder) && !QDir().rename(folder, old)) {
        QDir(fresh).removeRecursively();
        return false;
    }
    if (!QDir().rename(fresh, folder)) {
        QDir().rename(old, folder);
        return false;
    }
    // The new store is in place; the user's entries come over from the old folder. One that cannot
    // is kept in ".old" and moved at the next load or save.
    finishInterruptedSwap(folder);
    if (written) *written = std::move(files);
    return true;
}

}  // namespace kvl
