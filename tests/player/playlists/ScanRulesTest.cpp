// The folder scan's rules on a tree made here: skip rules, recursion, link loops, sizes around the
// minimum, the four modes, the duplicate settings, abort, and the entries' exact fields.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "HostileFiles.h"
#include "player/playlists/FolderScan.h"
#include "player/playlists/ScanReaders.h"
#include "tests/player/playlists/ScanFixtures.h"

using namespace kvl;
using kvltest::RecordingTarget;

namespace {

// Bytes that are no audio of any kind: the same each run, and without a 0xFF, so the MPEG reader
// never finds a frame sync in them (random bytes held a valid frame header now and then).
QByteArray noiseBytes(int n) {
    QByteArray b(n, '\0');
    QRandomGenerator gen(20261218);
    for (char& c : b) c = static_cast<char>(gen.bounded(255));
    return b;
}

class FolderScan : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir();
        const QString r = dir->path() + QStringLiteral("/root/");
        root = r.chopped(1);
        ASSERT_TRUE(kvltest::writeWav(r + "a_big.wav", 102400));
        ASSERT_TRUE(kvltest::writeWav(r + "b_small.wav", 102399));
        ASSERT_TRUE(kvltest::writeWav(r + "$RECYCLE.BIN/r.wav", 102400));
        ASSERT_TRUE(kvltest::writeWav(r + "recycler/r2.wav", 102400));
        ASSERT_TRUE(kvltest::writeFile(r + "noise.mp3", noiseBytes(200000)));
        ASSERT_TRUE(kvltest::writeFile(r + "movie.avi", noiseBytes(200000)));
        ASSERT_TRUE(kvltest::writeFile(r + "notes.txt", "text"));
        ASSERT_TRUE(kvltest::writeWav(r + "Sub/c.wav", 102400));
        ASSERT_TRUE(kvltest::writeWav(r + "Sub/Deeper/d.wav", 102400));
        ASSERT_TRUE(kvltest::writeWav(r + "Sub/e.wav", 102400));
        ASSERT_TRUE(kvltest::writeWav(r + "zz.wav", 102400));
        // A link back up the tree: entering it would never end.
        ASSERT_TRUE(QFile::link(root, r + "Sub/Deeper/loop"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    static ScanOptions options(int mode, qint64 minimumSize = 0, QString custom = {}) {
        ScanOptions o;
        o.mode = mode;
        o.minimumSize = minimumSize;
        o.customList = std::move(custom);
        o.videoMasks = QStringLiteral("*.avi; *.mkv");
        o.audioMasks = QStringLiteral("*.mp3; *.flac");
        return o;
    }

    QStringList scan(const ScanOptions& o, RecordingTarget& target, const QString& folder = {}) {
        ScanReaders readers(nullptr);
        FolderScanner scanner(o, readers, target);
        scanner.setKeepAliveInterval(0);
        scanner.scan(folder.isEmpty() ? root : folder);
        return target.names();
    }
    QStringList scan(const ScanOptions& o) {
        RecordingTarget target;
        return scan(o, target);
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline QString root;
};

const QStringList kEverything = {"a_big.wav", "b_small.wav", "movie.avi", "c.wav",
                                 "d.wav",     "e.wav",       "zz.wav"};

TEST_F(FolderScan, ModesSizesAndSkipRules) {
    struct Case {
        const char* what;
        ScanOptions o;
        QStringList names;
    } cases[] = {
        // No size test in mode all; recycle bins, text files and random bytes add nothing.
        {"all", options(ScanAll, 102400), kEverything},
        {"audio, 100 KB",
         options(ScanAudio, 102400),
         {"a_big.wav", "c.wav", "d.wav", "e.wav", "zz.wav"}},
        {"audio, 0 KB",
         options(ScanAudio, 0),
         {"a_big.wav", "b_small.wav", "c.wav", "d.wav", "e.wav", "zz.wav"}},
        {"video", options(ScanVideo, 102400), {"movie.avi"}},
        {"custom wav",
         options(ScanCustom, 102400, "wav"),
         {"a_big.wav", "c.wav", "d.wav", "e.wav", "zz.wav"}},
        {"custom default list", options(ScanCustom, 0, "mp3; flac; avi; ape; ogg"), {"movie.avi"}},
        {"unknown mode", options(7), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scan(c.o), c.names) << c.what;
    }
}

TEST_F(FolderScan, SubfoldersOffScansTheTopFolderOnly) {
    ScanOptions o = options(ScanAll);
    o.includeSubfolders = false;
    RecordingTarget target;
    EXPECT_EQ(scan(o, target), (QStringList{"a_big.wav", "b_small.wav", "movie.avi", "zz.wav"}));
    // Folders are still shown as they are passed.
    EXPECT_EQ(target.folders, (QStringList{root + "/Sub"}));
}

TEST_F(FolderScan, LinkLoopIsNotEnteredAgain) {
    RecordingTarget target;
    scan(options(ScanAll), target);
    EXPECT_EQ(target.folders,
              (QStringList{root + "/Sub", root + "/Sub/Deeper", root + "/Sub/Deeper/loop"}));
    EXPECT_EQ(target.names(), kEverything);
}

TEST_F(FolderScan, WavEntryHasItsExactFields) {
    RecordingTarget target;
    ScanOptions o = options(ScanAudio, 102400);
    o.includeSubfolders = false;  // "loop" leads back to the whole tree
    scan(o, target, root + "/Sub/Deeper");
    ASSERT_EQ(target.tracks.size(), 1u);
    const ScanTrack& t = target.tracks[0];
    // 102,356 samples at 8000 Hz: 12.79 s; 102,400 bytes over that is 64.03 kbps.
    EXPECT_EQ(t.Title, "d.wav");
    for (const QString& dash : {t.Artist, t.Album, t.Track, t.Year, t.Genre}) EXPECT_EQ(dash, "-");
    EXPECT_EQ(t.Duration, 12);
    EXPECT_EQ(t.Bitrate, 64);
    EXPECT_EQ(t.FileName, "d.wav");
    EXPECT_EQ(t.Path, root + "/Sub/Deeper/d.wav");
    EXPECT_EQ(t.Extension, "wav");
}

TEST_F(FolderScan, UnreadableVideoStillGetsAnEntryWithoutFigures) {
    RecordingTarget target;
    scan(options(ScanVideo, 0), target);
    ASSERT_EQ(target.tracks.size(), 1u);
    EXPECT_EQ(target.tracks[0].Title, "movie.avi");
    EXPECT_EQ(target.tracks[0].Duration, 0);
    EXPECT_EQ(target.tracks[0].Bitrate, 0);
}

TEST_F(FolderScan, DuplicateSettingsPassOverKnownPathsWithoutCase) {
    for (int setting = 0; setting < 2; ++setting) {
        ScanOptions o = options(ScanAll);
        (setting == 0 ? o.newFilesOnly : o.noDuplicates) = true;
        RecordingTarget target;
        PlaylistEntry known;
        known.Path = (root + "/Sub/C.WAV");
        target.list.append(known);
        QStringList expected = kEverything;
        expected.removeOne("c.wav");
        EXPECT_EQ(scan(o, target), expected) << setting << target.names().join(",").toStdString();
    }
    // Off: the same path is added again.
    RecordingTarget target;
    PlaylistEntry known;
    known.Path = root + "/zz.wav";
    target.list.append(known);
    EXPECT_EQ(scan(options(ScanAll), target), kEverything);
}

TEST_F(FolderScan, AbortThreeLevelsDeepStopsEveryLevelAndKeepsWhatWasAdded) {
    RecordingTarget target;
    // Keep-alives after: $RECYCLE.BIN, a_big, b_small, movie, noise, notes, recycler, c, d.
    target.stopAt = 9;
    EXPECT_EQ(scan(options(ScanAll), target),
              (QStringList{"a_big.wav", "b_small.wav", "movie.avi", "c.wav", "d.wav"}));
    EXPECT_EQ(target.keepAlives, 9) << target.names().join(",").toStdString();
}

TEST_F(FolderScan, MissingOrEmptyFolderAddsNothing) {
    QTemporaryDir empty;
    RecordingTarget first, second;
    EXPECT_TRUE(scan(options(ScanAll), first, empty.path()).isEmpty());
    EXPECT_TRUE(scan(options(ScanAll), second, empty.path() + "/none").isEmpty());
}

// Names a playlist cannot keep (bytes that are no UTF-8, a line break) are refused and said, a
// file only when it would have been added, a folder once without entering it; the rest is added.
TEST_F(FolderScan, NamesAPlaylistCannotKeepAreRefusedAndSaid) {
    QTemporaryDir tree;
    const QString top = tree.filePath(QStringLiteral("top"));
    const QByteArray native = QFile::encodeName(top);
    ASSERT_TRUE(kvltest::writeWav(top + "/ok.wav", 1000));
    ASSERT_TRUE(kvltest::writeWav(top + "/two\nlines.wav", 1000));
    ASSERT_TRUE(kvltest::writeFile(top + "/cover\n.jpg", "not media"));
    ASSERT_TRUE(kvltest::writeWav(top + "/a\nb/in.wav", 1000));
    ASSERT_TRUE(kvltest::writeWav(top + "/bytes.wav", 1000));
    ASSERT_TRUE(kvltest::writeWav(top + "/folder/in.wav", 1000));
    const kvltest::BytesName file(top + "/bytes.wav", native + "/\xFF\xFE.wav");
    const kvltest::BytesName folder(top + "/folder", native + "/\xFD");
    ASSERT_TRUE(file.ok() && folder.ok());

    RecordingTarget target;
    EXPECT_EQ(scan(options(ScanAll), target, top), QStringList{"ok.wav"});
    QStringList expected;
    for (const char* name : {"\\xFD", "\\xFF\\xFE.wav", "a\\nb", "two\\nlines.wav"})
        expected << QStringLiteral("Cannot add %1/%2: ").arg(top, QString::fromUtf8(name));
    EXPECT_EQ(target.refusals.size(), expected.size()) << target.refusals.join('|').toStdString();
    for (const QString& line : expected)
        EXPECT_EQ(target.refusals.filter(line).size(), 1) << line.toStdString();

    // A scan of a folder whose own name cannot be kept says so once.
    RecordingTarget inside;
    EXPECT_TRUE(scan(options(ScanAll), inside, top + "/a\nb").isEmpty());
    EXPECT_EQ(inside.refusals.size(), 1);
}

TEST(ScanRules, OccursInIsAPlainSubstringSearch) {
    EXPECT_TRUE(occursIn("mp", "*.mp3; *.flac"));
    EXPECT_TRUE(occursIn("flac", "*.mp3; *.flac"));
    EXPECT_FALSE(occursIn("MP3", "*.mp3; *.flac"));
    EXPECT_FALSE(occursIn("", "*.mp3; *.flac"));
    EXPECT_FALSE(occursIn("avi", "*.mp3; *.flac"));
}

TEST(ScanRules, BitRates) {
    // Streams: halves go up; m4a, m4b and mp4 use whole seconds.
    EXPECT_EQ(roundedKbps(4015625, 250.0f), 129);
    EXPECT_EQ(roundedKbps(4000000, 250.0f), 128);
    EXPECT_EQ(roundedKbps(4000000, 0.0f), 0);
    EXPECT_EQ(wholeKbps(16000, 0), 0u);  // an m4a under a second
    // wma: from the listing's size, made even.
    EXPECT_EQ(bitrateEvenFromSize(160000, 10), 128);
    EXPECT_EQ(bitrateEvenFromSize(161250, 10), 128);  // 129 made even
    EXPECT_EQ(bitrateEvenFromSize(161250, 0), 0);
    EXPECT_EQ(bitrateEvenFromSize(6000000000ull, 100), 480000);  // sizes beyond 32 bits
}

// A folder of FIFOs, links to /dev/zero and manifests under media names: the scan goes through
// it without waiting, takes each of them as a file that cannot be read (the manifests as junk of
// their type, the others not at all), and fetches nothing a manifest names.
TEST(FolderScanOfHostileFiles, NothingWaitsAndNothingIsFetched) {
    QTemporaryDir tmp;
    kvltest::HostileFiles hostile(tmp.filePath("hostile"));
    for (const char* ext : {"mp3", "flac", "ogg", "m4a", "wav", "wma", "avi"}) {
        for (const auto kind : kvltest::HostileFiles::kKinds)
            hostile.make(kind, QStringLiteral("%1.%2").arg(int(kind)).arg(ext));
        const int manifest = int(kvltest::HostileFiles::Kind::Manifest);
        ASSERT_TRUE(kvltest::writeFile(
            tmp.filePath(QStringLiteral("junk/%1.%2").arg(manifest).arg(ext)), noiseBytes(3000)));
    }
    for (const char* folder : {"hostile", "junk"})
        ASSERT_TRUE(
            kvltest::writeWav(tmp.filePath(QStringLiteral("%1/real.wav").arg(folder)), 102400));
    kvltest::FifoWatchdog watchdog(hostile.fifos(), 5000);
    ScanOptions o;
    o.mode = ScanAll;
    o.videoMasks = QStringLiteral("*.avi");
    const auto scan = [&](const QString& folder) {
        RecordingTarget target;
        ScanReaders readers(nullptr);
        FolderScanner scanner(o, readers, target);
        scanner.scan(folder);
        return target.names();
    };
    const QStringList junk = scan(tmp.filePath("junk"));
    EXPECT_TRUE(junk.contains("real.wav"));
    EXPECT_EQ(scan(tmp.filePath("hostile")), junk);
    EXPECT_FALSE(watchdog.fired()) << "the scan waited on a FIFO";
    EXPECT_EQ(hostile.serverRequests(), 0);
}
}  // namespace
