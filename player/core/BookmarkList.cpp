/*
 * Converts bookmarks between ini lines and a list, takes one from the transport's position and
 * plays one back, keeping the seconds as text until the seek needs a number.
 */
#include "player/core/BookmarkList.h"

#include "platform/ini/IniFile.h"
#include "player/core/PlaybackArithmetic.h"
#include "player/core/Transport.h"

namespace kvl {

namespace {
const QString kSection = QStringLiteral("bookmarks");
}

std::vector<Bookmark> readBookmarksFile(const QString& path) {
    std::vector<Bookmark> out;
    const IniFile ini(path);
    for (const QString& line : ini.readSectionLines(kSection)) {
        // The first "=" splits the line, so a path may hold more of them: "75=/a=b.mp3" gives
        // seconds "75" and path "/a=b.mp3". A line without one is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        out.push_back({line.mid(eq + 1), line.left(eq)});
    }
    return out;
}

bool writeBookmarksFile(const QString& path, const std::vector<Bookmark>& bookmarks) {
    IniFile ini(path);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(bookmarks.size()));
    for (const Bookmark& b : bookmarks) lines.append(b.seconds + QLatin1Char('=') + b.path);
    ini.writeSectionLines(kSection, lines);
    // A file left unchanged by the new lines counts as success without a flush.
    return !ini.isDirty() || ini.flush();
}

std::optional<Bookmark> bookmarkOfPlayingItem(Transport& transport) {
    const std::optional<qint64> seconds = transport.wholeSecondsPlayed();
    if (!seconds) return std::nullopt;
    return Bookmark{transport.currentFile(), QString::number(*seconds)};
}

bool playBookmark(Transport& transport, const Bookmark& bookmark) {
    if (!transport.start(bookmark.path, false) || !transport.isOpen()) return false;
    // The seconds are the file's text, which the user may have edited.
    transport.seekToSeconds(storedSeconds(bookmark.seconds));
    return true;
}

}  // namespace kvl
