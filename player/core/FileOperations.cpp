/*
 * Carries out copy, move, rename, trash and delete on single items and reports each outcome as a
 * result with a message for the user. The public functions check their arguments first, then hand
 * the work to a few helpers; copies, moves and trashing all end in placeItem(), which prefers a
 * rename and falls back to copying. Existence is tested on the link itself, not on its target, so
 * dangling links count as items. Several helpers report through errno, which has to be read before
 * another call can change it.
 */
#include "player/core/FileOperations.h"

#include <fcntl.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/core/Drives.h"

namespace fs = std::filesystem;

namespace kvl {
namespace {

fs::path toFs(const QString& p) {
    return fs::path(p.toStdString());
}
QString fromFs(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// Drops a trailing slash too, without which filename() on the resulting path would be empty.
QString clean(const QString& p) {
    return QDir::cleanPath(p);
}

bool lexists(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow the link, so a dangling link exists here. An error other than
    // "not found", such as a denied parent folder, reads as absent.
    return fs::exists(fs::symlink_status(p, ec));
}

// Without these tests a name such as "../x" would lead out of the folder it is joined to.
bool validName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Renames without replacing what stands at to; false with errno set when it cannot.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    // The kernel tests and renames in one step, so an item that appears at the last moment is not
    // overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors mean that the flag is unsupported; any other, EEXIST among them, is
    // the real answer and goes to the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // The file system does not know the flag: check, then rename (a narrow race remains).
    if (lexists(to)) {
        // Set by hand so that callers see the same error as from renameat2.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Copies one item whole: links as links, folders with their contents, files with their times.
std::error_code copyItem(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // The type is read without following links; otherwise a link to a folder would be copied as
    // the whole folder, and a link to its own parent would recurse without end.
    const fs::file_status st = fs::symlink_status(from, ec);
    if (ec) return ec;
    if (fs::is_symlink(st)) {
        fs::copy_symlink(from, to, ec);
    } else if (fs::is_directory(st)) {
        // create_directory returns false without an error when the folder is already there. That
        // is made an error, so a copy never merges into an existing folder.
        if (!fs::create_directory(to, ec) && !ec) ec = std::make_error_code(std::errc::file_exists);
        if (ec) return ec;
        // The iterator reports its errors through ec as well, so a folder that stops being
        // readable midway ends the copy as a failure.
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
            ec = copyItem(it->path(), to / it->path().filename());
            if (ec) return ec;
        }
    } else {
        fs::copy_file(from, to, fs::copy_options::none, ec);
    }
    return ec;
}

// A name beside target that nothing uses, for a copy that is not finished yet.
fs::path partialName(const fs::path& target) {
    // Tries "x.kvl-partial", then "x.kvl-partial1", "x.kvl-partial2" and so on.
    for (int i = 0;; ++i) {
        fs::path p = target;
        p += ".kvl-partial" + (i ? std::to_string(i) : std::string());
        if (!lexists(p)) return p;
    }
}

// Puts from at to (to must not exist unless replace): a rename where it can, else a copy under
// a temporary name that takes the place once whole; with move the source goes only after that.
std::error_code placeItem(const fs::path& from, const fs::path& to, bool move, bool replace) {
    std::error_code ec;
    if (move) {
        const bool renamed =
            replace ? ::rename(from.c_str(), to.c_str()) == 0 : renameNoReplace(from, to);
        if (renamed) return {};
        // EXDEV means that the two paths lie on different file systems, the one case where copying
        // helps. Any other error would hide a real refusal, so it is returned.
        if (errno != EXDEV) return std::error_code(errno, std::generic_category());
    }
    // The partial copy lies in the target's own folder, so the final rename stays on one file
    // system and the target name never shows a half-written item.
    const fs::path part = partialName(to);
    ec = copyItem(from, part);
    if (!ec) {
        const bool placed =
            replace ? ::rename(part.c_str(), to.c_str()) == 0 : renameNoReplace(part, to);
        if (!placed) ec = std::error_code(errno, std::generic_category());
    }
    // Covers a failed copy and a failed final rename alike; the source has not been touched at
    // this point. The cleanup uses its own error code to keep the first cause for the caller.
    if (ec) {
        std::error_code ignored;
        fs::remove_all(part, ignored);
        return ec;
    }
    if (move) fs::remove_all(from, ec);
    return ec;
}

QString describe(const std::error_code& ec) {
    return QString::fromStdString(ec.message());
}

}  // namespace

// The result is a snapshot: mounts made later are missing, so take a new list for a new decision.
QStringList protectedPaths() {
    QStringList list{QStringLiteral("/"), QDir::homePath()};
    for (auto loc : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                     QStandardPaths::MusicLocation, QStandardPaths::MoviesLocation}) {
        const QString p = QStandardPaths::writableLocation(loc);
        if (!p.isEmpty()) list << clean(p);
    }
    for (const MountEntry& m : readMounts()) list << clean(m.mountPoint);
    return list;
}

bool isProtectedPath(const QString& path, const QStringList& protectedList) {
    const QString p = clean(path);
    // The plain comparison comes first, so a link that is itself listed, such as a linked
    // Documents folder, stays protected.
    if (protectedList.contains(p)) return true;
    // A deeper node that reaches a protected folder through a linked parent names it too; a
    // link itself is only a link and may go.
    const QFileInfo info(p);
    if (info.isSymLink()) return false;
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the item does not exist, and such a path is not protected
    // by this test.
    return !canonical.isEmpty() && protectedList.contains(canonical);
}

FileOpResult copyOrMoveInto(const QString& source, const QString& targetFolder, bool move,
                            const ConflictQuestion& ask) {
    FileOpResult r;
    const fs::path from = toFs(clean(source));
    if (!lexists(from)) {
        r.message = QStringLiteral("The item does not exist: %1").arg(source);
        return r;
    }
    const QFileInfo target(targetFolder);
    if (!target.isDir()) {
        r.message = QStringLiteral("The target is not a folder: %1").arg(targetFolder);
        return r;
    }
    const QFileInfo src(clean(source));
    // A link to a folder is exempt because only the link is copied, which cannot recurse.
    if (src.isDir() && !src.isSymLink()) {
        const QString s = src.canonicalFilePath();
        const QString t = target.canonicalFilePath();
        // The added slash keeps siblings apart: "/a/bc" starts with "/a/b" but not with "/a/b/".
        // Canonical paths also catch a target that reaches the source through a link.
        if (t == s || t.startsWith(s + QLatin1Char('/'))) {
            r.message = QStringLiteral("A folder cannot be put into itself or its subfolders.");
            return r;
        }
    }
    const fs::path to = toFs(clean(targetFolder)) / from.filename();
    bool replace = false;
    if (lexists(to)) {
        std::error_code ec;
        // Comes before the question: replacing an item with itself must not be offered.
        if (fs::equivalent(from, to, ec)) {
            r.message = QStringLiteral("The item is already in that folder.");
            return r;
        }
        const bool folderInTheWay = fs::is_directory(fs::symlink_status(to, ec)) ||
                                    fs::is_directory(fs::symlink_status(from, ec));
        // Without a callback a conflict is a refusal. A folder on either side is refused before
        // the user is asked.
        if (folderInTheWay || !ask || !ask(fromFs(to))) {
            r.message = QStringLiteral("An item of that name exists already: %1").arg(fromFs(to));
            return r;
        }
        replace = true;
    }
    if (const std::error_code ec = placeItem(from, to, move, replace)) {
        r.message = describe(ec);
        return r;
    }
    r.ok = true;
    r.path = fromFs(to);
    return r;
}

FileOpResult renameItem(const QString& path, const QString& newName) {
    FileOpResult r;
    if (!validName(newName)) {
        r.message = QStringLiteral("Cannot rename a file");
        return r;
    }
    const fs::path from = toFs(clean(path));
    const fs::path to = from.parent_path() / newName.toStdString();
    // Gives the clear message early; renameNoReplace() below still guards against a name taken in
    // between, hence the second EEXIST test.
    if (lexists(to)) {
        r.message = QStringLiteral("Cannot reaname a file. Already exists");
        return r;
    }
    if (!renameNoReplace(from, to)) {
        r.message = errno == EEXIST ? QStringLiteral("Cannot reaname a file. Already exists")
                                    : QStringLiteral("Cannot rename a file");
        return r;
    }
    r.ok = true;
    r.path = fromFs(to);
    return r;
}

FileOpResult createFolder(const QString& parent, const QString& name) {
    FileOpResult r;
    if (!validName(name)) return r;
    const fs::path p = toFs(clean(parent)) / name.toStdString();
    std::error_code ec;
    // False without an error code means that a folder of that name exists already.
    if (!fs::create_directory(p, ec)) {
        r.message = ec ? describe(ec) : QStringLiteral("The name is taken.");
        return r;
    }
    r.ok = true;
    r.path = fromFs(p);
    return r;
}

FileOpResult moveToTrash(const QString& path) {
    FileOpResult r;
    // The info file records this path for restoring, so a relative one must be resolved now.
    const QString abs = clean(QFileInfo(path).absoluteFilePath());
    if (!lexists(toFs(abs))) {
        r.message = QStringLiteral("The item does not exist: %1").arg(path);
        return r;
    }
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification asks.
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString trash = dataHome + QStringLiteral("/Trash");
    if (!QDir().mkpath(trash + QStringLiteral("/files")) ||
        !QDir().mkpath(trash + QStringLiteral("/info"))) {
        r.message = QStringLiteral("The Trash cannot be made: %1").arg(trash);
        return r;
    }
    // Claim a name by creating its info file exclusively, then move the item under that name.
    const QString base = QFileInfo(abs).fileName();
    const QByteArray info =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(abs, "/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toUtf8() +
        "\n";
    for (int i = 1; i < 10000; ++i) {
        // The second try for "a.txt" is "a.txt.2", the last "a.txt.9999".
        const QString name = i == 1 ? base : QStringLiteral("%1.%2").arg(base).arg(i);
        const QString infoPath = trash + QStringLiteral("/info/") + name + ".trashinfo";
        const QString filesPath = trash + QStringLiteral("/files/") + name;
        QFile f(infoPath);
        // NewOnly fails if the info file exists, so two programs trashing the same name cannot
        // both claim it.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) continue;
        if (lexists(toFs(filesPath))) {  // a stray item without its info file
            f.close();
            f.remove();
            continue;
        }
        // The info file must be complete before the item moves, or the Trash could hold an item
        // with no record of its origin.
        const bool written = f.write(info) == info.size() && f.flush();
        f.close();
        const std::error_code ec = written ? placeItem(toFs(abs), toFs(filesPath), true, false)
                                           : std::make_error_code(std::errc::io_error);
        if (ec) {
            // Gives the claimed name back, since no item stands behind it.
            QFile::remove(infoPath);
            r.message = describe(ec);
            return r;
        }
        r.ok = true;
        r.path = filesPath;
        return r;
    }
    r.message = QStringLiteral("No free name in the Trash.");
    return r;
}

FileOpResult deleteOutright(const QString& path) {
    FileOpResult r;
    std::error_code ec;
    const fs::path p = toFs(clean(path));
    if (!lexists(p)) {
        r.message = QStringLiteral("The item does not exist: %1").arg(path);
        return r;
    }
    fs::remove_all(p, ec);  // does not follow links
    if (ec) {
        r.message = describe(ec);
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace kvl
