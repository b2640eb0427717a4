// M3U and PLS: resolving the lines of a list, reading lists from this player and from others,
// and the exact bytes the writers produce.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "player/playlists/M3u_pls.h"
#include "player/playlists/PlaylistFiles.h"
#include "tests/player/playlists/PlaylistFixtures.h"

using namespace kvl;

namespace {

// The temporary folder is declared before dir because members are initialised in that order and
// dir is built from tmp.path(). The folder and the lists in it go away with the struct, so a test
// keeps one ListFolder alive while it reads.
struct ListFolder {
    QTemporaryDir tmp;
    QString dir = tmp.path() + QStringLiteral("/lists");
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir + QLatin1Char('/') + name;
        EXPECT_TRUE(kvltest::writeFile(path, bytes));
        return path;
    }
    QString at(const QString& rel) const { return dir + QLatin1Char('/') + rel; }
};

}  // namespace

// Drive paths, UNC paths and URLs come back unchanged, while a relative line is joined to the
// folder of the list with its backslashes turned into slashes: music\sub\a.mp3 becomes
// /nowhere-kvl/lists/music/sub/a.mp3. An empty line gives the folder with a trailing slash. The
// folder need not exist for any of this.
TEST(ResolvePlaylistPath, LinesOfForeignAndLocalLists) {
    const QString list = QStringLiteral("/nowhere-kvl/lists/a.m3u");
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"music/a.mp3", "/nowhere-kvl/lists/music/a.mp3"},
        {"music\\sub\\a.mp3", "/nowhere-kvl/lists/music/sub/a.mp3"},
        {"/abs/a.mp3", "/abs/a.mp3"},
        {"C:\\a.mp3", "C:\\a.mp3"},
        {"\\\\server\\share\\a.mp3", "\\\\server\\share\\a.mp3"},
        {"http://radio.example:8000/stream", "http://radio.example:8000/stream"},
        {"https://host/a b.mp3", "https://host/a b.mp3"},
        {"", "/nowhere-kvl/lists/"},
        // Rooted at the drive of the list: the root file system holds this folder.
        {"\\b.mp3", "/b.mp3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolvePlaylistPath(list, QString::fromUtf8(c.line)),
                  QString::fromUtf8(c.expected))
            << c.line;
    }
    // For a list in the root the folder already ends in a slash, and the join must not give
    // //a.mp3.
    EXPECT_EQ(ResolvePlaylistPath(QStringLiteral("/top.m3u"), QStringLiteral("a.mp3")),
              QStringLiteral("/a.mp3"));
}

TEST(LoadM3uPlaylist, WithHeaderSkipsCommentsAndBlankLinesAndKeepsUrls) {
    ListFolder f;
    const QString m3u = f.write(QStringLiteral("with.m3u"),
                                "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\nmusic\\a.mp3\r\n\r\n"
                                "/abs/b.flac\r\n#EXTINF:-1,Radio\r\nhttp://radio.example/live\r\n");
    // Seven lines give three entries: the header, two #EXTINF lines and the blank one leave
    // nothing behind, not even the folder path that an empty line resolves to.
    EXPECT_EQ(LoadM3uPlaylist(m3u),
              (QStringList{f.at(QStringLiteral("music/a.mp3")), QStringLiteral("/abs/b.flac"),
                           QStringLiteral("http://radio.example/live")}));
    // "#M3U" is a header too; the header is case-sensitive.
    EXPECT_EQ(LoadM3uPlaylist(f.write(QStringLiteral("m.m3u"), "#M3U\n#x\na.mp3\n")),
              QStringList{f.at(QStringLiteral("a.mp3"))});
    // Without a recognised header the file counts as a plain list, where a line starting with # is
    // a path like the others, so the misspelt header becomes the first entry.
    EXPECT_EQ(LoadM3uPlaylist(f.write(QStringLiteral("l.m3u"), "#extm3u\na.mp3\n")),
              (QStringList{f.at(QStringLiteral("#extm3u")), f.at(QStringLiteral("a.mp3"))}));
}

TEST(LoadM3uPlaylist, WithoutHeaderTrimsEveryLineAndKeepsBlankOnes) {
    ListFolder f;
    const QString m3u = f.write(QStringLiteral("plain.m3u"),
                                "  /abs/a.mp3 \t\r\n\r\nrel.ogg\r\n  http://h/s  \r\n");
    // The blank second line stays as an entry that names the folder of the list, and the CR LF at
    // the end of the last line adds no fifth one.
    EXPECT_EQ(LoadM3uPlaylist(m3u),
              (QStringList{QStringLiteral("/abs/a.mp3"), f.dir + QLatin1Char('/'),
                           f.at(QStringLiteral("rel.ogg")), QStringLiteral("http://h/s")}));
    EXPECT_TRUE(LoadM3uPlaylist(f.write(QStringLiteral("empty.m3u"), "")).isEmpty());
    // A missing file gives the same empty list as an empty file, so the result alone does not tell
    // a caller which it was.
    EXPECT_TRUE(LoadM3uPlaylist(f.at(QStringLiteral("missing.m3u"))).isEmpty());
}

