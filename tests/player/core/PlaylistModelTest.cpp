#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"
#include "player/core/AutosaveStore.h"
#include "player/core/KvlFile.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Utf8Lines.h"

using namespace kvl;

namespace {

PlaylistEntry entry(const QString& title, const QString& path = QStringLiteral("/m/a.flac")) {
    return makeTrackEntry(title, "Artist", "Album", "1", "2001", 61, "Rock", 128, "a.flac", path,
                          "flac", 1);
}

TEST(PlaylistModel, FormatDuration) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "-"},       {-5, "-"},      {59, "00:59"},   {60, "01:00"},
        {599, "09:59"}, {600, "10:00"}, {3661, "61:01"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatDuration(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(PlaylistModel, TrackEntryFields) {
    const PlaylistEntry e =
        makeTrackEntry("T", "Ar", "Al", "3", "1999", 0, "G", 0, "f.mp3", "/x/f.mp3", "mp3", 4);
    EXPECT_EQ(e.Duration, QStringLiteral("-"));
    EXPECT_EQ(e.Bitrate, QStringLiteral("-"));
    EXPECT_EQ(e.Number, QStringLiteral("4"));
    EXPECT_EQ(makeTrackEntry("T", "", "", "", "", 5, "", 128, "", "", "", 1).Bitrate,
              QStringLiteral("128 kbps"));
    const QStringList fields = {"T", "4", "Ar", "Al",    "3",        "1999",
                                "-", "G", "-",  "f.mp3", "/x/f.mp3", "mp3"};
    Playlist p;
    p.append(e);
    EXPECT_EQ(p.toLines(), fields);
    EXPECT_EQ(p.lineCount(), 12);
    EXPECT_EQ(p.line(10), QStringLiteral("/x/f.mp3"));
}

TEST(PlaylistModel, LinesRoundTripAndIncompleteBlockDropped) {
    QStringList lines;
    for (int i = 0; i < 24 + 7; ++i) lines.append(QString::number(i));
    Playlist p;
    p.appendLines(lines);
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(p.toLines(), lines.mid(0, 24));
    EXPECT_EQ(Playlist().currentIndex(), -1);
}

TEST(PlaylistModel, ReorderingCarriesTheCurrentEntry) {
    Playlist p;
    for (const char* t : {"a", "b", "c", "d"}) p.append(entry(t));
    p.setCurrentIndex(1);  // "b"
    p.move(1, 3);
    EXPECT_EQ(p.at(p.currentIndex()).title(), QStringLiteral("b"));
    p.move(0, 2);
    EXPECT_EQ(p.at(p.currentIndex()).title(), QStringLiteral("b"));
    p.swap(p.currentIndex(), 0);
    EXPECT_EQ(p.at(p.currentIndex()).title(), QStringLiteral("b"));
    p.stableSort([](const EntryRef& x, const EntryRef& y) { return x.title() > y.title(); });
    EXPECT_EQ(p.at(p.currentIndex()).title(), QStringLiteral("b"));
    EXPECT_EQ(p.at(0).title(), QStringLiteral("d"));
}

TEST(PlaylistModel, CaptionMarkers) {
    EXPECT_TRUE(isBlockedCaption("#"));
    EXPECT_TRUE(isShuffleExcludedCaption("@"));
    EXPECT_TRUE(isBlockedCaption("#@") && isShuffleExcludedCaption("#@"));
    EXPECT_FALSE(isBlockedCaption("") || isShuffleExcludedCaption(""));
    EXPECT_FALSE(isBlockedCaption("a#"));
}

TEST(KvlFile, BytesAndLineBreaksInFields) {
    Playlist p;
    PlaylistEntry e = entry("Two\r\nlines");
    e.Album = QStringLiteral("\u00C9t\u00E9");
    p.append(e);
    const QByteArray bytes = encodeKvl(p);
    EXPECT_EQ(
        bytes,
        QByteArray(
            "\xEF\xBB\xBFTwo  lines\r\n1\r\nArtist\r\n\xC3\x89t\xC3\xA9\r\n1\r\n2001\r\n01:01\r\n"
            "Rock\r\n128 kbps\r\na.flac\r\n/m/a.flac\r\nflac\r\n"));
}

TEST(KvlFile, PathsOfEveryBlockWithAnyLineEndAndEncoding) {
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("l.kvl"));
    const QString expected = QStringLiteral("/p/\u00e9.mp3");
    // Ten lines with every kind of line end, then the Path line without one.
    const QByteArray head = "t\rn\nA\r\nB\nC\rD\r\rF\nG\nH\n";
    // A Windows-1252 line reads as such, also in a file with the UTF-8 mark, and the entry holds
    // the same text.
    for (const QByteArray& mark : {QByteArray(), QByteArray("\xef\xbb\xbf")}) {
        for (const QByteArray& path : {QByteArray("/p/\xc3\xa9.mp3"), QByteArray("/p/\xe9.mp3")}) {
            ASSERT_TRUE(kvltest::writeFile(file, mark + head + path + "\r\nmp3\r\n"));
            EXPECT_EQ(readKvlPaths(file), QStringList{expected});
            Playlist read;
            ASSERT_TRUE(readKvlFile(file, &read));
            ASSERT_EQ(read.count(), 1);
            EXPECT_EQ(read.at(0).path(), expected);
        }
    }
    const QString text =
        QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\n") + expected;
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(kvltest::writeFile(file, utf16));
    EXPECT_EQ(readKvlPaths(file), QStringList{expected});
    ASSERT_TRUE(kvltest::writeFile(file, "\xef\xbb\xbf" + head.left(head.size() - 2) + "\r\n"));
    EXPECT_TRUE(readKvlPaths(file).isEmpty());
}

class AutosaveStoreTest : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath(QStringLiteral("Playlistsdata")); }
    QTemporaryDir dir;
};

