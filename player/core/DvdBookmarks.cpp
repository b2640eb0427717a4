/*
 * Stores one resume position per disc in an INI file, under a section named by the disc id's bytes
 * read as Latin-1. Saving clamps chapter and time into the ranges that loading demands, so what
 * was saved passes the checks on the way back.
 */
#include "player/core/DvdBookmarks.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "player/core/PlaybackArithmetic.h"

namespace kvl {

namespace {
const QString kTitle = QStringLiteral("Title");
const QString kChapter = QStringLiteral("Chapter");
const QString kTime = QStringLiteral("Time");
}  // namespace

QString dvdBookmarkFile() {
    return dataFolder() + QStringLiteral("/DVD.bmk");
}

bool saveDvdBookmark(const QString& file, const QByteArray& discId, const DvdBookmark& bookmark) {
    if (discId.isEmpty() || bookmark.title < 1) return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    const QString section = QString::fromLatin1(discId);
    // Erasing first leaves no stray key from an older entry beside the three written below.
    ini.eraseSection(section);
    ini.writeInteger(section, kTitle, bookmark.title);
    ini.writeInteger(section, kChapter, std::max(bookmark.chapter, 1));
    ini.writeInteger(section, kTime, std::max<qint64>(bookmark.milliseconds, 0));
    return ini.flush();
}

std::optional<DvdBookmark> loadDvdBookmark(const QString& file, const QByteArray& discId) {
    if (discId.isEmpty()) return std::nullopt;
    const IniFile ini(file);
    const QString section = QString::fromLatin1(discId);
    DvdBookmark b;
    // The defaults decide what a missing key means: title 0 and time -1 fail the check below and
    // drop the bookmark, while a missing chapter counts as chapter 1.
    b.title = ini.readInteger(section, kTitle, 0);
    b.chapter = ini.readInteger(section, kChapter, 1);
    b.milliseconds = ini.readInt64(section, kTime, -1);
    if (b.title < 1 || b.chapter < 1 || b.milliseconds < 0) return std::nullopt;
    // The file is the user's to edit: a time far past the end stays one the navigator can take.
    b.milliseconds = std::min(b.milliseconds, kMaxStoredSeconds * 1000);
    return b;
}

}  // namespace kvl
