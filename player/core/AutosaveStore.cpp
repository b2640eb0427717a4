#include "player/core/AutosaveStore.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cerrno>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "player/core/KvlFile.h"

namespace kvl {

namespace {
const QString kIndexName = QStringLiteral("_indexkvl");
// Inside a linked store folder: where a save writes the new store before moving it in.
const QString kLinkedNewStore = QStringLiteral(".Playlistsdata.new");
// The playlist files an opened store holds open at most.
constexpr rlim_t kMostFilesHeldOpen = 256;

bool isHex(QChar c) {
    return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
}

// What stands at a path, the path's last part not followed.
enum class Kind { Missing, File, Folder, Link, Other };
Kind kindAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return Kind::Missing;
    if (S_ISLNK(st.st_mode)) return Kind::Link;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

// A store folder that is a link (to a folder of the user's) is worked on where it points.
bool isLinkedStore(const QString& folder) {
    return kindAt(folder) == Kind::Link;
}

// Removes a store folder of our own making with all it holds (a link inside is removed, not
// followed), or a link standing at its name: the link only, never what it names. Something else
// there is not ours and stays (false).
bool removeOwnFolder(const QString& path) {
    switch (kindAt(path)) {
        case Kind::Missing:
            return true;
        case Kind::Link:
            return ::unlink(QFile::encodeName(path).constData()) == 0;
        case Kind::Folder:
            return QDir(path).removeRecursively();
        default:
            return false;
    }
}

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The store's own entries: its playlist files (every "*.kvl" file, the extension compared without
// case) and its index, plain files both. Everything else in the folder is the user's, links
// included.
bool hasStoreName(const QString& name) {
    return name == kIndexName || name.endsWith(QLatin1String(".kvl"), Qt::CaseInsensitive);
}
bool isStoreFile(const QFileInfo& entry) {
    return !entry.isSymLink() && entry.isFile() && hasStoreName(entry.fileName());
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
// The swap makes folders only: a link at ".new" or ".old" was put there by someone else and is
// removed, never followed or taken for a store. False when ".old" had to stay, because a user's
// entry could not be moved out of it or it is not a folder.
bool finishInterruptedSwap(const QString& folder) {
    const QString old = folder + QStringLiteral(".old");
    if (kindAt(old) == Kind::Link) removeOwnFolder(old);
    if (kindAt(folder) == Kind::Missing && kindAt(old) == Kind::Folder) QDir().rename(old, folder);
    removeOwnFolder(folder + QStringLiteral(".new"));
    const Kind oldKind = kindAt(old);
    if (kindAt(folder) != Kind::Folder || oldKind == Kind::Missing) return true;
    return oldKind == Kind::Folder && moveUserEntries(old, folder) && QDir(old).removeRecursively();
}

// Moves a new store, written whole into the folder newStore inside a linked store folder, into
// place: the old index goes first (from then on the new store is the one to finish), then the new
// playlist files come in over the old ones, the old ones that the new store does not name go, and
// the new index comes last. Each step can be taken again, so that a load or save after a kill
// finishes the move from where it stopped.
bool moveNewStoreIn(const QString& folder, const QString& newStore) {
    const QString index = newStore + QLatin1Char('/') + kIndexName;
    QStringList names;
    const bool indexed = kindAt(index) == Kind::File;
    if (indexed && !readTextLines(index, &names)) return false;
    if (!names.isEmpty()) names.removeLast();  // the selected tab
    const QString oldIndex = folder + QLatin1Char('/') + kIndexName;
    if (kindAt(oldIndex) == Kind::File && !QFile::remove(oldIndex)) return false;
    const QSet<QString> kept(names.begin(), names.end());
    for (const QString& name : kept) {
        const QString from = newStore + QLatin1Char('/') + name;
        if (!isPlainName(name) || kindAt(from) != Kind::File) continue;  // moved in already
        const QByteArray to = QFile::encodeName(folder + QLatin1Char('/') + name);
        if (::rename(QFile::encodeName(from).constData(), to.constData()) != 0) return false;
        // A file linked from the old one of that name is that file: the rename left it alone.
        ::unlink(QFile::encodeName(from).constData());
    }
    for (const QFileInfo& entry : folderEntries(folder)) {
        if (isStoreFile(entry) && entry.fileName() != kIndexName &&
            !kept.contains(entry.fileName()) && !QFile::remove(entry.filePath()))
            return false;
    }
    if (indexed && ::rename(QFile::encodeName(index).constData(),
                            QFile::encodeName(oldIndex).constData()) != 0)
        return false;
    return QDir(newStore).removeRecursively();
}

// Finishes a save into a linked store folder that an exit left in the middle: a new store written
// whole (its index there) is moved in, one still being written is dropped.
bool finishInterruptedMove(const QString& folder) {
    const QString newStore = folder + QLatin1Char('/') + kLinkedNewStore;
    if (kindAt(newStore) != Kind::Folder) return removeOwnFolder(newStore);
    if (kindAt(newStore + QLatin1Char('/') + kIndexName) == Kind::File)
        return moveNewStoreIn(folder, newStore);
    return QDir(newStore).removeRecursively();
}

bool finishInterruptedSave(const QString& folder) {
    return isLinkedStore(folder) ? finishInterruptedMove(folder) : finishInterruptedSwap(folder);
}

// The names in the folder that are the user's and look like a store file (a folder "x.kvl"): a
// playlist file does not take them, so that the user's entry can come back beside the new store.
QSet<QString> namesTakenByTheUser(const QString& folder) {
    QSet<QString> taken;
    for (const QFileInfo& entry : folderEntries(folder)) {
        if (!isStoreFile(entry) && hasStoreName(entry.fileName())) taken.insert(entry.fileName());
    }
    return taken;
}

void stampFrom(const struct stat& st, StoreFile* file) {
    file->device = static_cast<quint64>(st.st_dev);
    file->inode = static_cast<quint64>(st.st_ino);
    file->size = static_cast<qint64>(st.st_size);
    file->modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The file's identity on disk; false when it cannot be read or is no plain file (a link).
bool stampFile(const QString& path, StoreFile* file) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stampFrom(st, file);
    return true;
}

bool stampOpenFile(int fd, StoreFile* file) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    stampFrom(st, file);
    return true;
}

// The whole of an open file, from its start, whatever its size now; false beyond the cap on text
// files.
bool readWholeFile(int fd, QByteArray* out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size > kTextFileReadCap) return false;
    QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > kTextFileReadCap) return false;
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done),
                                  static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += n;
    }
    bytes.truncate(done);
    *out = std::move(bytes);
    return true;
}

