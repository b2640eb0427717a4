// The HTML and CSV exports: exact bytes of the hand-written fixtures, escaping and quoting.
#include <gtest/gtest.h>

#include "player/playlists/PlaylistExport.h"
#include "tests/player/playlists/PlaylistFixtures.h"

using namespace kvl;

TEST(PlaylistExport, ExactBytesOfTheHandWrittenFixtures) {
    const auto p = kvltest::twoEntryPlaylist();
    EXPECT_EQ(encodeHtmlExport(*p), kvltest::fixture(QStringLiteral("two.html")));
    // The second fixture entry has a semicolon in its album and quotes in its title, so this also
    // covers quoting inside a full row.
    EXPECT_EQ(encodeCsvExport(*p), kvltest::fixture(QStringLiteral("two.csv")));
}

TEST(PlaylistExport, OneLinePerEntryAndEmptyFieldsKeepTheirColumn) {
    Playlist p;
    for (int i = 0; i < 3; ++i) {
        PlaylistEntry e;
        e.FileName = QStringLiteral("f%1.mp3").arg(i);
        p.append(e);
    }
    const QStringList html = QString::fromUtf8(encodeHtmlExport(p)).split(QStringLiteral("\r\n"));
    // Splitting after the last CR LF leaves an empty sixth part. The CSV below has a header and
    // three rows, which gives five parts in the same way.
    ASSERT_EQ(html.size(), 6);  // five lines, each ended by CR LF
    EXPECT_EQ(html[1], QStringLiteral("1. f0.mp3</br>"));
    EXPECT_EQ(html[3], QStringLiteral("3. f2.mp3</br>"));
    EXPECT_EQ(html[4], QStringLiteral("</P></body></html>"));
    const QStringList csv = QString::fromUtf8(encodeCsvExport(p)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(csv.size(), 5);
    // Empty fields keep their separator, also at both ends of the row, so the file name stays in
    // its column.
    EXPECT_EQ(csv[1], QStringLiteral("; 1; ; ; ; ; ; ; ; f0.mp3; ; "));
}

TEST(PlaylistExport, CsvFieldsThatNeedQuotes) {
    // A semicolon, a quote, CR or LF puts the field in quotes, and inner quotes are doubled; a
    // comma does not, since it separates nothing here.
    const struct {
        const char* title;
        const char* written;
    } cases[] = {
        {"plain, text", "plain, text"},     {"a;b", "\"a;b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""}, {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
    };
    for (const auto& c : cases) {
        Playlist p;
        PlaylistEntry e;
        e.Title = QString::fromUtf8(c.title);
        p.append(e);
        const QString csv = QString::fromUtf8(encodeCsvExport(p));
        // The row is found by the end of the header, three letters plus CR LF, hence 5. Splitting
        // into lines would cut a title that holds a line break.
        const QString row = csv.mid(csv.indexOf(QStringLiteral("Ext\r\n")) + 5);
        EXPECT_TRUE(row.startsWith(QString::fromUtf8(c.written) + QStringLiteral("; 1; ")))
            << c.title;
    }
}