TEST_F(AutosaveStoreTest, RoundTripKeepsTheBytes) {
    Playlist a, b;
    a.append(entry("One"));
    a.append(entry("Two"));
    b.append(entry("Three"));
    ASSERT_TRUE(writeAutosaveStore(folder(), {{"Rock", &a}, {"#Live@", &b}}, 1, true));
    EXPECT_EQ(kvltest::readFile(folder() + "/_indexkvl"),
              QByteArray("\xEF\xBB\xBFRock.kvl\r\n#Live@.kvl\r\n1\r\n"));
    const QByteArray rock = kvltest::readFile(folder() + "/Rock.kvl");
    EXPECT_EQ(rock, encodeKvl(a));

    AutosaveContents back = loadAutosaveStore(folder());
    ASSERT_EQ(back.playlists.size(), 2u);
    EXPECT_EQ(back.playlists[1].caption, QStringLiteral("#Live@"));
    EXPECT_EQ(back.selected, 1);
    ASSERT_TRUE(writeAutosaveStore(
        folder(),
        {{"Rock", back.playlists[0].playlist.get()}, {"#Live@", back.playlists[1].playlist.get()}},
        1, true));
    EXPECT_EQ(kvltest::readFile(folder() + "/Rock.kvl"), rock);
}

TEST_F(AutosaveStoreTest, CaptionsThatAreNoPlainFileNameComeBackUnchanged) {
    const QStringList captions = {"Same",    "Same", "a/../../escape", "..",
                                  ".hidden", "100%", "x%#2",           ""};
    std::vector<Playlist> lists(static_cast<size_t>(captions.size()));
    std::vector<PlaylistToSave> tabs;
    for (int i = 0; i < captions.size(); ++i) {
        lists[static_cast<size_t>(i)].append(entry(QString::number(i)));
        tabs.push_back({captions[i], &lists[static_cast<size_t>(i)]});
    }
    ASSERT_TRUE(writeAutosaveStore(folder(), tabs, 0, true));
    // Nothing was written outside the store.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Playlistsdata"});
    const AutosaveContents back = loadAutosaveStore(folder());
    ASSERT_EQ(back.playlists.size(), static_cast<size_t>(captions.size()));
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(back.playlists[static_cast<size_t>(i)].caption, captions[i]);
        EXPECT_EQ(back.playlists[static_cast<size_t>(i)].playlist->at(0).title(),
                  QString::number(i));
    }
}

TEST_F(AutosaveStoreTest, IndexNeverReachesOutsideTheStore) {
    Playlist outside;
    outside.append(entry("secret"));
    ASSERT_TRUE(writeKvlFile(dir.filePath("outside.kvl"), outside));
    kvltest::writeFile(folder() + "/_indexkvl",
                       "\xEF\xBB\xBF../outside.kvl\r\n..\r\n/etc/passwd\r\n0\r\n");
    EXPECT_TRUE(loadAutosaveStore(folder()).playlists.empty());
}

