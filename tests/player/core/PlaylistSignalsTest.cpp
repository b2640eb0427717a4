// Every change of a playlist is announced, before and after it is made, with the playlist and the
// rows; changes that change nothing announce nothing. The tabs announce theirs the same way.
#include <gtest/gtest.h>

#include <functional>

#include "player/core/PlaylistSort.h"
#include "player/core/PlaylistTabs.h"

using namespace kvl;

namespace {

// The title alone tells entries apart: "a" gives a.mp3 and /m/a.mp3, and the fields not set here
// keep their defaults.
PlaylistEntry titled(const QString& title) {
    PlaylistEntry e;
    e.Title = title;
    e.FileName = title + QStringLiteral(".mp3");
    e.Path = QStringLiteral("/m/") + e.FileName;
    return e;
}

// The signals one change of a five-entry playlist (current entry 1) sends, each with the entry
// count the playlist had when it was sent.
QStringList announced(const std::function<void(Playlist&)>& change) {
    // The titles are out of order, so that sorting by title has rows to move. Filling the list and
    // choosing row 1 happen before the handlers are connected, so none of that reaches the log.
    Playlist p;
    for (const char* t : {"c", "a", "e", "b", "d"}) p.append(titled(QString::fromLatin1(t)));
    p.setCurrentIndex(1);
    QStringList log;
    // Makes the handler for the signals that carry two numbers: the first and last row of a range,
    // or the old and new row of a move. The label is captured by value because it is a parameter
    // of the outer lambda, gone by the time the signal comes; the log and the playlist are
    // captured by reference, so the count is read at the moment of sending.
    const auto rows = [&](const char* what) {
        return [&log, &p, what](Playlist* sender, int a, int b) {
            EXPECT_EQ(sender, &p);
            log << QStringLiteral("%1 %2 %3 @%4").arg(what).arg(a).arg(b).arg(p.count());
        };
    };
    // The same for signals that concern the whole playlist and carry no rows.
    const auto whole = [&](const char* what) {
        return [&log, &p, what](Playlist* sender) {
            EXPECT_EQ(sender, &p);
            log << QStringLiteral("%1 @%2").arg(what).arg(p.count());
        };
    };
    // A label ending in "?" marks the signal sent before the change. The handlers run directly
    // inside the sending call, so an insertion must still show the old count at "insert?" and the
    // new one at "inserted".
    QObject::connect(&p, &Playlist::entriesAboutToBeInserted, rows("insert?"));
    QObject::connect(&p, &Playlist::entriesInserted, rows("inserted"));
    QObject::connect(&p, &Playlist::entriesAboutToBeRemoved, rows("remove?"));
    QObject::connect(&p, &Playlist::entriesRemoved, rows("removed"));
    QObject::connect(&p, &Playlist::entryAboutToBeMoved, rows("move?"));
    QObject::connect(&p, &Playlist::entryMoved, rows("moved"));
    QObject::connect(&p, &Playlist::entriesChanged, rows("changed"));
    QObject::connect(&p, &Playlist::entriesAboutToBeReordered, whole("reorder?"));
    QObject::connect(&p, &Playlist::entriesReordered, whole("reordered"));
    QObject::connect(&p, &Playlist::entriesAboutToBeReset, whole("reset?"));
    QObject::connect(&p, &Playlist::entriesReset, whole("reset"));
    change(p);
    return log;
}

TEST(PlaylistSignals, EveryChangeIsAnnouncedBeforeAndAfter) {
    // Ranges include both ends: two entries appended to five are rows 5 to 6, announced once as a
    // block. The 24 lines are two entries of twelve lines each. Moving the current entry from row
    // 1 to 3 changes both rows, while clearing it changes only row 1.
    const struct {
        const char* name;
        std::function<void(Playlist&)> change;
        QStringList expected;
    } cases[] = {
        {"append",
         [](Playlist& p) { p.append(titled("f")); },
         {"insert? 5 5 @5", "inserted 5 5 @6"}},
        {"insert in front",
         [](Playlist& p) { p.insert(0, titled("f")); },
         {"insert? 0 0 @5", "inserted 0 0 @6"}},
        {"append several",
         [](Playlist& p) {
             p.append(std::vector<PlaylistEntry>{titled("f"), titled("g")});
         },
         {"insert? 5 6 @5", "inserted 5 6 @7"}},
        {"append lines",
         [](Playlist& p) { p.appendLines(QStringList(24, QStringLiteral("x"))); },
         {"insert? 5 6 @5", "inserted 5 6 @7"}},
        {"remove", [](Playlist& p) { p.removeAt(2); }, {"remove? 2 2 @5", "removed 2 2 @4"}},
        {"clear", [](Playlist& p) { p.clear(); }, {"remove? 0 4 @5", "removed 0 4 @0"}},
        {"move", [](Playlist& p) { p.move(0, 3); }, {"move? 0 3 @5", "moved 0 3 @5"}},
        {"swap", [](Playlist& p) { p.swap(0, 4); }, {"changed 0 0 @5", "changed 4 4 @5"}},
        {"sort",
         [](Playlist& p) { sortPlaylistByTag(p, 1, true, false); },
         {"reorder? @5", "reordered @5"}},
        {"current entry",
         [](Playlist& p) { p.setCurrentIndex(3); },
         {"changed 1 1 @5", "changed 3 3 @5"}},
        {"no current entry", [](Playlist& p) { p.setCurrentIndex(-1); }, {"changed 1 1 @5"}},
        {"one text",
         [](Playlist& p) { p.setText(2, PlaylistEntry::GenreField, QStringLiteral("Jazz")); },
         {"changed 2 2 @5"}},
        {"replace", [](Playlist& p) { p.replace(4, titled("z")); }, {"changed 4 4 @5"}},
        {"assign",
         [](Playlist& p) {
             // The other playlist has no handlers, so filling it logs nothing. The count goes from
             // 5 straight to 1 within one reset, with no separate removals or insertions.
             Playlist other;
             other.append(titled("only"));
             p.assign(other);
         },
         {"reset? @5", "reset @1"}},
        {"nothing to do",
         [](Playlist& p) {
             // In turn: a move onto itself, a target past the last row 4, a row one past the end,
             // the row that is current already, an empty block and a row that does not exist.
             p.move(1, 1);
             p.move(0, 9);
             p.removeAt(5);
             p.setCurrentIndex(1);
             p.append(std::vector<PlaylistEntry>{});
             p.replace(7, titled("x"));
         },
         {}},
    };
    // Each case gets a fresh playlist, so no case depends on those before it.
    for (const auto& c : cases) EXPECT_EQ(announced(c.change), c.expected) << c.name;
}

TEST(PlaylistTabs, TabsAnnounceTheirChangesAndFollowTheirPlaylists) {
    PlaylistTabs tabs;
    QStringList log;
    QObject::connect(&tabs, &PlaylistTabs::tabInserted,
                     [&](int t) { log << QStringLiteral("+%1").arg(t); });
    QObject::connect(&tabs, &PlaylistTabs::tabRemoved,
                     [&](int t) { log << QStringLiteral("-%1").arg(t); });
    QObject::connect(&tabs, &PlaylistTabs::captionChanged,
                     [&](int t) { log << QStringLiteral("caption %1").arg(t); });
    QObject::connect(&tabs, &PlaylistTabs::tabsReordered, [&] { log << QStringLiteral("order"); });
    QObject::connect(&tabs, &PlaylistTabs::currentChanged,
                     [&](int t) { log << QStringLiteral("current %1").arg(t); });

    Playlist* a = tabs.add(QStringLiteral("A"), {}, false);  // the first tab is current anyway
    tabs.add(QStringLiteral("B"));
    Playlist* c = tabs.add(QStringLiteral("C"), {}, false);
    // The marks in the caption alone make the tab blocked and left out of shuffle.
    tabs.setCaption(2, QStringLiteral("#C@"));
    EXPECT_TRUE(tabs.isBlocked(2) && tabs.isShuffleExcluded(2));
    EXPECT_EQ(log, (QStringList{"+0", "current 0", "+1", "current 1", "+2", "caption 2"}));

    // Deleting the current tab: the tab after it takes its place; the playing number moves down
    // with the playlists after the deleted one.
    log.clear();
    // Set through a reference, which logs nothing. Tab 2 is C; removing B brings C down to 1, and
    // the playing number has to follow. The current number stays 1 but now means another playlist,
    // so it is announced all the same.
    tabs.playingTabNumber() = 2;
    tabs.remove(1);
    EXPECT_EQ(log, (QStringList{"-1", "current 1"}));
    EXPECT_EQ(tabs.current(), c);
    EXPECT_EQ(tabs.playing(), c);

    log.clear();
    // C is both current and playing and goes from tab 1 to 0; the new order is announced before
    // the new current number.
    tabs.reorder({1, 0});
    EXPECT_EQ(log, (QStringList{"order", "current 0"}));
    EXPECT_EQ(tabs.captions(), (QStringList{"#C@", "A"}));
    EXPECT_EQ(tabs.playing(), c);
    EXPECT_EQ(tabs.indexOf(a), 1);

    // The second call removes A, which has moved down to 0. With no tab left the current number is
    // -1 and the current playlist null.
    tabs.remove(0);
    tabs.remove(0);
    EXPECT_EQ(tabs.currentTab(), -1);
    EXPECT_EQ(tabs.current(), nullptr);
}

}  // namespace
