// The playlist's editing commands without a window: what each leaves of the entries, their Number
// fields and the current (playing) entry, on small playlists; dead entries against a real folder;
// the play queue's rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "player/core/PlayQueueRows.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistEditOperations.h"
#include "player/core/TrackChoice.h"

using namespace kvl;

namespace {

// Entries titled "0", "1", ... with the Number fields "1", "2", ... and paths "/m/<title>.mp3".
std::unique_ptr<Playlist> numbered(int n, int current = -1) {
    auto p = std::make_unique<Playlist>();
    for (int i = 0; i < n; ++i) {
        const QString t = QString::number(i);
        p->append(makeTrackEntry(t, "Ar", "Al", "1", "2001", 60, "G", 128, t + ".mp3",
                                 "/m/" + t + ".mp3", "mp3", i + 1));
    }
    p->setCurrentIndex(current);
    return p;
}

QString titles(const Playlist& p) {
    QStringList out;
    for (int row = 0; row < p.count(); ++row) out << p.at(row).title();
    return out.join(QLatin1Char(','));
}

QString numbers(const Playlist& p) {
    QStringList out;
    for (int row = 0; row < p.count(); ++row) out << p.at(row).number();
    return out.join(QLatin1Char(','));
}

std::unique_ptr<Playlist> withPaths(const QStringList& paths, int current = -1) {
    auto p = std::make_unique<Playlist>();
    for (const QString& path : paths) {
        PlaylistEntry e;
        e.Title = path.section(QLatin1Char('/'), -1);
        e.Path = path;
        p->append(e);
    }
    p->setCurrentIndex(current);
    return p;
}

TEST(PlaylistEditing, RemovalsKeepTheCurrentEntryInStep) {
    enum Command { Cut, Delete, ClearBefore };
    struct Case {
        const char* name;
        Command command;
        QList<int> rows;  // the selection (ClearBefore: its first row)
        int current;
        const char* titles;
        int currentAfter;
    };
    const Case cases[] = {
        // Cut keeps its own rule: a cut playing entry leaves the number on the one after it.
        {"cut before", Cut, {1, 3}, 4, "0,2,4,5,6", 2},
        {"cut the playing one", Cut, {4}, 4, "0,1,2,3,5,6", 4},
        {"cut after", Cut, {5, 6}, 4, "0,1,2,3,4", 4},
        // Delete Selected: the playing mark stays on its entry, or goes with it.
        {"delete before", Delete, {1, 3}, 4, "0,2,4,5,6", 2},
        {"delete the playing one", Delete, {3, 4}, 4, "0,1,2,5,6", -1},
        {"delete after", Delete, {6}, 4, "0,1,2,3,4,5", 4},
        {"delete without a current entry", Delete, {0}, -1, "1,2,3,4,5,6", -1},
        {"delete in an unsorted selection", Delete, {5, 0, 5}, 4, "1,2,3,4,6", 3},
        {"delete rows past the end", Delete, {9, -1}, 4, "0,1,2,3,4,5,6", 4},
        {"clear before, current among them", ClearBefore, {5}, 3, "5,6", -1},
        {"clear before, current after", ClearBefore, {5}, 6, "5,6", 1},
        {"clear before the first row", ClearBefore, {0}, 2, "0,1,2,3,4,5,6", 2},
    };
    for (const Case& c : cases) {
        auto p = numbered(7, c.current);
        const QString before = numbers(*p);
        switch (c.command) {
            case Cut:
                EXPECT_EQ(cutRows(*p, c.rows).size(), 12 * validRows(*numbered(7), c.rows).size())
                    << c.name;
                break;
            case Delete:
                removeRowsKeepingCurrent(*p, c.rows);
                break;
            case ClearBefore:
                clearBefore(*p, c.rows.first());
                break;
        }
        EXPECT_EQ(titles(*p), QString::fromLatin1(c.titles)) << c.name;
        EXPECT_EQ(p->currentIndex(), c.currentAfter) << c.name;
        // Numbers are never rewritten: each entry keeps its own.
        QStringList kept;
        for (int row = 0; row < p->count(); ++row)
            kept << QString::number(p->at(row).title().toInt() + 1);
        EXPECT_EQ(numbers(*p), kept.join(QLatin1Char(',')))
            << c.name << " from " << before.toStdString();
    }
}

TEST(PlaylistEditing, DeleteSaysWhetherThePlayingEntryWent) {
    auto p = numbered(5, 2);
    EXPECT_FALSE(removeRowsKeepingCurrent(*p, QList<int>{0, 4}));
    EXPECT_EQ(p->currentIndex(), 1);
    EXPECT_TRUE(removeRowsKeepingCurrent(*p, QList<int>{1}));
    EXPECT_EQ(p->currentIndex(), -1);
}

TEST(PlaylistEditing, CopyAndPasteWholeEntries) {
    auto p = numbered(4, 1);
    const QStringList lines = entryLines(*p, {3, 1});
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[12], QStringLiteral("3"));
    // Paste appends all of it, as often as it is run; the current entry stays.
    p->appendLines(lines);
    p->appendLines(lines);
    EXPECT_EQ(titles(*p), QStringLiteral("0,1,2,3,1,3,1,3"));
    EXPECT_EQ(numbers(*p), QStringLiteral("1,2,3,4,2,4,2,4"));
    EXPECT_EQ(p->currentIndex(), 1);
}