TEST_F(AutosaveStoreTest, SelectedTabCountsTheTabsAsRestored) {
    Playlist full, empty;
    full.append(entry("x"));
    // Tabs: empty, full, empty, full(selected): the selection is the second restored tab.
    ASSERT_TRUE(writeAutosaveStore(
        folder(), {{"e1", &empty}, {"f1", &full}, {"e2", &empty}, {"f2", &full}}, 3, true));
    const AutosaveContents back = loadAutosaveStore(folder());
    ASSERT_EQ(back.playlists.size(), 2u);
    EXPECT_EQ(back.playlists[static_cast<size_t>(back.selected)].caption, QStringLiteral("f2"));
}

TEST_F(AutosaveStoreTest, AutosaveOffEmptiesTheStoreAndMissingFilesAreSkipped) {
    Playlist p;
    p.append(entry("x"));
    ASSERT_TRUE(writeAutosaveStore(folder(), {{"A", &p}, {"B", &p}}, 0, true));
    QFile::remove(folder() + "/A.kvl");
    const AutosaveContents partial = loadAutosaveStore(folder());
    ASSERT_EQ(partial.playlists.size(), 1u);
    EXPECT_EQ(partial.playlists[0].caption, QStringLiteral("B"));
    ASSERT_TRUE(writeAutosaveStore(folder(), {{"A", &p}}, 0, false));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(AutosaveStoreTest, FailedWriteKeepsTheOldStore) {
    Playlist p;
    p.append(entry("kept"));
    ASSERT_TRUE(writeAutosaveStore(folder(), {{"A", &p}}, 0, true));
    // The new store cannot be made: a file stands where its folder would go.
    kvltest::writeFile(folder() + ".new", "blocker");
    Playlist q;
    q.append(entry("lost"));
    QFile::setPermissions(folder() + ".new", QFileDevice::ReadOwner);
    const bool written = writeAutosaveStore(folder(), {{"B", &q}}, 0, true);
    if (written) GTEST_SKIP() << "the blocker could be removed";
    const AutosaveContents back = loadAutosaveStore(folder());
    ASSERT_EQ(back.playlists.size(), 1u);
    EXPECT_EQ(back.playlists[0].playlist->at(0).title(), QStringLiteral("kept"));
}

// What a user keeps in the store's folder besides the playlists: files, a hidden file, a folder
// with a folder inside, and a folder that bears a playlist file's name.
void putUserEntries(const QString& folder) {
    QDir().mkpath(folder + "/covers/inner");
    QDir().mkpath(folder + "/Rock.kvl");
    kvltest::writeFile(folder + "/notes.txt", "mine");
    kvltest::writeFile(folder + "/.hidden", "dot");
    kvltest::writeFile(folder + "/covers/inner/a.jpg", "jpeg");
    kvltest::writeFile(folder + "/Rock.kvl/keep", "kept");
}
void expectUserEntries(const QString& folder, const char* when) {
    EXPECT_EQ(kvltest::readFile(folder + "/notes.txt"), QByteArray("mine")) << when;
    EXPECT_EQ(kvltest::readFile(folder + "/.hidden"), QByteArray("dot")) << when;
    EXPECT_EQ(kvltest::readFile(folder + "/covers/inner/a.jpg"), QByteArray("jpeg")) << when;
    EXPECT_EQ(kvltest::readFile(folder + "/Rock.kvl/keep"), QByteArray("kept")) << when;
}
QStringList captionsOf(const AutosaveContents& contents) {
    QStringList captions;
    for (const StoredPlaylist& p : contents.playlists) captions << p.caption;
    return captions;
}

// The store owns its playlist files and its index; everything else in the folder stays, through
// saves and an emptied store. A folder of the user's that bears a playlist's file name makes the
// playlist take another name, which reads back as the same caption.
TEST_F(AutosaveStoreTest, TheUsersEntriesInTheFolderSurviveSaves) {
    QDir().mkpath(folder());
    putUserEntries(folder());
    kvltest::writeFile(folder() + "/stray.KVL", "a playlist file of the store's");
    Playlist rock;
    rock.append(entry("One"));
    ASSERT_TRUE(writeAutosaveStore(folder(), {{"Rock", &rock}, {"Pop", &rock}}, 0, true));
    expectUserEntries(folder(), "after a save");
    EXPECT_FALSE(QFileInfo::exists(folder() + "/stray.KVL"));
    const AutosaveContents back = loadAutosaveStore(folder());
    EXPECT_EQ(captionsOf(back), (QStringList{"Rock", "Pop"}));
    EXPECT_EQ(kvltest::readFile(folder() + "/Pop.kvl"), encodeKvl(rock));

    ASSERT_TRUE(writeAutosaveStore(folder(), {{"Rock", &rock}}, 0, false));
    expectUserEntries(folder(), "after the store was emptied");
    EXPECT_TRUE(loadAutosaveStore(folder()).playlists.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Playlistsdata"});
}

// An exit killed at any point of a save leaves the old store or the new one, and every entry of
// the user's; the next load, or the next save, finishes what was left.
TEST(AutosaveStoreKill, AnInterruptedSaveLeavesAWholeStoreAndEveryUserEntry) {
    struct Case {
        const char* when;
        std::function<void(const QString& folder)> stopHere;
        const char* restored;
    };
    const auto rename = [](const QString& from, const QString& to) {
        ASSERT_TRUE(QDir().rename(from, to)) << from.toStdString();
    };
    const auto betweenRenames = [&](const QString& f) { rename(f, f + ".old"); };
    const auto afterRenames = [&](const QString& f) {
        rename(f, f + ".old");
        rename(f + ".new", f);
    };
    const Case cases[] = {
        {"while the new store is written",
         [](const QString& f) { QFile::remove(f + ".new/_indexkvl"); }, "Old"},
        {"between the two renames", betweenRenames, "Old"},
        {"after the two renames", afterRenames, "New"},
        {"while the user's entries move",
         [&](const QString& f) {
             afterRenames(f);
             rename(f + ".old/notes.txt", f + "/notes.txt");
             rename(f + ".old/covers", f + "/covers");
         },
         "New"},
        {"while the old store is removed",
         [&](const QString& f) {
             afterRenames(f);
             for (const char* name : {"notes.txt", ".hidden", "covers", "Rock.kvl"})
                 rename(f + ".old/" + name, f + "/" + name);
             QFile::remove(f + ".old/Old.kvl");
         },
         "New"},
    };
    Playlist old, fresh, later;
    old.append(entry("old"));
    fresh.append(entry("new"));
    later.append(entry("later"));
    for (const bool recoverBySaving : {false, true}) {
        for (const Case& c : cases) {
            QTemporaryDir dir;
            const QString folder = dir.filePath("Playlistsdata");
            ASSERT_TRUE(writeAutosaveStore(folder, {{"Old", &old}}, 0, true));
            putUserEntries(folder);
            ASSERT_TRUE(writeAutosaveStore(folder + ".new", {{"New", &fresh}}, 0, true));
            c.stopHere(folder);
            if (recoverBySaving) {
                ASSERT_TRUE(writeAutosaveStore(folder, {{"Later", &later}}, 0, true)) << c.when;
                EXPECT_EQ(captionsOf(loadAutosaveStore(folder)), QStringList{"Later"}) << c.when;
            } else {
                EXPECT_EQ(captionsOf(loadAutosaveStore(folder)), QStringList{c.restored}) << c.when;
            }
            expectUserEntries(folder, c.when);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList{"Playlistsdata"})
                << c.when;
        }
    }
}

// The line ends the eight-bytes-at-a-time search finds are those a byte at a time finds, wherever
// they fall in a word, and a byte with its top bit set is noticed before the end only.
TEST(Utf8Lines, LineEndsAndPlainAsciiAtEveryPlace) {
    for (int length = 0; length < 20; ++length) {
        for (int at = 0; at <= length; ++at) {
            for (const char mark : {'\n', '\r', '\xC3', 'x'}) {
                QByteArray text(length, 'a');
                if (at < length) text[at] = mark;
                const char* begin = text.constData();
                const char* end = begin + text.size();
                const char* expected = begin;
                while (expected < end && *expected != '\n' && *expected != '\r') ++expected;
                const bool expectedAscii = QByteArray(begin, expected - begin).count('\xC3') == 0;
                bool ascii = true;
                EXPECT_EQ(findLineEnd(begin, end, &ascii), expected) << length << " " << at;
                EXPECT_EQ(ascii, expectedAscii) << length << " " << at;
            }
        }
    }
}

// A playlist's revision changes with its entries, not with the current entry, and no two
// playlists share one.
TEST(PlaylistModel, RevisionFollowsEveryChangeOfTheEntries) {
    Playlist p, other;
    EXPECT_NE(p.revision(), other.revision());
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"append", [&] { p.append(entry("a")); }},
        {"append many",
         [&] {
             p.append(std::vector<PlaylistEntry>{entry("b"), entry("c")});
         }},
        {"insert", [&] { p.insert(0, entry("d")); }},
        {"replace", [&] { p.replace(0, entry("e")); }},
        {"set text", [&] { p.setText(0, PlaylistEntry::ArtistField, "x"); }},
        {"move", [&] { p.move(0, 2); }},
        {"swap", [&] { p.swap(0, 1); }},
        {"reorder",
         [&] {
             p.reorder({3, 2, 1, 0});
         }},
        {"remove", [&] { p.removeAt(0); }},
        {"remove rows",
         [&] {
             p.removeRows({true, false, false});
         }},
        {"assign", [&] { p.assign(other); }},
        {"lines", [&] { p.appendLines(p.toLines()); }},
        {"clear", [&] { p.clear(); }},
    };
    other.append(entry("o"));
    for (const auto& [what, change] : changes) {
        const quint64 before = p.revision();
        change();
        EXPECT_NE(p.revision(), before) << what;
    }
    p.append(entry("g"));
    const quint64 before = p.revision();
    p.setCurrentIndex(0);
    EXPECT_EQ(p.revision(), before);
}

