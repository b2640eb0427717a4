#pragma once
// Bookmarks: a media file and a position in it, in whole seconds. bookmarks.ini keeps them in its
// section [bookmarks], one line per bookmark in list order: the seconds, "=", the full path. The
// section is read and written as whole lines, not as keys, so two bookmarks at the same second
// (of one file or of two) are both kept. The seconds are kept as the text the line holds.
#include <QString>
#include <optional>
#include <vector>

namespace kvl {

class Transport;

struct Bookmark {
    QString path;
    QString seconds;  // a decimal number without sign or separators
    bool operator==(const Bookmark&) const = default;
};

// The bookmarks of the file; none when it or the section is missing.
std::vector<Bookmark> readBookmarksFile(const QString& path);
// Replaces the section's lines with the bookmarks; false when the file could not be written.
bool writeBookmarksFile(const QString& path, const std::vector<Bookmark>& bookmarks);

// A bookmark at the position of what the transport plays (the path that plays, whichever list it
// came from); nothing when no item is open.
std::optional<Bookmark> bookmarkOfPlayingItem(Transport& transport);
// Starts the bookmark's file and seeks to its second (the text read as storedSeconds() reads it);
// false when the file did not open.
bool playBookmark(Transport& transport, const Bookmark& bookmark);

}  // namespace kvl
