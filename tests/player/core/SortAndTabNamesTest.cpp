// The rules of sorting a playlist by a column and of the playlist tabs.
#include <gtest/gtest.h>

#include "player/core/PlaylistSort.h"
#include "player/core/TabNamesAndOrder.h"

using namespace kvl;

namespace {

PlaylistEntry withField(int tag, const QString& text, const QString& title = {}) {
    PlaylistEntry e;
    e.field(tag - 1) = text;
    if (!title.isEmpty()) e.Title = title;
    return e;
}

QStringList column(const Playlist& p, int tag) {
    QStringList out;
    for (int row = 0; row < p.count(); ++row) out.append(p.text(row, tag - 1));
    return out;
}

TEST(PlaylistSort, KeysCompareAsText) {
    struct Case {
        int tag;
        QStringList in;
        bool ascending;
        bool ignoreThe;
        QStringList out;
    } cases[] = {
        {7,
         {"10:00", "100:00", "09:59", "99:00"},
         true,
         false,
         {"09:59", "100:00", "10:00", "99:00"}},
        {5, {"2", "10", "1"}, true, false, {"1", "10", "2"}},
        {9, {"96 kbps", "128 kbps"}, true, false, {"128 kbps", "96 kbps"}},
        {1,
         {"b", "A", "a", "C"},
         false,
         false,
         {"C", "b", "A", "a"}},  // equal keys keep their order
        {3,
         {"The Beatles", "Theatre", "ABBA", "the cure"},
         true,
         true,
         {"ABBA", "The Beatles", "the cure", "Theatre"}},
        {3, {"The Beatles", "ABBA"}, true, false, {"ABBA", "The Beatles"}},
        {4,
         {"The Wall", "Abbey Road"},
         true,
         true,
         {"Abbey Road", "The Wall"}},  // "The " only for Artist
    };
    for (const Case& c : cases) {
        Playlist p;
        for (const QString& s : c.in) p.append(withField(c.tag, s));
        ASSERT_TRUE(sortPlaylistByTag(p, c.tag, c.ascending, c.ignoreThe));
        EXPECT_EQ(column(p, c.tag), c.out) << c.tag << " " << c.in.join(',').toStdString();
    }
    Playlist p;
    p.append(withField(1, "x"));
    EXPECT_FALSE(sortPlaylistByTag(p, 0, true, false));
    EXPECT_FALSE(sortPlaylistByTag(p, 2, true, false));
}

// Keys where folding to lower case and comparing by code are easy to get subtly wrong: signs
// between the capitals and the small letters, letters outside ASCII (one that folds to two
// characters, one outside the basic plane), the empty text and "-", numbers as text, equal keys
// in both directions. The orders are the ones the playlist has always had.
TEST(PlaylistSort, TrickyKeysKeepTheirOrder) {
    const QStringList in = {"b",        "B",           "_x",          "[x",       "a",      "",
                            "-",        "10",          "9",           "\u00c9",   "\u00e9", "e",
                            "Z",        "\u1e9e",      "\u00df",      "\u0130st", "ist",    "Ist",
                            "\u0131st", "\U00010400a", "\U00010428b", "\uff5a",   " a",     "-"};
    const QStringList ascending = {
        "",       " a",     "-",      "-",      "10",       "9",           "[x",          "_x",
        "a",      "b",      "B",      "e",      "ist",      "Ist",         "\u0130st",    "Z",
        "\u1e9e", "\u00df", "\u00c9", "\u00e9", "\u0131st", "\U00010400a", "\U00010428b", "\uff5a"};
    for (int tag : {1, 3, 11}) {
        Playlist p;
        for (const QString& s : in) {
            PlaylistEntry e = withField(tag, s);
            if (tag == 11) e.FileName = s;  // a path's name is part of it
            p.append(e);
        }
        ASSERT_TRUE(sortPlaylistByTag(p, tag, true, true));
        EXPECT_EQ(column(p, tag), ascending) << tag;
        // Descending: larger keys first, equal keys still in the order they had.
        ASSERT_TRUE(sortPlaylistByTag(p, tag, false, false));
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        for (const auto& [first, second] : {std::pair<QString, QString>{"b", "B"},
                                            {"ist", "Ist"},
                                            {"\u1e9e", "\u00df"},
                                            {"\u00c9", "\u00e9"}}) {
            const auto at = descending.indexOf(second);
            std::swap(descending[at], descending[at + 1]);
            EXPECT_EQ(descending[at], first);
        }
        EXPECT_EQ(column(p, tag), descending) << tag;
    }
}

TEST(PlaylistSort, PathsCompareAsWholeTextsNotByFolderFirst) {
    // "/m/" is a shorter folder than "/m/a/", yet "/m/zz" sorts after "/m/a/x" as a whole text.
    Playlist p;
    for (const char* path : {"/m/zz", "/m/a/x", "/M/a/y", "http://h/s?q"}) {
        PlaylistEntry e;
        e.Path = QString::fromLatin1(path);
        e.FileName = e.Path.mid(e.Path.lastIndexOf(QLatin1Char('/')) + 1);
        p.append(e);
    }
    ASSERT_TRUE(sortPlaylistByTag(p, 11, true, false));
    EXPECT_EQ(column(p, 11), (QStringList{"/m/a/x", "/M/a/y", "/m/zz", "http://h/s?q"}));
}

TEST(PlaylistSort, PlayingEntryKeepsItsMarkAndNumbersStay) {
    Playlist p;
    for (const char* t : {"c", "a", "b"}) {
        PlaylistEntry e = withField(1, t);
        e.Number = QString::fromLatin1(t).toUpper();
        p.append(e);
    }
    p.setCurrentIndex(0);  // "c"
    sortPlaylistByTag(p, 1, true, false);
    EXPECT_EQ(p.currentIndex(), 2);
    EXPECT_EQ(p.at(2).number(), QStringLiteral("C"));
    Playlist other;
    other.assign(p);
    other.setCurrentIndex(-1);
    sortPlaylistByTag(other, 1, false, false);
    EXPECT_EQ(other.currentIndex(), -1);
}

TEST(PlaylistTabs, NameAndMarkerRules) {
    EXPECT_EQ(tabs::cleanName("a|b"), QStringLiteral("ab"));
    EXPECT_EQ(tabs::cleanName("a:*b"), QStringLiteral("ab"));
    EXPECT_EQ(tabs::cleanName("\\/:*?\"<>|"), QString());
    const std::pair<const char*, const char*> blocks[] = {
        {"#Rock", "Rock"}, {"Rock", "#Rock"}, {"", "#"}};
    for (const auto& [in, out] : blocks)
        EXPECT_EQ(tabs::toggleBlocked(in), QString::fromLatin1(out));
    const std::pair<const char*, const char*> excludes[] = {
        {"Rock@", "Rock"}, {"#Rock", "#Rock@"}, {"@", ""}};
    for (const auto& [in, out] : excludes)
        EXPECT_EQ(tabs::toggleExcluded(in), QString::fromLatin1(out));
    EXPECT_EQ(tabs::defaultName(3), QStringLiteral("Playlist 3"));
}

TEST(PlaylistTabs, Orders) {
    EXPECT_EQ(tabs::sortedOrder({"b", "A", "a", "C"}), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(tabs::compareText("_", "a"), 1);  // letters fold to upper case: '_' comes after 'A'
    EXPECT_EQ(*tabs::moveOrder(3, 1, -1), (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(tabs::moveOrder(3, 0, -1));
    EXPECT_FALSE(tabs::moveOrder(3, 2, +1));
    // Dropping tab 3 on the left part of tab 1 (right edge 200): 3 takes place 1.
    EXPECT_EQ(*tabs::dropOrder(4, 3, 1, 150, 200), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_FALSE(tabs::dropOrder(4, 3, 1, 180, 200));  // rightmost 25 pixels of a tab to the left
    EXPECT_EQ(*tabs::dropOrder(4, 0, 2, 190, 200), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_FALSE(tabs::dropOrder(4, 0, 2, 100, 200));  // left part of a tab to the right
    EXPECT_EQ(tabs::playingAfterDelete(0, 2), 1);
    EXPECT_EQ(tabs::playingAfterDelete(2, 2), 2);
}

}  // namespace