// A file is "as written" only when writing what was read gives its bytes again.
TEST(KvlFile, TellsWhetherTheFileIsAsWriting) {
    Playlist made;
    made.append(entry("One"));
    made.append(entry(QString::fromUtf8("Tw\u00f6")));
    const QByteArray written = encodeKvl(made);
    QByteArray lf = written;
    lf.replace("\r\n", "\n");
    QByteArray badUtf8 = written;
    badUtf8.replace("One",
                    "O\xFF"
                    "e");
    const std::pair<const char*, QByteArray> cases[] = {
        {"as written", written},
        {"no byte-order mark", written.mid(3)},
        {"LF line ends", lf},
        {"no line end at the end", written.left(written.size() - 2)},
        {"an incomplete block after the entries", written + "x\r\n"},
        {"bytes that are no UTF-8", badUtf8},
    };
    QTemporaryDir dir;
    for (const auto& [what, bytes] : cases) {
        const QString file = dir.filePath("p.kvl");
        ASSERT_TRUE(kvltest::writeFile(file, bytes));
        Playlist read;
        bool asWritten = false;
        ASSERT_TRUE(readKvlFile(file, &read, &asWritten)) << what;
        EXPECT_EQ(asWritten, encodeKvl(read) == bytes) << what;
        EXPECT_EQ(asWritten, bytes == written) << what;
        EXPECT_EQ(read.count(), 2) << what;
    }
}