TEST(LoadM3uPlaylist, Encodings) {
    ListFolder f;
    // An M3U8 of another player: UTF-8 without a mark, #EXTINF titles, LF line ends.
    const QString m3u8 = f.write(QStringLiteral("other.m3u8"),
                                 "#EXTM3U\n#EXTINF:245,Bj\xc3\xb6rk - J\xc3\xb3ga\n"
                                 "Bj\xc3\xb6rk/J\xc3\xb3ga.flac\n");
    // The bytes are valid UTF-8, so they are read as such although nothing in the file announces
    // it.
    EXPECT_EQ(LoadM3uPlaylist(m3u8),
              QStringList{f.at(QStringLiteral("Bj\u00f6rk/J\u00f3ga.flac"))});
    // A list made on Windows in its code page.
    EXPECT_EQ(LoadM3uPlaylist(f.write(QStringLiteral("cp.m3u"), "#EXTM3U\r\nCaf\xe9.mp3\r\n"))
                  .join(QLatin1Char('|'))
                  .toStdString(),
              f.at(QStringLiteral("Caf\u00e9.mp3")).toStdString());
    // A list made on Windows to which a UTF-8 program added a line: each line in its encoding, and
    // the path read from Windows-1252 keeps the bytes it stands for.
    const QString mixed =
        f.write(QStringLiteral("mixed.m3u"), "#EXTM3U\r\nCaf\xe9.mp3\r\nBj\xc3\xb6rk.flac\r\n");
    const ListedPaths listed = readM3uPaths(mixed);
    // The byte E9 followed by a dot is not valid UTF-8, so that line falls back to Windows-1252,
    // while C3 B6 in the next line is valid and gives one letter. Deciding once for the whole file
    // would garble one of the two names.
    EXPECT_EQ(listed.paths, (QStringList{f.at(QStringLiteral("Caf\u00e9.mp3")),
                                         f.at(QStringLiteral("Bj\u00f6rk.flac"))}));
    // Only the part that came from the list goes back to its old bytes: the folder in front is
    // encoded as UTF-8, and the name keeps the single byte E9. This matters for finding a file
    // whose name on disk holds that byte.
    EXPECT_EQ(listed.asRead.encode(listed.paths[0]), f.dir.toUtf8() + "/Caf\xe9.mp3");
    EXPECT_EQ(listed.asRead.encode(listed.paths[1]), listed.paths[1].toUtf8());
    // PLS lines are decoded one by one too: E9 and C3 A9 in neighbouring lines both end up as the
    // same letter.
    EXPECT_EQ(
        LoadPlsPlaylist(f.write(QStringLiteral("mixed.pls"),
                                "[playlist]\r\nFile1=Caf\xe9.mp3\r\nFile2=\xc3\xa9.mp3\r\n")),
        (QStringList{f.at(QStringLiteral("Caf\u00e9.mp3")), f.at(QStringLiteral("\u00e9.mp3"))}));
    // UTF-16 with its mark.
    QByteArray utf16("\xff\xfe");
    const QString text = QStringLiteral("#EXTM3U\r\n\u00c5.mp3\r\n");
    // The code units are copied as they lie in memory, two bytes each, which agrees with the FF FE
    // mark on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(LoadM3uPlaylist(f.write(QStringLiteral("w.m3u"), utf16)),
              QStringList{f.at(QStringLiteral("\u00c5.mp3"))});
}

TEST(LoadPlsPlaylist, FileLinesInFileOrder) {
    ListFolder f;
    // NumberOfEntries first, mixed-case keys, gaps in the numbering, a title key that is no file.
    const QString pls = f.write(QStringLiteral("a.pls"),
                                "\xef\xbb\xbf[Playlist]\r\nNumberOfEntries=3\r\nFILE1=a.mp3\r\n"
                                "Title1=Not a file\r\nfile3=http://radio.example/x\r\n\r\n"
                                "File7=C:\\music\\c.mp3\r\nLength7=-1\r\nfoo\r\nVersion=2\r\n");
    // Four entries come back although NumberOfEntries says 3, so the count does not limit the
    // reading. The order is that of the lines, whatever the numbers after File, and foo, a line
    // without an equals sign, is taken as a path.
    EXPECT_EQ(LoadPlsPlaylist(pls),
              (QStringList{f.at(QStringLiteral("a.mp3")), QStringLiteral("http://radio.example/x"),
                           QStringLiteral("C:\\music\\c.mp3"), f.at(QStringLiteral("foo"))}));
    // A File1 line counts only after the [playlist] header; without it the list is empty.
    EXPECT_TRUE(LoadPlsPlaylist(f.write(QStringLiteral("no.pls"), "File1=a.mp3\r\n")).isEmpty());
    EXPECT_TRUE(LoadPlsPlaylist(f.write(QStringLiteral("e.pls"), "")).isEmpty());
}