TEST(PlaylistEditing, RemoveDuplicatesKeepsTheFirstOfEachExactPath) {
    struct Case {
        QStringList paths;
        int current;
        const char* titles;
        int currentAfter;
    };
    const Case cases[] = {
        // Letter case makes two files.
        {{"/m/A.mp3", "/m/a.mp3"}, -1, "A.mp3,a.mp3", -1},
        {{"/m/A.mp3", "/m/A.mp3", "/m/A.mp3"}, -1, "A.mp3", -1},
        // The playing entry after removed duplicates keeps its mark...
        {{"/m/x", "/m/y", "/m/x", "/m/z"}, 3, "x,y,z", 2},
        // ...and a playing duplicate goes with its mark.
        {{"/m/x", "/m/y", "/m/x", "/m/z"}, 2, "x,y,z", -1},
        // A file of the same name in another folder is another file.
        {{"/m/x", "/n/x", "/m/x/"}, 0, "x,x,", 0},
    };
    for (const Case& c : cases) {
        auto p = withPaths(c.paths, c.current);
        removeDuplicates(*p);
        EXPECT_EQ(titles(*p), QString::fromLatin1(c.titles)) << c.paths.join(' ').toStdString();
        EXPECT_EQ(p->currentIndex(), c.currentAfter) << c.paths.join(' ').toStdString();
    }
}