quint64 inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// At exit only the playlists that changed since they were read or last written are written; the
// others keep their files (linked into the new store, under the name their caption now gives).
// A file that was replaced behind the store's back, or that writing would not give again, is
// written as it always was.
TEST_F(AutosaveStoreTest, OnlyChangedPlaylistsAreWrittenAgain) {
    Playlist a, b, c, d;
    a.append(entry("A"));
    b.append(entry("B"));
    c.append(entry("C"));
    d.append(entry("D"));
    ASSERT_TRUE(
        writeAutosaveStore(folder(), {{"A", &a}, {"B", &b}, {"C", &c}, {"D", &d}}, 0, true));
    // D's file as another program leaves it: LF line ends.
    QByteArray lf = kvltest::readFile(folder() + "/D.kvl");
    kvltest::writeFile(folder() + "/D.kvl", lf.replace("\r\n", "\n"));

    PlaylistTabs tabs;
    tabs.restore(folder());
    ASSERT_EQ(tabs.count(), 4);
    // D is read (a tab whose playlist was never read keeps its file as it is).
    ASSERT_EQ(tabs.playlist(3)->count(), 1);
    const quint64 inodeB = inodeOf(folder() + "/B.kvl");
    const quint64 inodeC = inodeOf(folder() + "/C.kvl");
    tabs.playlist(1)->append(entry("B2"));
    tabs.setCaption(2, "Renamed");
    // A is replaced by a file of the same size behind the store's back.
    Playlist replaced;
    replaced.append(entry("Z"));
    ASSERT_TRUE(writeKvlFile(folder() + "/A.kvl", replaced));
    const QByteArray aOnDisk = kvltest::readFile(folder() + "/A.kvl");

    ASSERT_TRUE(tabs.save(folder(), true));
    EXPECT_EQ(kvltest::readFile(folder() + "/A.kvl"), encodeKvl(*tabs.playlist(0)));
    EXPECT_NE(kvltest::readFile(folder() + "/A.kvl"), aOnDisk);
    EXPECT_NE(inodeOf(folder() + "/B.kvl"), inodeB);
    EXPECT_EQ(kvltest::readFile(folder() + "/B.kvl"), encodeKvl(*tabs.playlist(1)));
    EXPECT_EQ(inodeOf(folder() + "/Renamed.kvl"), inodeC);
    EXPECT_EQ(kvltest::readFile(folder() + "/Renamed.kvl"), encodeKvl(c));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/C.kvl"));
    EXPECT_EQ(kvltest::readFile(folder() + "/D.kvl"), encodeKvl(d));

    // What was written is the file the next exit keeps, and a later change is written again.
    const quint64 inodeD = inodeOf(folder() + "/D.kvl");
    const quint64 inodeB2 = inodeOf(folder() + "/B.kvl");
    tabs.playlist(0)->removeAt(0);
    tabs.playlist(0)->append(entry("A again"));
    ASSERT_TRUE(tabs.save(folder(), true));
    EXPECT_EQ(inodeOf(folder() + "/D.kvl"), inodeD);
    EXPECT_EQ(inodeOf(folder() + "/B.kvl"), inodeB2);
    EXPECT_EQ(kvltest::readFile(folder() + "/A.kvl"), encodeKvl(*tabs.playlist(0)));
    const AutosaveContents back = loadAutosaveStore(folder());
    ASSERT_EQ(back.playlists.size(), 4u);
    EXPECT_EQ(back.playlists[0].playlist->at(0).title(), QStringLiteral("A again"));
}