TEST(SaveLists, ExactBytesOfTheHandWrittenFixtures) {
    const auto list = kvltest::twoEntryPlaylist();
    const kvl::Playlist& p = *list;
    QTemporaryDir tmp;
    const QString m3u = tmp.filePath(QStringLiteral("out.m3u"));
    const QString pls = tmp.filePath(QStringLiteral("out.pls"));
    const QString own = tmp.filePath(QStringLiteral("out.kvl"));
    ASSERT_TRUE(savePlaylistFile(p, m3u, M3uFilter));
    ASSERT_TRUE(savePlaylistFile(p, pls, PlsFilter));
    ASSERT_TRUE(savePlaylistFile(p, own, KvlFilter));
    // Whole files are compared, so a different line end, byte order mark or key order fails here
    // even if the list would still load.
    EXPECT_EQ(kvltest::readFile(m3u), kvltest::fixture(QStringLiteral("two.m3u")));
    EXPECT_EQ(kvltest::readFile(pls), kvltest::fixture(QStringLiteral("two.pls")));
    EXPECT_EQ(kvltest::readFile(own), kvltest::fixture(QStringLiteral("two.kvl")));
    // An entry without artist and title gives " - "; a last unpaired text is ignored.
    EXPECT_EQ(encodeM3u({QStringLiteral(" - "), QStringLiteral("/a.mp3"), QStringLiteral("odd")}),
              QByteArray("#EXTM3U\r\n#EXTINF:0, - \r\n/a.mp3\r\n"));
    // An empty list still gets its header, count and version. The PLS text starts with the UTF-8
    // mark; the M3U text above has none.
    EXPECT_EQ(encodePls({}),
              QByteArray("\xef\xbb\xbf[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n"));
}

TEST(SaveLists, LineBreaksInTextsDoNotSplitEntries) {
    // The flat list holds text and path in turn. CR and LF are each replaced by one space, so the
    // pair in the title leaves two spaces and the single LF in the path leaves one.
    const QByteArray m3u = encodeM3u({QStringLiteral("A\r\nB"), QStringLiteral("/x\ny.mp3")});
    EXPECT_EQ(m3u, QByteArray("#EXTM3U\r\n#EXTINF:0,A  B\r\n/x y.mp3\r\n"));
    const QByteArray pls = encodePls({QStringLiteral("/a.mp3"), QStringLiteral("T\nU")});
    EXPECT_TRUE(pls.contains("Title1=T U\r\nLength1=0"));
}

TEST(SaveLists, WrittenListsReadBack) {
    QTemporaryDir tmp;
    const QString m3u = tmp.filePath(QStringLiteral("r.m3u"));
    const QString pls = tmp.filePath(QStringLiteral("r.pls"));
    const QStringList paths = {QStringLiteral("/music/\u00e9t\u00e9.flac"),
                               QStringLiteral("http://radio.example/live")};
    // The two writers take their pairs in opposite order: title before path for M3U, path before
    // title for PLS. Swapped pairs would write titles as files.
    ASSERT_TRUE(
        SaveM3uPlaylist({QStringLiteral("a"), paths[0], QStringLiteral("b"), paths[1]}, m3u));
    ASSERT_TRUE(
        SavePlsPlaylist({paths[0], QStringLiteral("a"), paths[1], QStringLiteral("b")}, pls));
    EXPECT_EQ(LoadM3uPlaylist(m3u), paths);
    EXPECT_EQ(LoadPlsPlaylist(pls), paths);
}

TEST(SaveLists, PythonConfigParserReadsOurPls) {
    if (!kvltest::haveProgram(QStringLiteral("python3"))) GTEST_SKIP() << "python3 missing";
    QTemporaryDir tmp;
    const QString pls = tmp.filePath(QStringLiteral("c.pls"));
    std::vector<kvl::PlaylistEntry> entries = kvltest::twoEntries();
    // These characters have a meaning in INI files. RawConfigParser does not expand the percent
    // sign and by default cuts no comment off the end of a value, so the title must come back
    // whole.
    entries[0].Title = QStringLiteral("100% = ; # [x]");
    kvl::Playlist p;
    p.append(entries);
    ASSERT_TRUE(savePlaylistFile(p, pls, PlsFilter));
    // The utf-8-sig codec drops the mark at the start of the file; with plain utf-8 it would stick
    // to the [playlist] line and the parser would find no section there.
    const QString script = QStringLiteral(
        "import configparser, sys\n"
        "c = configparser.RawConfigParser()\n"
        "c.read(sys.argv[1], encoding='utf-8-sig')\n"
        "s = c['playlist']\n"
        "n = int(s['NumberOfEntries'])\n"
        "print(n, s['Version'])\n"
        "for k in range(1, n + 1):\n"
        "    print(s['File%d' % k]); print(s['Title%d' % k]); print(s['Length%d' % k])\n");
    QByteArray out;
    ASSERT_EQ(kvltest::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, pls}, &out), 0)
        << out.constData();
    // The first line is the count and the version, then come path, title and length for each
    // entry. The title stands alone, without the artist that the first entry has.
    EXPECT_EQ(QString::fromUtf8(out),
              QStringLiteral("2 2\n/music/Band/01 Song One.flac\n100% = ; # [x]\n0\n"
                             "/music/Band/02 a<b> & \"c\".mp3\nSay \"Gr\u00fc\u00dfe\"\n0\n"));
}