TEST(PlaylistEditing, RemoveDeadItemsAgainstARealFolder) {
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.mp3"), gone = dir.filePath("gone.mp3");
    ASSERT_TRUE(kvltest::writeFile(kept, "x"));
    ASSERT_TRUE(kvltest::writeFile(gone, "x"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    const QString cdDrive = dir.filePath("cd");
    auto p = withPaths(
        {gone, kept, "http://radio.example/stream", "relative.mp3", cdDrive + "/Track01.cda",
         cdDrive + "/Track09.cda", dir.filePath("folder"), kept},
        7);
    ASSERT_TRUE(QFile::remove(gone));
    // The disc in the drive has two tracks; the drive is asked once however many entries it has.
    int asked = 0;
    EntryFileCheck check([&](const QString& drive) {
        ++asked;
        return drive == cdDrive ? QStringList{"Track01.cda", "Track02.cda"} : QStringList{};
    });
    QStringList paths;
    for (int row = 0; row < p->count(); ++row) paths << p->at(row).path();
    const QSet<QString> dead = deadPaths(paths, check);
    EXPECT_EQ(asked, 1);
    // "Abort" stops the look; what was found so far is all that goes.
    std::atomic<int> seen = 0;
    const std::atomic<bool> stop = true;
    EXPECT_TRUE(deadPaths(paths, check, &seen, &stop).isEmpty());
    EXPECT_EQ(seen.load(), 0);
    EXPECT_EQ(removeEntriesWithPaths(*p, dead), 4);
    EXPECT_EQ(titles(*p), QStringLiteral("kept.mp3,Track01.cda,folder,kept.mp3"));
    EXPECT_EQ(p->currentIndex(), 3);
}

TEST(PlaylistEditing, RandomizeIsAPermutationThatCarriesTheCurrentEntry) {
    for (int n : {0, 1, 2, 7, 50}) {
        auto p = numbered(n, n > 0 ? n / 2 : -1);
        const QString playing = n > 0 ? p->at(n / 2).title() : QString();
        ShuffleRandom random(1234);
        randomize(*p, random);
        ASSERT_EQ(p->count(), n);
        QStringList sorted = titles(*p).split(',', Qt::SkipEmptyParts);
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(sorted.join(','), titles(*numbered(n))) << n;
        if (n > 0) {
            EXPECT_EQ(p->at(p->currentIndex()).title(), playing) << n;
        }
    }
    // The same seed gives the same order; a one-entry playlist stays as it is.
    auto a = numbered(30), b = numbered(30);
    ShuffleRandom ra(7), rb(7);
    randomize(*a, ra);
    randomize(*b, rb);
    EXPECT_EQ(titles(*a), titles(*b));
    EXPECT_NE(titles(*a), titles(*numbered(30)));
}

TEST(PlaylistEditing, MissingTagsAreEmptyTextsNotDashes) {
    Playlist p;
    PlaylistEntry full = makeTrackEntry("T", "A", "B", "1", "2001", 1, "G", 1, "f", "/f", "x", 1);
    PlaylistEntry dashes = full;
    for (int f : {PlaylistEntry::TitleField, PlaylistEntry::ArtistField, PlaylistEntry::AlbumField,
                  PlaylistEntry::TrackField, PlaylistEntry::YearField, PlaylistEntry::GenreField})
        dashes.field(f) = QStringLiteral("-");
    p.append(full);
    p.append(dashes);
    for (int f : {PlaylistEntry::TitleField, PlaylistEntry::ArtistField, PlaylistEntry::AlbumField,
                  PlaylistEntry::TrackField, PlaylistEntry::YearField, PlaylistEntry::GenreField,
                  PlaylistEntry::BitrateField}) {
        PlaylistEntry e = full;
        e.field(f).clear();
        p.append(e);
    }
    // Rows 2 to 7 miss one tag each; an empty bit rate is no missing tag.
    EXPECT_EQ(rowsWithMissingTags(p), (QList<int>{2, 3, 4, 5, 6, 7}));
}

TEST(PlaylistEditing, DraggingRowsMovesThemBeforeTheDropRow) {
    struct Case {
        QList<int> selected;
        int drop;
        int current;
        const char* order;  // empty: nothing moves
        QList<int> movedTo;
        int currentAfter;
    };
    const Case cases[] = {
        {{1, 2}, 5, 0, "0,3,4,1,2,5,6", {3, 4}, 0},
        {{5}, 1, 3, "0,5,1,2,3,4,6", {1}, 4},
        {{1, 2}, 5, 2, "0,3,4,1,2,5,6", {3, 4}, 4},
        {{1, 2}, 5, 4, "0,3,4,1,2,5,6", {3, 4}, 2},
        // Rows on both sides of the drop row close up before it, in their order.
        {{1, 4}, 3, -1, "0,2,1,4,3,5,6", {2, 3}, -1},
        // A drop on a selected row, or of one row on the row just below it, changes nothing.
        {{2, 3}, 3, 2, "", {}, 2},
        {{2}, 3, 2, "", {}, 2},
        {{2}, 7, 2, "", {}, 2},
    };
    for (const Case& c : cases) {
        auto p = numbered(7, c.current);
        const auto moved = moveRowsBefore(*p, c.selected, c.drop);
        if (*c.order == 0) {
            EXPECT_FALSE(moved.has_value()) << c.drop;
            EXPECT_EQ(titles(*p), titles(*numbered(7)));
        } else {
            ASSERT_TRUE(moved.has_value()) << c.drop;
            EXPECT_EQ(*moved, c.movedTo) << c.drop;
            EXPECT_EQ(titles(*p), QString::fromLatin1(c.order)) << c.drop;
        }
        EXPECT_EQ(p->currentIndex(), c.currentAfter) << c.drop;
    }
}

TEST(PlaylistEditing, InvertSelectionRuns) {
    using Runs = std::vector<std::pair<int, int>>;
    // The selection's ranges as the selection model keeps them: in any order, overlapping,
    // touching, one row or many.
    struct Case {
        int count;
        Runs ranges;
        Runs merged;
        Runs inverted;
    } cases[] = {
        {5, {}, {}, {{0, 4}}},
        {5, {{0, 4}}, {{0, 4}}, {}},
        {6, {{3, 3}, {0, 0}, {2, 2}}, {{0, 0}, {2, 3}}, {{1, 1}, {4, 5}}},
        {10, {{5, 8}, {2, 6}, {9, 9}, {0, 0}}, {{0, 0}, {2, 9}}, {{1, 1}}},
        {10, {{4, 5}, {4, 5}, {1, 1}}, {{1, 1}, {4, 5}}, {{0, 0}, {2, 3}, {6, 9}}},
        {8,
         {{0, 0}, {2, 2}, {4, 4}, {6, 6}},
         {{0, 0}, {2, 2}, {4, 4}, {6, 6}},
         {{1, 1}, {3, 3}, {5, 5}, {7, 7}}},
        // Rows the playlist no longer has (a selection made before entries went) select nothing.
        {3, {{1, 1}, {5, 7}}, {{1, 1}, {5, 7}}, {{0, 0}, {2, 2}}},
        {0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const Runs merged = mergedRuns(c.ranges);
        EXPECT_EQ(merged, c.merged) << c.count;
        EXPECT_EQ(complementRuns(c.count, merged), c.inverted) << c.count;
        // Inverting twice gives the selection back, within the playlist.
        Runs back = complementRuns(c.count, complementRuns(c.count, merged));
        Runs within;
        for (auto [first, last] : merged) {
            if (first < c.count) within.emplace_back(first, std::min(last, c.count - 1));
        }
        EXPECT_EQ(back, within) << c.count;
    }
}

TEST(PlaylistEditing, ReplaceOnlyWhenExactlyOneEntryCame) {
    // One entry: it takes the old one's place, with the Number it was appended with.
    auto p = numbered(4, 3);
    p->append(makeTrackEntry("new", "", "", "", "", 1, "", 0, "n", "/n", "", 5));
    EXPECT_TRUE(replaceWithAppended(*p, 1, 4));
    EXPECT_EQ(titles(*p), QStringLiteral("0,new,2,3"));
    EXPECT_EQ(numbers(*p), QStringLiteral("1,5,3,4"));
    EXPECT_EQ(p->currentIndex(), 3);
    // None or several: nothing replaced, and what came is taken out again.
    p = numbered(4, 3);
    EXPECT_FALSE(replaceWithAppended(*p, 1, 4));
    p->append(makeTrackEntry("a", "", "", "", "", 1, "", 0, "a", "/a", "", 5));
    p->append(makeTrackEntry("b", "", "", "", "", 1, "", 0, "b", "/b", "", 6));
    EXPECT_FALSE(replaceWithAppended(*p, 1, 4));
    EXPECT_EQ(titles(*p), QStringLiteral("0,1,2,3"));
    EXPECT_EQ(p->currentIndex(), 3);
}

TEST(PlaylistEditing, ManyRunsAreRemovedInOnePass) {
    auto p = numbered(200, 101);
    std::vector<bool> odd(200);
    for (size_t i = 0; i < odd.size(); ++i) odd[i] = i % 2 == 1;
    EXPECT_TRUE(removeRowsKeepingCurrent(*p, odd));
    ASSERT_EQ(p->count(), 100);
    EXPECT_EQ(p->at(99).title(), QStringLiteral("198"));
    EXPECT_EQ(p->currentIndex(), -1);
}

// --- The play queue ---

TEST(PlayQueueRows, QueuedRowsAreCopiesWithTitleOrFileName) {
    Playlist p;
    p.append(makeTrackEntry("", "", "", "", "", 61, "", 0, "a.mp3", "/m/a.mp3", "mp3", 1));
    p.append(makeTrackEntry("-", "", "", "", "", 0, "", 0, "b.mp3", "/m/b.mp3", "mp3", 2));
    PlayQueue q;
    q.queueEntries(p, {1, 0, 0}, "Rock");
    q.queueEntries(p, {0}, "Rock");
    ASSERT_EQ(q.count(), 3);
    EXPECT_EQ(q.rows()[0], (QueueRow{"a.mp3", "Rock", "/m/a.mp3", "01:01"}));
    EXPECT_EQ(q.rows()[1], (QueueRow{"-", "Rock", "/m/b.mp3", "-"}));
    // A later change of the playlist does not reach the queue.
    p.setText(0, PlaylistEntry::PathField, "/m/other.mp3");
    EXPECT_EQ(q.rows()[2].path, QStringLiteral("/m/a.mp3"));
}

TEST(PlayQueueRows, HeadIsTakenOnlyWhileNotSuspended) {
    PlayQueue q;
    EXPECT_FALSE(q.takeHead());
    q.append({"a", "P", "/a", "-"});
    q.append({"b", "P", "/b", "-"});
    q.setSuspended(true);
    EXPECT_FALSE(q.takeHead());
    EXPECT_EQ(q.count(), 2);
    q.setSuspended(false);
    EXPECT_EQ(q.takeHead(), QStringLiteral("/a"));
    EXPECT_EQ(q.takeHead(), QStringLiteral("/b"));
    EXPECT_TRUE(q.isEmpty());
}

TEST(PlayQueueRows, MovingAndDeletingRows) {
    auto paths = [](const PlayQueue& q) {
        QStringList out;
        for (const QueueRow& r : q.rows()) out << r.path;
        return out.join(',');
    };
    PlayQueue q;
    for (const char* p : {"0", "1", "2", "3", "4"}) q.append({p, "P", p, "-"});
    EXPECT_EQ(q.moveUp(3), 2);
    EXPECT_EQ(paths(q), QStringLiteral("0,1,3,2,4"));
    EXPECT_FALSE(q.moveUp(0));
    EXPECT_FALSE(q.moveDown(4));
    EXPECT_EQ(q.moveDown(0), 1);
    EXPECT_EQ(paths(q), QStringLiteral("1,0,3,2,4"));
    // Rows 1 and 3 dragged onto row 0 stand in rows 0 and 1, in that order.
    EXPECT_EQ(q.moveRowsBefore({3, 1}, 0), (QList<int>{0, 1}));
    EXPECT_EQ(paths(q), QStringLiteral("0,2,1,3,4"));
    EXPECT_TRUE(q.moveRowsBefore({1}, 1).isEmpty());
    q.removeRows({4, 0, 9});
    EXPECT_EQ(paths(q), QStringLiteral("2,1,3"));
    q.clear();
    EXPECT_TRUE(q.isEmpty());
}

}  // namespace