// An exit killed while it puts the unchanged playlists' files into the new store, or at any point
// after, leaves a store that loads whole: the old store's files are never written over.
TEST(AutosaveStoreKill, AnInterruptedSaveOfLinkedFilesLeavesAWholeStore) {
    const auto stopAfterNewStore = [](const QString&) {};
    const auto betweenRenames = [](const QString& f) { QDir().rename(f, f + ".old"); };
    const auto afterRenames = [](const QString& f) {
        QDir().rename(f, f + ".old");
        QDir().rename(f + ".new", f);
    };
    const std::tuple<const char*, std::function<void(const QString&)>, const char*> cases[] = {
        {"after the new store was written", stopAfterNewStore, "kept"},
        {"between the two renames", betweenRenames, "kept"},
        {"after the two renames", afterRenames, "changed"},
    };
    for (const auto& [when, stopHere, second] : cases) {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Playlistsdata");
        Playlist one, two;
        one.append(entry("one"));
        two.append(entry("kept"));
        ASSERT_TRUE(writeAutosaveStore(folder, {{"One", &one}, {"Two", &two}}, 0, true));
        const QByteArray oneBytes = kvltest::readFile(folder + "/One.kvl");
        AutosaveContents read = loadAutosaveStore(folder);
        ASSERT_EQ(read.playlists.size(), 2u);
        read.playlists[1].playlist->replace(0, entry("changed"));
        std::vector<PlaylistToSave> tabs;
        for (StoredPlaylist& p : read.playlists)
            tabs.push_back({p.caption, p.playlist.get(), p.file});
        std::vector<StoreFile> written;
        ASSERT_TRUE(writeNewStore(folder, folder + ".new", tabs, 0, true, &written)) << when;
        EXPECT_EQ(inodeOf(folder + ".new/One.kvl"), inodeOf(folder + "/One.kvl")) << when;
        stopHere(folder);
        const AutosaveContents back = loadAutosaveStore(folder);
        ASSERT_EQ(back.playlists.size(), 2u) << when;
        EXPECT_EQ(kvltest::readFile(folder + "/One.kvl"), oneBytes) << when;
        EXPECT_EQ(back.playlists[1].playlist->at(0).title(), QString::fromUtf8(second)) << when;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"Playlistsdata"})
            << when;
    }
}

TEST_F(AutosaveStoreTest, InterruptedSwapIsRecovered) {
    Playlist p;
    p.append(entry("x"));
    ASSERT_TRUE(writeAutosaveStore(folder(), {{"A", &p}}, 0, true));
    ASSERT_TRUE(QDir().rename(folder(), folder() + ".old"));  // the exit stopped between renames
    EXPECT_EQ(loadAutosaveStore(folder()).playlists.size(), 1u);
}

