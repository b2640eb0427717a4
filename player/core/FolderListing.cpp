/*
 * Lists a folder for display, subfolders first and then the media files that match the masks, and
 * keeps the user's list of filtered folders. That list is matched as plain text against cleaned
 * absolute paths, so both sides must spell a path the same way. Listing takes the filter list as
 * an argument and changes nothing.
 */
#include "player/core/FolderListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"

namespace kvl {

bool fileMatchesMasks(const QString& fileName, const QString& masks) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without a dot, or with nothing after its last one, has no extension to match.
    if (dot < 0 || dot == fileName.size() - 1) return false;
    const QStringView ext = QStringView(fileName).mid(dot);  // with its dot
    for (QStringView mask : QStringView(masks).split(QLatin1Char(';'))) {
        mask = mask.trimmed();
        // With the star gone, "*.mkv" is compared as ".mkv" and matches "Film.MKV". Only the last
        // extension counts, so a mask like "*.tar.gz" matches nothing.
        if (mask.startsWith(QLatin1Char('*'))) mask = mask.mid(1);
        if (mask.compare(ext, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString joinPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::optional<QList<FolderEntry>> listFolder(const QString& folder, const QString& audioMasks,
                                             const QString& videoMasks, FolderFilterMode mode,
                                             const QStringList& filterList) {
    QDir dir(folder);
    // An unreadable folder gives no value, which callers can tell from an empty list for a folder
    // without matches.
    if (!dir.exists() || !dir.isReadable()) return std::nullopt;
    const QFileInfoList items =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::Name | QDir::IgnoreCase);
    // Looked up once per subfolder: a set, so that a long list costs its length once.
    QSet<QString> filtered;
    if (mode != FolderFilterMode::ShowAll)
        filtered = QSet<QString>(filterList.begin(), filterList.end());
    const QString cleanFolder = QDir::cleanPath(folder);
    QList<FolderEntry> folders, files;
    for (const QFileInfo& fi : items) {
        const QString name = fi.fileName();
        if (fi.isDir()) {
            if (mode != FolderFilterMode::ShowAll) {
                const bool listed = filtered.contains(joinPath(cleanFolder, name));
                // OnlyFiltered skips a folder that is not listed; the other filtering mode skips
                // one that is.
                if (listed != (mode == FolderFilterMode::OnlyFiltered)) continue;
            }
            // Audio masks are tried before video masks below, so an extension in both lists is
            // shown as audio.
            folders.append({name, FolderEntry::Kind::Folder});
        } else if (fileMatchesMasks(name, audioMasks)) {
            files.append({name, FolderEntry::Kind::Audio});
        } else if (fileMatchesMasks(name, videoMasks)) {
            files.append({name, FolderEntry::Kind::Video});
        }
    }
    return folders + files;
}

bool FolderFilterList::contains(const QString& folder) const {
    return folders_.contains(QDir::cleanPath(folder));
}

bool FolderFilterList::add(const QString& folder) {
    const QString f = QDir::cleanPath(folder);
    // The root is refused, and so is a path already held in its cleaned form: "/m/x/" counts as a
    // repeat of "/m/x".
    if (f.isEmpty() || f == QLatin1String("/") || folders_.contains(f)) return false;
    folders_.append(f);
    return true;
}

void FolderFilterList::removeAt(int index) {
    if (index >= 0 && index < folders_.size()) folders_.removeAt(index);
}

QString FolderFilterList::defaultFile() {
    return dataFolder() + QStringLiteral("/ffolder");
}

void FolderFilterList::load(const QString& file) {
    // Cleared before reading, so a file that cannot be read leaves an empty list, not the old one.
    folders_.clear();
    QStringList lines;
    if (!readTextLines(file, &lines)) return;
    // Lines are taken as they stand, without the cleaning or the duplicate check of add().
    for (const QString& l : lines)
        if (!l.isEmpty()) folders_.append(l);
}

bool FolderFilterList::save(const QString& file) const {
    // The file's folder may not exist yet at the first save.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return writeFileAtomic(file, encodeLines(folders_, false, "\n"));
}

}  // namespace kvl
