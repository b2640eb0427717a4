#pragma once
// Sorting a playlist by a column of the playlist view. The key of an entry is the field shown in
// the column (tag 1 the Title ... tag 12 the Extension); keys compare as text, case-insensitively,
// character by character with each character folded to lower case, so numbers and times compare
// as text ("10:00" before "9:59"). The sort is stable and the playing entry keeps its mark.
#include <QString>

#include "player/core/Playlist.h"

namespace kvl {

// Negative, zero or positive as a sorts before, with or after b.
int compareSortKeys(const QString& a, const QString& b);
// The key of a field: with ignoreThe, "The " (any case) in front of a non-empty key is dropped.
QString sortKey(const QString& field, bool ignoreThe);
// True when the column with this tag sorts ("P" and "#" do not).
bool isSortableTag(int tag);
// Sorts by the column with tag; ignoreThe applies to the Artist column only. False (and nothing
// changed) for a tag that does not sort.
bool sortPlaylistByTag(Playlist& playlist, int tag, bool ascending, bool ignoreThe);

}  // namespace kvl