QStringList entriesOf(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Playlistsdata as a link to a folder of the user's: the store is kept inside that folder, which
// stays a folder of the user's with every entry of the user's in it, and the link stays a link.
TEST_F(AutosaveStoreTest, ALinkedStoreFolderIsKeptWhereItPointsThroughTwoExits) {
    const QString synced = dir.filePath("Sync/playlists");
    ASSERT_TRUE(QDir().mkpath(synced));
    putUserEntries(synced);
    kvltest::writeFile(synced + "/stray.kvl", "a playlist file of the store's");
    ASSERT_TRUE(QFile::link(synced, folder()));
    const QStringList userEntries = {".hidden", "Rock.kvl", "covers", "notes.txt"};
    const auto expectLinkedStore = [&](const QStringList& storeFiles, const char* when) {
        EXPECT_EQ(QFileInfo(folder()).symLinkTarget(), synced) << when;
        expectUserEntries(synced, when);
        QStringList expected = userEntries + storeFiles;
        expected.sort();
        EXPECT_EQ(entriesOf(synced), expected) << when;
        EXPECT_EQ(entriesOf(dir.path()), (QStringList{"Playlistsdata", "Sync"})) << when;
    };

    Playlist rock, pop;
    rock.append(entry("One"));
    pop.append(entry("Two"));
    ASSERT_TRUE(writeAutosaveStore(folder(), {{"Rock", &rock}, {"Pop", &pop}}, 1, true));
    expectLinkedStore({"Pop.kvl", "Rock%#2.kvl", "_indexkvl"}, "after the first exit");

    // The second run changes one playlist, renames the other, and exits.
    PlaylistTabs tabs;
    tabs.restore(folder());
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.currentTab(), 1);
    tabs.playlist(0)->append(entry("Three"));
    tabs.setCaption(1, "Jazz");
    ASSERT_TRUE(tabs.save(folder(), true));
    expectLinkedStore({"Jazz.kvl", "Rock%#2.kvl", "_indexkvl"}, "after the second exit");
    const AutosaveContents back = loadAutosaveStore(folder());
    EXPECT_EQ(captionsOf(back), (QStringList{"Rock", "Jazz"}));
    EXPECT_EQ(back.playlists[0].playlist->count(), 2);
    EXPECT_EQ(kvltest::readFile(synced + "/Jazz.kvl"), encodeKvl(pop));

    ASSERT_TRUE(writeAutosaveStore(folder(), {{"Rock", &rock}}, 0, false));
    expectLinkedStore({}, "after the store was emptied");
}

