// The advanced search: field prefixes, case, scope, the order of the hits, and hits that stay
// what they were when their playlist changes or goes.
#include <gtest/gtest.h>

#include "player/core/PlaylistSearch.h"
#include "player/core/PlaylistTabs.h"

using namespace kvl;

namespace {

PlaylistEntry entry(const QString& title, const QString& artist, const QString& album,
                    const QString& fileName) {
    PlaylistEntry e;
    e.Title = title;
    e.Artist = artist;
    e.Album = album;
    e.FileName = fileName;
    e.Path = QStringLiteral("/music/") + fileName;
    return e;
}

class PlaylistSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Playlist* rock = tabs.add("Rock");
        rock->append(entry("Help", "The Beatles", "Help!", "help.mp3"));
        rock->append(entry("Beat It", "Michael Jackson", "Thriller", "beat.mp3"));
        rock->append(entry("Song", "Artist:beat live", "X", "song.mp3"));
        Playlist* other = tabs.add("Other");
        other->append(entry("Straße", "ÄRZTE", "Beatles Covers", "ärzte.flac"));
        tabs.add("Empty");
        Playlist* third = tabs.add("Third");
        third->append(entry("beatles demo", "-", "", "demo.wav"));
    }
    QStringList titles(int scope, const QString& query) const {
        const SearchHits hits = SearchHits::search(tabs, scope, query);
        QStringList out;
        for (int i = 0; i < hits.count(); ++i) out.append(hits.text(i, SearchHits::TitleColumn));
        return out;
    }
    PlaylistTabs tabs;
};

TEST_F(PlaylistSearchTest, PrefixesLimitTheFieldAndCaseDecides) {
    struct Case {
        const char* query;
        int scope;
        QStringList expected;
    } cases[] = {
        // All four fields, any case, tab order then playlist order; one hit per entry.
        {"Beatles", 0, {"Help", "Straße", "beatles demo"}},
        {"artist:beat", 0, {"Help", "Song"}},  // not "Beat It": beat is in its title
        {"artist: beat", 0, {"Help"}},         // the blank after ":" is searched
        {"Artist:beat", 0, {"Song"}},          // no prefix: "artist:beat" everywhere
        {"title:", 0, {}},                     // nothing after the prefix
        {"name:BEAT.MP3", 0, {"Beat It"}},
        {"album:help", 0, {"Help"}},
        {"xx title:beat",
         0,
         {"Beat It", "beatles demo"}},  // a prefix anywhere; the needle after ":"
        {"ärzte", 0, {"Straße"}},       // non-ASCII lower-cased the same
        {"STRASSE", 0, {}},
        {"beatles", 4, {"beatles demo"}},  // only the fourth tab
        {"beatles", 3, {}},                // an empty playlist
        {"", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(c.scope, QString::fromUtf8(c.query)), c.expected) << c.query;
}

TEST_F(PlaylistSearchTest, HitsAreCopiesThatOutliveTheirPlaylist) {
    const SearchHits hits = SearchHits::search(tabs, 0, "beat");
    ASSERT_EQ(hits.count(), 5);
    EXPECT_EQ(hits.text(0, SearchHits::PlaylistColumn), "Rock");
    EXPECT_EQ(hits.text(3, SearchHits::PlaylistColumn), "Other");

    // The playlist is renamed, emptied and deleted; the hits show and play what was found.
    tabs.setCaption(0, "Renamed");
    tabs.playlist(0)->clear();
    tabs.remove(0);
    EXPECT_EQ(hits.text(0, SearchHits::PlaylistColumn), "Rock");
    EXPECT_EQ(hits.path(1), "/music/beat.mp3");
    EXPECT_EQ(hits.text(1, SearchHits::ArtistColumn), "Michael Jackson");
    EXPECT_EQ(hits.text(4, SearchHits::FileNameColumn), "demo.wav");
    EXPECT_EQ(hits.text(5, SearchHits::TitleColumn), QString());  // past the end: nothing
}

TEST_F(PlaylistSearchTest, TheModelShowsTheHitsInSixColumns) {
    SearchResultsModel model;
    model.setHits(SearchHits::search(tabs, 0, "thriller"));
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 6);
    QStringList row;
    for (int c = 0; c < 6; ++c)
        row.append(model.data(model.index(0, c), Qt::DisplayRole).toString());
    EXPECT_EQ(row, (QStringList{"Beat It", "Michael Jackson", "Thriller", "beat.mp3",
                                "/music/beat.mp3", "Rock"}));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "File Path");
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
