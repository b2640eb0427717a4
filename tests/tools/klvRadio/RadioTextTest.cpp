/*
 * Checks the radio's text functions and the reading and writing of its station list. The text
 * functions are given literal values and their results compared. The station tests put raw bytes
 * into a temporary folder, read them as stations, write these back and compare the file's bytes.
 * Text may be UTF-8 or Windows-1252; a kvl::TextsAsRead filled by readStations and passed to
 * writeStations keeps values in the encoding they came in.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/support/TestSupport.h"
#include "tools/klvRadio/RadioText.h"
#include "tools/klvRadio/StationList.h"

using namespace klvRadio;

// A proxy needs the switch, a server and a port; if one is missing the text is empty, whatever the
// login says. A login or a password alone is enough to put the "login:password@" part in front,
// with the colon kept when one side is empty.
TEST(RadioText, ProxyText) {
    struct Case {
        bool use;
        const char *server, *port, *login, *password, *expected;
    } cases[] = {
        {false, "proxy", "8080", "", "", ""},
        {true, "proxy", "", "", "", ""},  // an empty port sets no proxy
        {true, "", "8080", "u", "p", ""},
        {true, "proxy", "8080", "", "", "proxy:8080"},
        {true, "proxy", "8080", "", "secret", ":secret@proxy:8080"},  // empty login
        {true, "proxy", "8080", "user", "", "user:@proxy:8080"},
        {true, "proxy", "8080", "user", "secret", "user:secret@proxy:8080"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(proxyText(c.use, QString::fromLatin1(c.server), QString::fromLatin1(c.port),
                            QString::fromLatin1(c.login), QString::fromLatin1(c.password)),
                  QString::fromLatin1(c.expected))
            << c.server << ":" << c.port << " " << c.login << "/" << c.password;
    }
}

// The kind of a line is recognised in any letter case, and a later line of the same kind replaces
// the earlier one. The cut-off "icy-nam" counts as no kind, and a kind that was not sent gives no
// value.
TEST(RadioText, HeaderLinesKeepTheWholeLineAndTheLastOfEachKind) {
    const HeaderLines lines =
        headerLines({"ICY-NAME:Test Station", "icy-br:128", "Icy-Url:http://a.invalid/",
                     "icy-url: http://b.invalid/", "icy-nam"});
    EXPECT_EQ(lines.name, QStringLiteral("ICY-NAME:Test Station"));
    EXPECT_EQ(lines.url, QStringLiteral("icy-url: http://b.invalid/"));
    EXPECT_FALSE(headerLines({"icy-br:128"}).name.has_value());
}

TEST(RadioText, TitlesFromMetadataAndOggComments) {
    EXPECT_EQ(titleFromMetadata("StreamTitle='Artist - Song';StreamUrl='http://x.invalid/';"),
              QStringLiteral("Artist - Song"));
    // An empty title is still a value, unlike metadata without a StreamTitle, which gives none. A
    // caller can so tell a cleared title from one not mentioned.
    EXPECT_EQ(titleFromMetadata("StreamTitle='';"), QString());
    EXPECT_EQ(titleFromMetadata("StreamTitle='Cut short"), QStringLiteral("Cut short"));
    EXPECT_FALSE(titleFromMetadata("StreamUrl='http://x.invalid/';").has_value());
    // UTF-8 where valid, else the Windows code page.
    EXPECT_EQ(titleFromMetadata("StreamTitle='Caf\xc3\xa9';"), QStringLiteral("Café"));
    // The byte E9 followed by a quote is not valid UTF-8, so the text is read as Windows-1252,
    // where it is the same letter.
    EXPECT_EQ(titleFromMetadata("StreamTitle='Caf\xe9';"), QStringLiteral("Café"));

    // The artist comes first whatever the order of the comments, joined by a bare hyphen. The
    // hyphen stays when the title is missing, but a title alone has none.
    EXPECT_EQ(titleFromOggComments({"TITLE=Song", "artist=Band"}), QStringLiteral("Band-Song"));
    EXPECT_EQ(titleFromOggComments({"ARTIST=Band"}), QStringLiteral("Band-"));
    EXPECT_EQ(titleFromOggComments({"title=One", "title=Two"}), QStringLiteral("Two"));
    EXPECT_FALSE(titleFromOggComments({"album=X"}).has_value());
}

TEST(RadioText, BufferPercentAndStatusLine) {
    EXPECT_EQ(bufferPercent(76, 100), 76);
    EXPECT_EQ(bufferPercent(5'000'000'000LL, 10'000'000'000LL), 50);  // beyond 32 bits
    EXPECT_EQ(bufferPercent(10, 0), 0);                               // no length: no division
    EXPECT_EQ(bufferPercent(10, -1), 0);                              // a stream that is gone
    EXPECT_EQ(bufferPercent(-1, -1), 0);

    // While the sound waits for data, the buffer's fill tells.
    EXPECT_EQ(statusLine(76, 1, false), QStringLiteral("connected... "));
    // With the sound waiting and the download open, 75 still counts as buffering and 76 no longer
    // does.
    EXPECT_EQ(statusLine(75, 1, false), QStringLiteral("buffering... 75%"));
    EXPECT_EQ(statusLine(10, 0, false), QStringLiteral("connected... "));  // download ended
    EXPECT_EQ(statusLine(0, -1, false), QStringLiteral("connected... "));  // stream freed
    EXPECT_EQ(statusLine(50, 1, true), QStringLiteral("connected... "));   // it plays
}

TEST(StationList, RoundTripByteForByteWithEmptyValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RadioList.rkvl"));
    // Each station takes four lines, and an empty line is a value like any other: skipping the one
    // after "Jazz FM" would move 128 and the address up a field.
    const QByteArray bytes =
        "Jazz FM\r\n\r\n128\r\nhttp://jazz.invalid/live\r\n"
        "Caf\xc3\xa9 Radio\r\nPop\r\n\r\nhttp://cafe.invalid:8000/\r\n";
    ASSERT_TRUE(kvltest::writeFile(path, bytes));
    const QList<Station> stations = readStations(path);
    ASSERT_EQ(stations.size(), 2);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its arguments.
    EXPECT_EQ(stations[0], (Station{QStringLiteral("Jazz FM"), QString(), QStringLiteral("128"),
                                    QStringLiteral("http://jazz.invalid/live")}));
    EXPECT_EQ(stations[1].name, QStringLiteral("Café Radio"));
    ASSERT_TRUE(writeStations(path, stations));
    EXPECT_EQ(kvltest::readFile(path), bytes);
}

// One station made on Windows among UTF-8 ones: each line is read in its own encoding, and the
// list is written back byte for byte; an edited value is written as UTF-8.
TEST(StationList, LinesOfBothEncodingsAreWrittenBackAsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RadioList.rkvl"));
    const QByteArray bytes =
        "Caf\xc3\xa9 Radio\r\nPop\r\n128\r\nhttp://cafe.invalid/caf\xc3\xa9\r\n"
        "Caf\xe9 1252\r\nChanson\r\n64\r\nhttp://old.invalid/caf\xe9\r\n";
    ASSERT_TRUE(kvltest::writeFile(path, bytes));
    kvl::TextsAsRead asRead;
    QList<Station> stations = readStations(path, &asRead);
    ASSERT_EQ(stations.size(), 2);
    EXPECT_EQ(stations[0].url, QStringLiteral("http://cafe.invalid/caf\u00e9"));
    EXPECT_EQ(stations[1].name, QStringLiteral("Caf\u00e9 1252"));
    EXPECT_EQ(stations[1].url, QStringLiteral("http://old.invalid/caf\u00e9"));
    ASSERT_TRUE(writeStations(path, stations, &asRead));
    EXPECT_EQ(kvltest::readFile(path), bytes);
    // The original bytes are kept for each value, not for each station: the changed name turns
    // into UTF-8, while the address beside it keeps its E9 byte.
    stations[1].name = QStringLiteral("Caf\u00e9 1252!");
    ASSERT_TRUE(writeStations(path, stations, &asRead));
    QByteArray edited = bytes;
    edited.replace("Caf\xe9 1252", "Caf\xc3\xa9 1252!");
    EXPECT_EQ(kvltest::readFile(path), edited);
}

TEST(StationList, MissingFileFolderAndShortOrForeignFiles) {
    QTemporaryDir dir;
    // Nothing there yet: an empty list, and writing makes the folder.
    const QString path = dir.filePath(QStringLiteral("KelvoMediaPlayer/RadioList.rkvl"));
    EXPECT_TRUE(readStations(path).isEmpty());
    // The line break in the name is written as a space, since a real one would give the station a
    // fifth line and shift everything after it.
    const QList<Station> one{{QStringLiteral("A\nB"), QStringLiteral("g"), QStringLiteral("1"),
                              QStringLiteral("http://a.invalid/")}};
    ASSERT_TRUE(writeStations(path, one));
    EXPECT_EQ(kvltest::readFile(path), QByteArray("A B\r\ng\r\n1\r\nhttp://a.invalid/\r\n"));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());

    // LF line ends and Windows-1252 text from elsewhere; a last station cut short keeps its name.
    ASSERT_TRUE(kvltest::writeFile(path, "Caf\xe9\nRock\n64\nhttp://b.invalid/\nHalf\nPop\n"));
    const QList<Station> read = readStations(path);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].name, QStringLiteral("Café"));
    EXPECT_EQ(read[1], (Station{QStringLiteral("Half"), QStringLiteral("Pop"), {}, {}}));
}