// Links the store file `was` in folder into the new store as "to" while it is still the file it
// was (not replaced or touched since); the file goes to stored.
bool linkUnchanged(const QString& folder, const StoreFile& was, const QString& to,
                   StoreFile* stored) {
    if (was.name.isEmpty()) return false;
    const QString from = folder + QLatin1Char('/') + was.name;
    StoreFile now = was;
    if (!stampFile(from, &now) || now != was ||
        ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    *stored = now;
    return true;
}

// Puts the playlist into the new store as file "to": linked from the old store's file when the
// playlist has not changed since that file was read or written and the file is still the one it
// was, written otherwise. A playlist never read goes in as its file is. The file that now holds
// the playlist goes to stored.
bool putPlaylist(const QString& folder, const PlaylistToSave& tab, const QString& to,
                 StoreFile* stored) {
    if (tab.unread) return tab.unread->keepAs(folder, to, stored);
    if (tab.file.revision == tab.playlist->revision() &&
        linkUnchanged(folder, tab.file, to, stored))
        return true;
    if (!writeKvlFile(to, *tab.playlist)) return false;
    stored->revision = tab.playlist->revision();
    return stampFile(to, stored);
}

// Puts the new store written into fresh in the place of the store folder: two renames, each of
// which a kill leaves whole; finishInterruptedSwap takes over from any point between them.
bool swapInNewStore(const QString& folder, const QString& fresh) {
    const QString old = folder + QStringLiteral(".old");
    if (kindAt(folder) == Kind::Folder && !QDir().rename(folder, old)) {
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
    return true;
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

std::shared_ptr<OpenStoreFile> OpenStoreFile::open(const QString& folder, const QString& name,
                                                   bool holdOpen) {
    std::shared_ptr<OpenStoreFile> file(new OpenStoreFile);
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    // Not blocking: a fifo planted under the name must not stop the start.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kTextFileReadCap ||
        (!holdOpen && !readWholeFile(fd, &file->held_))) {
        ::close(fd);
        return nullptr;
    }
    if (holdOpen) {
        file->fd_ = fd;
    } else {
        ::close(fd);
    }
    stampFrom(st, &file->opened_);
    file->opened_.name = name;
    file->file = file->opened_;
    return file;
}

OpenStoreFile::~OpenStoreFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OpenStoreFile::readBytes(QByteArray* out) const {
    if (fd_ < 0) {
        *out = held_;
        return true;
    }
    return readWholeFile(fd_, out);
}

std::unique_ptr<Playlist> OpenStoreFile::read(bool* asWritten) const {
    *asWritten = false;
    auto playlist = std::make_unique<Playlist>();
    QByteArray bytes;
    if (!readBytes(&bytes)) return playlist;
    readKvlBytes(bytes, playlist.get(), asWritten);
    // A file changed in place since it was opened (or while it was read) holds other bytes than
    // the store had: its playlist is written at the next save.
    StoreFile now = opened_;
    if (fd_ >= 0 && (!stampOpenFile(fd_, &now) || now != opened_)) *asWritten = false;
    return playlist;
}

bool OpenStoreFile::keepAs(const QString& folder, const QString& to, StoreFile* stored) const {
    if (linkUnchanged(folder, file, to, stored)) return true;
    QByteArray bytes;
    if (!readBytes(&bytes) || !writeFileAtomic(to, bytes)) return false;
    return stampFile(to, stored);
}

OpenedStore openAutosaveStore(const QString& folder) {
    OpenedStore store;
    finishInterruptedSave(folder);
    QDir dir(folder);
    if (kindAt(folder) == Kind::Missing) {
        QDir().mkpath(folder);
        return store;
    }
    QStringList index;
    if (kindAt(dir.filePath(kIndexName)) != Kind::File ||
        !readTextLines(dir.filePath(kIndexName), &index) || index.isEmpty())
        return store;
    const QString selectedLine = index.takeLast();
    // Files are held open up to a share of what the process may open; the bytes of any further
    // one are read at once.
    rlimit limit{};
    const size_t holdable =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0
            ? static_cast<size_t>(std::min<rlim_t>(limit.rlim_cur / 4, kMostFilesHeldOpen))
            : 0;
    for (const QString& line : index) {
        if (!isPlainName(line)) continue;
        const bool holdOpen = store.tabs.size() < holdable;
        if (std::shared_ptr<OpenStoreFile> file = OpenStoreFile::open(folder, line, holdOpen))
            store.tabs.push_back({captionFromStoreName(line), std::move(file)});
    }
    bool ok = false;
    const int selected = selectedLine.trimmed().toInt(&ok);
    store.selected = (ok && selected >= 0 && selected < static_cast<int>(store.tabs.size()))
                         ? selected
                         : (store.tabs.empty() ? -1 : 0);
    return store;
}

AutosaveContents loadAutosaveStore(const QString& folder) {
    OpenedStore store = openAutosaveStore(folder);
    AutosaveContents contents;
    contents.selected = store.selected;
    for (const OpenedStore::Tab& tab : store.tabs) {
        bool asWritten = false;
        std::unique_ptr<Playlist> playlist = tab.file->read(&asWritten);
        StoreFile file;
        if (asWritten) {
            file = tab.file->file;
            file.revision = playlist->revision();
        }
        contents.playlists.push_back({tab.caption, std::move(playlist), file});
    }
    return contents;
}

bool writeNewStore(const QString& folder, const QString& fresh,
                   const std::vector<PlaylistToSave>& tabs, int selectedTab, bool save,
                   std::vector<StoreFile>* written) {
    if (written) written->assign(tabs.size(), StoreFile{});
    // The index's name is the store's: a folder or link of the user's there keeps it from saving.
    const Kind oldIndex = kindAt(folder + QLatin1Char('/') + kIndexName);
    if (oldIndex != Kind::Missing && oldIndex != Kind::File) return false;
    if (kindAt(fresh) != Kind::Missing || !QDir().mkpath(fresh)) return false;
    const QSet<QString> taken = namesTakenByTheUser(folder);
    QStringList index;
    QHash<QString, int> used;
    int savedBeforeSelected = 0;
    bool ok = true;
    for (size_t i = 0; save && ok && i < tabs.size(); ++i) {
        const PlaylistToSave& tab = tabs[i];
        if (!tab.unread && (!tab.playlist || tab.playlist->isEmpty())) continue;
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
    // The new store's place is free again only when the last save has finished.
    if (!finishInterruptedSave(folder)) return false;
    const bool linked = isLinkedStore(folder);
    if (!linked && kindAt(folder) != Kind::Missing && kindAt(folder) != Kind::Folder) return false;
    const QString fresh =
        linked ? folder + QLatin1Char('/') + kLinkedNewStore : folder + QStringLiteral(".new");
    std::vector<StoreFile> files;
    if (!writeNewStore(folder, fresh, tabs, selectedTab, save, &files)) {
        removeOwnFolder(fresh);
        return false;
    }
    if (linked) {
        // The folder is the user's and stays where it is: the new store moves into it.
        if (!moveNewStoreIn(folder, fresh)) return false;
    } else if (!swapInNewStore(folder, fresh)) {
        return false;
    }
    if (written) *written = std::move(files);
    return true;
}

}  // namespace kvl