// A link at the names the swap uses (".new", ".old", or the new store's folder inside a linked
// store), or inside a new store that a kill left, is removed, never followed: nothing in the folder
// it names is deleted, moved or taken for a store, and the save goes on. A store link that names
// nothing fails the save, and nothing is made where it points.
TEST_F(AutosaveStoreTest, PlantedLinksAreRemovedNotFollowed) {
    struct Case {
        const char* what;
        bool storeThere, storeLinked;
        const char* planted;  // relative to the folder holding Playlistsdata
    };
    const Case cases[] = {
        {"a link at .new", true, false, "Playlistsdata.new"},
        {"a link at .old", true, false, "Playlistsdata.old"},
        {"a link at .old before the first exit", false, false, "Playlistsdata.old"},
        {"a link inside a linked store", true, true, "Sync/.Playlistsdata.new"},
        {"a link inside a .new that a kill left", true, false, "Playlistsdata.new/inner"},
    };
    Playlist saved;
    saved.append(entry("saved"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString store = root.filePath("Playlistsdata");
        const QString victim = root.filePath("victim");
        QDir().mkpath(victim);
        putUserEntries(victim);
        kvltest::writeFile(victim + "/theirs.kvl", "not the store's");
        kvltest::writeFile(victim + "/_indexkvl", "\xEF\xBB\xBFtheirs.kvl\r\n0\r\n");
        const QStringList victimEntries = entriesOf(victim);
        if (c.storeLinked) {
            QDir().mkpath(root.filePath("Sync"));
            ASSERT_TRUE(QFile::link(root.filePath("Sync"), store));
        }
        if (c.storeThere) {
            ASSERT_TRUE(writeAutosaveStore(store, {{"Old", &saved}}, 0, true));
        }
        QDir().mkpath(QFileInfo(root.filePath(c.planted)).absolutePath());
        ASSERT_TRUE(QFile::link(victim, root.filePath(c.planted)));

        EXPECT_EQ(captionsOf(loadAutosaveStore(store)),
                  c.storeThere ? QStringList{"Old"} : QStringList{});
        ASSERT_TRUE(writeAutosaveStore(store, {{"New", &saved}}, 0, true));
        EXPECT_EQ(captionsOf(loadAutosaveStore(store)), QStringList{"New"});
        EXPECT_FALSE(QFileInfo(root.filePath(c.planted)).isSymLink());
        EXPECT_EQ(entriesOf(victim), victimEntries);
        expectUserEntries(victim, c.what);
        EXPECT_EQ(kvltest::readFile(victim + "/theirs.kvl"), "not the store's");
    }

    ASSERT_TRUE(QFile::link(dir.filePath("gone"), folder()));
    EXPECT_FALSE(writeAutosaveStore(folder(), {{"New", &saved}}, 0, true));
    EXPECT_TRUE(loadAutosaveStore(folder()).playlists.empty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
}

// An exit killed at any point of a save into a linked store folder leaves a store that loads
// whole, the old one or the new one, with every entry of the user's; the next load or save
// finishes what was left, and the folder keeps nothing of the save's own.
TEST(AutosaveStoreKill, AnInterruptedSaveIntoALinkedFolderLeavesAWholeStore) {
    const auto move = [](const QString& from, const QString& to) {
        ASSERT_TRUE(QDir().rename(from, to)) << from.toStdString();
    };
    const QString staged = "/.Playlistsdata.new";
    const std::tuple<const char*, std::function<void(const QString&)>, QStringList> cases[] = {
        {"while the new store is written",
         [&](const QString& f) { QFile::remove(f + staged + "/_indexkvl"); },
         {"Old"}},
        {"before the new store moves in", [](const QString&) {}, {"New", "Two"}},
        {"after the old index went",
         [](const QString& f) { QFile::remove(f + "/_indexkvl"); },
         {"New", "Two"}},
        {"halfway through the playlist files",
         [&](const QString& f) {
             QFile::remove(f + "/_indexkvl");
             move(f + staged + "/New.kvl", f + "/New.kvl");
         },
         {"New", "Two"}},
        {"after the old playlist files went",
         [&](const QString& f) {
             QFile::remove(f + "/_indexkvl");
             move(f + staged + "/New.kvl", f + "/New.kvl");
             move(f + staged + "/Two.kvl", f + "/Two.kvl");
             QFile::remove(f + "/Old.kvl");
         },
         {"New", "Two"}},
        {"after the new index came in",
         [&](const QString& f) {
             QFile::remove(f + "/_indexkvl");
             QFile::remove(f + "/Old.kvl");
             for (const char* name : {"/New.kvl", "/Two.kvl", "/_indexkvl"})
                 move(f + staged + name, f + name);
         },
         {"New", "Two"}},
    };
    Playlist old, fresh, later;
    old.append(entry("old"));
    fresh.append(entry("new"));
    later.append(entry("later"));
    for (const bool recoverBySaving : {false, true}) {
        for (const auto& [when, stopHere, restored] : cases) {
            SCOPED_TRACE(when);
            QTemporaryDir dir;
            const QString synced = dir.filePath("synced");
            const QString folder = dir.filePath("Playlistsdata");
            QDir().mkpath(synced);
            ASSERT_TRUE(QFile::link(synced, folder));
            ASSERT_TRUE(writeAutosaveStore(folder, {{"Old", &old}}, 0, true));
            putUserEntries(synced);
            ASSERT_TRUE(writeNewStore(folder, folder + staged, {{"New", &fresh}, {"Two", &fresh}},
                                      0, true, nullptr));
            stopHere(folder);
            if (recoverBySaving) {
                ASSERT_TRUE(writeAutosaveStore(folder, {{"Later", &later}}, 0, true));
                EXPECT_EQ(captionsOf(loadAutosaveStore(folder)), QStringList{"Later"});
            } else {
                EXPECT_EQ(captionsOf(loadAutosaveStore(folder)), restored);
            }
            expectUserEntries(synced, when);
            EXPECT_FALSE(QFileInfo::exists(synced + staged));
            EXPECT_EQ(entriesOf(dir.path()), (QStringList{"Playlistsdata", "synced"}));
        }
    }
}

}  // namespace
