// favorites.ini and bookmarks.ini: every favorite and bookmark comes back as it was written (names
// that repeat, differ in case or would read as INI syntax; bookmarks at one second), and the
// favorites list keeps its order through the organizer's commands.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "player/core/BookmarkList.h"
#include "player/core/FavoriteList.h"

using namespace kvl;

namespace {

class StoreFilesTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST(FavoriteNames, EncodeAndDecodeGiveTheNameBack) {
    struct Case {
        const char* name;
        const char* written;
    } cases[] = {
        {"Song", "Song"},
        {"[Live] Song", "%5BLive] Song"},  // else a section header
        {"Live [Remix]", "Live [Remix]"},  // only at the start
        {";Intro", "%3BIntro"},            // else a comment
        {"a;b", "a;b"},
        {"  padded\t", "%20%20padded%09"},  // else trimmed
        {"in  side", "in  side"},
        {"100% Hits", "100% Hits"},  // a "%" that reads as no code stays
        {"50%20off", "50%2520off"},  // one that would read as a blank is itself coded
        {"two\nlines", "two%0Alines"},
        {"a=b", "a%3Db"},  // else split at the "="
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(encodeFavoriteName(name), QString::fromUtf8(c.written)) << c.name;
        EXPECT_EQ(decodeFavoriteName(encodeFavoriteName(name)), name) << c.name;
    }
    EXPECT_EQ(favoriteNameFrom("A=B=C"), "A-B-C");
}

TEST_F(StoreFilesTest, FavoritesComeBackWhole) {
    const std::vector<Favorite> favorites{
        {"Song", "/music/a.mp3"},           {"song", "/music/b.mp3"},  // differs only in case
        {"Song", "/music/c.mp3"},                                      // repeats
        {"[Live] Song", "/music/live.mp3"},                            // would end the section
        {";Intro", "/music/intro.mp3"},                                // would be a comment
        {" Spaced ", "/music/spaced.mp3"},                             // would be trimmed
        {"Name = too", "/music/x=y.mp3"},  // "=" in the path is kept whole
        {"Ünïcode", "/music/ü.flac"},
    };
    ASSERT_TRUE(writeFavoritesFile(path("favorites.ini"), favorites));
    const QByteArray bytes = kvltest::readFile(path("favorites.ini"));
    const std::vector<Favorite> read = readFavoritesFile(path("favorites.ini"));
    ASSERT_EQ(read.size(), favorites.size()) << bytes.toStdString();
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, favorites[i].name) << i;
        EXPECT_EQ(read[i].path, favorites[i].path) << i;
    }

    // Read and written again, the file stays byte for byte.
    ASSERT_TRUE(
        writeFavoritesFile(path("favorites.ini"), readFavoritesFile(path("favorites.ini"))));
    EXPECT_EQ(kvltest::readFile(path("favorites.ini")), bytes);
}

TEST_F(StoreFilesTest, AFavoritesFileWrittenElsewhereReadsAndStaysAsItWas) {
    // Only the first "=" splits; LF line ends, another section and a byte-order mark are kept.
    const QByteArray file =
        "\xEF\xBB\xBF[Other]\nkey=value\n[Favorites]\nSong=C:\\Music\\a.mp3\nEq=a=b.mp3\n";
    ASSERT_TRUE(kvltest::writeFile(path("favorites.ini"), file));
    const std::vector<Favorite> read = readFavoritesFile(path("favorites.ini"));
    EXPECT_EQ(read, (std::vector<Favorite>{{"Song", "C:\\Music\\a.mp3"}, {"Eq", "a=b.mp3"}}));
    ASSERT_TRUE(writeFavoritesFile(path("favorites.ini"), read));
    EXPECT_EQ(kvltest::readFile(path("favorites.ini")), file);
    EXPECT_TRUE(readFavoritesFile(path("missing.ini")).empty());
}

TEST_F(StoreFilesTest, BookmarksAtOneSecondAreAllKept) {
    const QByteArray file =
        "[bookmarks]\r\n"
        "60=/films/a.mkv\r\n"
        "60=/music/b.flac\r\n"
        "95=/films/a=b.mkv\r\n"
        "60=/films/a.mkv\r\n";
    ASSERT_TRUE(kvltest::writeFile(path("bookmarks.ini"), file));
    const std::vector<Bookmark> read = readBookmarksFile(path("bookmarks.ini"));
    EXPECT_EQ(read, (std::vector<Bookmark>{{"/films/a.mkv", "60"},
                                           {"/music/b.flac", "60"},
                                           {"/films/a=b.mkv", "95"},
                                           {"/films/a.mkv", "60"}}));
    ASSERT_TRUE(writeBookmarksFile(path("bookmarks.ini"), read));
    EXPECT_EQ(kvltest::readFile(path("bookmarks.ini")), file);

    // Deleting every bookmark leaves the section empty.
    ASSERT_TRUE(writeBookmarksFile(path("bookmarks.ini"), {}));
    EXPECT_EQ(kvltest::readFile(path("bookmarks.ini")), QByteArray("[bookmarks]\r\n"));
}

TEST(FavoriteListCommands, MovesRenamesAndDeletesKeepTheOrder) {
    FavoriteList list;
    QSignalSpy changed(&list, &FavoriteList::changed);
    list.add("one=1", "/1");
    list.add("two", "/2");
    list.add("three", "/3");
    EXPECT_EQ(list.at(0).name, "one-1");  // an adder's "=" becomes "-"

    EXPECT_TRUE(list.moveDown(0));
    EXPECT_FALSE(list.moveDown(2));
    EXPECT_FALSE(list.moveUp(0));
    EXPECT_EQ(list.items(),
              (std::vector<Favorite>{{"two", "/2"}, {"one-1", "/1"}, {"three", "/3"}}));

    EXPECT_FALSE(list.rename(1, "a=b"));
    EXPECT_TRUE(list.rename(2, "Drei"));
    list.remove(0);
    EXPECT_EQ(list.items(), (std::vector<Favorite>{{"one-1", "/1"}, {"Drei", "/3"}}));
    list.clear();
    list.clear();  // on an empty list: no change
    EXPECT_EQ(changed.size(), 7);
}

}  // namespace
