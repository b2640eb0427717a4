#pragma once
// DVD.bmk, the DVD resume bookmarks: an INI file in the data folder with one section per disc,
// named by the disc's identity (a digest of its IFO files, so a bookmark never goes to another
// disc, whichever drive or folder holds it). A section holds where playback stood when it was
// stopped: Title and Chapter (from 1) and Time (milliseconds from the title's start). A save
// replaces the disc's section and writes the whole file through a temporary file.
#include <QByteArray>
#include <QString>
#include <optional>

namespace kvl {

struct DvdBookmark {
    int title = 0;
    int chapter = 0;
    qint64 milliseconds = 0;
};

// $data folder/DVD.bmk.
QString dvdBookmarkFile();
// False when the disc has no identity, the bookmark names no title, or the file cannot be written.
bool saveDvdBookmark(const QString& file, const QByteArray& discId, const DvdBookmark& bookmark);
// The disc's bookmark; nothing when it has none (or no identity, or the entry is damaged).
std::optional<DvdBookmark> loadDvdBookmark(const QString& file, const QByteArray& discId);

}  // namespace kvl
