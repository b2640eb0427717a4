// What adding a file gives the playlist, one file per row of the extension table, made here with
// ffmpeg (and by hand where no encoder exists), checked field by field.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "HostileFiles.h"
#include "ID3v2Fixtures.h"
#include "platform/loader/MediaInfo.h"
#include "player/tags/AddFile.h"
#include "player/tags/FileProperties.h"
#include "player/tags/ID3v2Library.h"
#include "player/tags/Ogg.h"
#include "player/tags/Wavpack.h"
#include "tests/support/TestSupport.h"

using namespace kvl;

namespace kvl {
// Readable failure messages: the fields as the playlist shows them.
void PrintTo(const TrackFields& f, std::ostream* os) {
    *os << QStringList{f.Title,
                       f.Artist,
                       f.Album,
                       f.Track,
                       f.Year,
                       f.Genre,
                       QString::number(f.Duration),
                       QString::number(f.Bitrate),
                       f.FileName,
                       f.Extension}
               .join(QStringLiteral(" | "))
               .toStdString();
}
}  // namespace kvl

namespace {

// Options handed to ffmpeg after the codec options of a test file. The six values are repeated in
// AddFileRows::tagged(), which builds the expected fields, so a change to one needs the same
// change to the other.
const QStringList kTagOptions = {QStringLiteral("-metadata"), QStringLiteral("title=Tone Title"),
                                 QStringLiteral("-metadata"), QStringLiteral("artist=Tone Artist"),
                                 QStringLiteral("-metadata"), QStringLiteral("album=Tone Album"),
                                 QStringLiteral("-metadata"), QStringLiteral("track=7"),
                                 QStringLiteral("-metadata"), QStringLiteral("date=1999"),
                                 QStringLiteral("-metadata"), QStringLiteral("genre=Jazz")};

// Each test encodes or writes small files, adds them through readFileForPlaylist() and compares
// the result with fields built independently by tagged() or nameOnly(). Comparing whole records
// means that a field filled by mistake fails a test as surely as a missing one.
class AddFileRows : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() also skips the test body, so the tests of this fixture may call tone()
        // without checking for ffmpeg themselves.
        if (!kvltest::haveProgram(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg missing";
    }
    // Encodes a 440 Hz tone and returns its path. A failed encoding is recorded with EXPECT, as
    // ASSERT needs a function that returns void; the test then goes on with a path that may hold
    // no usable file.
    QString tone(const QString& name, double seconds, const QStringList& options) {
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(kvltest::makeTone(path, seconds, 440, options)) << name.toStdString();
        return path;
    }
    // The size is cut to 32 bits, which is enough for tones of a few seconds. A file of 4 GiB or
    // more would wrap, so LargeFlacBitrateDoesNotOverflow works out its own size.
    static quint32 sizeOf(const QString& path) {
        return static_cast<quint32>(QFileInfo(path).size());
    }
    // The fields expected of a file made with kTagOptions. The extension is expected in lower case
    // while FileName keeps its spelling.
    static TrackFields tagged(const QString& path, qint64 seconds, qint32 kbps) {
        TrackFields f;
        f.Title = QStringLiteral("Tone Title");
        f.Artist = QStringLiteral("Tone Artist");
        f.Album = QStringLiteral("Tone Album");
        f.Track = QStringLiteral("7");
        f.Year = QStringLiteral("1999");
        f.Genre = QStringLiteral("Jazz");
        f.Duration = seconds;
        f.Bitrate = kbps;
        f.Path = path;
        f.FileName = QFileInfo(path).fileName();
        f.Extension = QFileInfo(path).suffix().toLower();
        return f;
    }
    // The fields expected where the tags are not used: the file name stands in as the title and
    // the other five texts are dashes. Length, rate and path stay as tagged() set them.
    static TrackFields nameOnly(const QString& path, qint64 seconds, qint32 kbps) {
        TrackFields f = tagged(path, seconds, kbps);
        f.Title = f.FileName;
        f.Artist = f.Album = f.Track = f.Year = f.Genre = QStringLiteral("-");
        return f;
    }
    static AddFileResult add(const QString& path, const AddFileSettings& settings = {}) {
        return readFileForPlaylist(path, settings);
    }

    // The test framework builds a new fixture for each test, so each has an empty folder of its
    // own, deleted with its contents when the test ends.
    QTemporaryDir tmp;
};

// Formats read through the decoding engine's demuxers: tags, whole seconds, and the bit rate
// that the file size and those seconds give (MP3 rounded down to an even number).
TEST_F(AddFileRows, StreamFormatsGiveTagsLengthAndSizeBitrate) {
    // One file to encode; even marks the format whose bit rate loses its lowest bit.
    struct Row {
        const char* name;
        QStringList codec;
        bool even;
    };
    const std::vector<Row> rows = {
        {"a.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}, true},
        {"b.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}, false},
        {"c.m4b",
         {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"),
          QStringLiteral("mp4")},
         false},
        {"d.mp4", {QStringLiteral("-c:a"), QStringLiteral("aac")}, false},
        {"e.spx",
         {QStringLiteral("-c:a"), QStringLiteral("libspeex"), QStringLiteral("-f"),
          QStringLiteral("ogg")},
         false},
        {"f.tta", {QStringLiteral("-c:a"), QStringLiteral("tta")}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The half second is there to tell cutting from rounding: 3.5 s must show as 3, where
        // rounding would give 4.
        const QString path = tone(QLatin1String(row.name), 3.5, row.codec + kTagOptions);
        // Bytes times 8 over seconds times 1000 is bytes over seconds times 125. The whole seconds
        // count, not the real length: 70000 bytes give 70000 / 375 = 186, although over 3.5 s the
        // rate is 160.
        quint32 kbps = sizeOf(path) / (3 * 125);
        // Clears the lowest bit, so 187 becomes 186 and 186 stays.
        if (row.even) kbps &= ~1u;
        const AddFileResult r = add(path);
        EXPECT_EQ(r.Action, AddAction::Entry);
        EXPECT_EQ(r.Fields, tagged(path, 3, static_cast<qint32>(kbps)));
    }
}

// Formats with readers of their own: an entry even when nothing can be read.
TEST_F(AddFileRows, ReaderFormatsGiveTheirTagsLengthAndBitrate) {
    const QString flac = tone(QStringLiteral("a.flac"), 3.5, kTagOptions);
    // The size is widened before it is multiplied by 8, as a 32-bit product would overflow from
    // 512 MiB on. 300000 bytes give 2400000 bits, 800000 a second, and so 800.
    EXPECT_EQ(add(flac).Fields,
              tagged(flac, 3, static_cast<qint32>(quint64(sizeOf(flac)) * 8 / 3 / 1000)));

    const QString ogg =
        tone(QStringLiteral("b.ogg"), 3.5,
             QStringList{QStringLiteral("-c:a"), QStringLiteral("libvorbis")} + kTagOptions);
    // The expected rate comes from the reader itself, so this checks that adding passes the
    // reader's number on, not that the number is right. The check for a rate above zero keeps two
    // failed readings from agreeing.
    Ogg oggReader;
    oggReader.ReadTags(ogg);
    ASSERT_GT(oggReader.Bitrate, 0);
    EXPECT_EQ(add(ogg).Fields, tagged(ogg, 3, oggReader.Bitrate));

    // The extra Year key carries the same value as the date in kTagOptions, so 1999 is expected
    // whichever of the two the reader takes.
    const QString wv =
        tone(QStringLiteral("c.wv"), 3.5,
             QStringList{QStringLiteral("-c:a"), QStringLiteral("wavpack")} + kTagOptions +
                 QStringList{QStringLiteral("-metadata"), QStringLiteral("Year=1999")});
    Wavpack wvReader;
    wvReader.ReadStreamInfo(wv);
    ASSERT_GT(wvReader.Bitrate, 0);
    // This reader's rate is a thousand times the playlist's unit and is divided here, unlike the
    // Ogg reader's, which is compared as it stands.
    EXPECT_EQ(add(wv).Fields, tagged(wv, 3, wvReader.Bitrate / 1000));

    // MP2 and WMA: tags and length from their tag reader, the even bit rate from the stream.
    const QString wma =
        tone(QStringLiteral("d.wma"), 3.5,
             QStringList{"-c:a", "wmav2"} + kTagOptions + QStringList{"-metadata", "WM/Year=1999"});
    // Division binds tighter than the bitwise and, so the rate is worked out first and then made
    // even: 70200 / 375 is 187, which becomes 186.
    EXPECT_EQ(add(wma).Fields, tagged(wma, 3, static_cast<qint32>(sizeOf(wma) / 375 & ~1u)));
    const QString mp2 = tone(QStringLiteral("e.mp2"), 3.5, {"-c:a", "mp2"});  // raw: no tags
    TrackFields untagged = tagged(mp2, 3, static_cast<qint32>(sizeOf(mp2) / 375 & ~1u));
    untagged.Title = untagged.Artist = untagged.Album = untagged.Track = untagged.Year =
        untagged.Genre = QString();
    // Texts missing from the tag reader stay empty here; they are neither dashes nor replaced by
    // the file name as in nameOnly().
    EXPECT_EQ(add(mp2).Fields, untagged);

    // None of these files is created. They must still give an entry with zeros, unlike the stream
    // formats, which add nothing when they cannot be opened.
    for (const char* name : {"gone.flac", "gone.ogg", "gone.wv", "gone.wma", "gone.mlp"}) {
        SCOPED_TRACE(name);
        const AddFileResult r = add(tmp.filePath(QLatin1String(name)));
        EXPECT_EQ(r.Action, AddAction::Entry);
        EXPECT_EQ(r.Fields.Duration, 0);
        EXPECT_EQ(r.Fields.Bitrate, 0);
    }
    const QString ape = tmp.filePath(QStringLiteral("gone.ape"));
    // The unread track number shows as the text 0, while the unread genre stays empty.
    EXPECT_EQ(add(ape).Fields.Track, QStringLiteral("0"));
    EXPECT_EQ(add(ape).Fields.Genre, QString());
}

// The FLAC bit rate counts every byte of files past 4 GiB as well (here a sparse 5 GiB file).
TEST_F(AddFileRows, LargeFlacBitrateDoesNotOverflow) {
    const QString flac = tone(QStringLiteral("big.flac"), 3.5, {});
    QFile f(flac);
    // Growing the file leaves the encoded stream at its start intact, so the length is still 3 s
    // while the size becomes 5368709120 bytes. The LL suffix matters, since 5 << 30 does not fit
    // in an int.
    ASSERT_TRUE(f.resize(5LL << 30));
    const AddFileResult r = add(flac);
    EXPECT_EQ(r.Fields.Duration, 3);
    // The full size gives 14316557 kbit/s, which still fits the signed 32-bit field. A size cut to
    // 32 bits would count only 1 GiB and give 2863311.
    EXPECT_EQ(r.Fields.Bitrate, static_cast<qint32>((5ULL << 30) * 8 / 3 / 1000));
}

TEST_F(AddFileRows, RawAacIsMeasuredAndUntaggedTextsStayEmpty) {
    const QString path =
        tone(QStringLiteral("raw.aac"), 3.5, {QStringLiteral("-c:a"), QStringLiteral("aac")});
    const AddFileResult r = add(path);
    ASSERT_EQ(r.Action, AddAction::Entry);
    EXPECT_EQ(r.Fields.Duration, 3);
    // The quotient is kept as it is, odd or even, unlike the MP3 and MP2 rates.
    EXPECT_EQ(r.Fields.Bitrate, static_cast<qint32>(sizeOf(path) / 375));
    EXPECT_TRUE(r.Fields.Title.isEmpty());
    EXPECT_TRUE(r.Fields.Genre.isEmpty());
}

// One size and length, two formats: the MP3 bit rate drops its lowest bit, the AAC one keeps it.
TEST_F(AddFileRows, Mp3BitrateIsEvenAacBitrateIsNot) {
    const QString mp3 = tone(QStringLiteral("odd.mp3"), 3.5,
                             {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                              QStringLiteral("-b:a"), QStringLiteral("160k")});
    const QString m4a = tone(QStringLiteral("odd.m4a"), 3.5,
                             {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                              QStringLiteral("96k")});
    // Pad both to 201 kbit/s over 3 s: trailing zero bytes change neither length.
    constexpr qint64 target = 201 * 375 + 100;
    for (const QString& p : {mp3, m4a}) {
        // Padding can only lengthen a file, so both encodings must start below the target of 75475
        // bytes. The chosen bit rates see to that: 160 kbit/s for 3.5 s is about 70000 bytes.
        ASSERT_LT(QFileInfo(p).size(), target);
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The file object closes at the end of each round, which writes out the buffered padding
        // before add() reads the file.
        f.write(QByteArray(target - f.size(), '\0'));
    }
    // 75475 / 375 is 201 with 100 bytes to spare, so both files reach 201 before the format
    // decides; clearing the lowest bit leaves 200 here.
    EXPECT_EQ(add(mp3).Fields.Bitrate, 200);
    EXPECT_EQ(add(m4a).Fields.Bitrate, 201);
    EXPECT_EQ(add(m4a).Fields.Duration, 3);
}

// The Year of an MP3 is its tag's year frame as written, not FFmpeg's date, which joins TYER with
// the day and month of TDAT; adding and rescanning agree.
TEST_F(AddFileRows, Mp3YearIsTheTagsOwnYearFrame) {
    using namespace id3test;
    // Version 0 keeps ffmpeg from writing an ID3v2 tag of its own, so the tag put in front by each
    // case is the only one there.
    const QString plain = tone(QStringLiteral("plain.mp3"), 1.5,
                               {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                QStringLiteral("-id3v2_version"), QStringLiteral("0")});
    const QByteArray audio = kvltest::readFile(plain);
    // An ID3v2 text frame starts with a byte for its encoding; 0 means ISO-8859-1.
    const auto text = [](const char* s) { return hex("00") + s; };
    // An ID3v1 tag at the end whose year differs from the ID3v2 tag's.
    QByteArray v1 = QByteArray("TAG") + QByteArray(90, ' ') + "1977" + QByteArray(30, ' ');
    // The genre byte completes the fixed 128 bytes of an ID3v1 tag: 3 + 90 + 4 + 30 + 1. Readers
    // look for the tag exactly that far from the end of the file, so a length off by one would
    // hide it.
    v1.append(char(8));
    struct Case {
        const char* name;
        QByteArray tag;
        const char* year;
        QByteArray trailer = {};
    };
    // TYER stands before the other date frames in one case and after them in another, so the order
    // of frames must not matter. TDAT holds day and month, 1205 being 12 May, and must not reach
    // the year. A 2.4 TDRC is kept whole, even as a full date. The footer case sets flag 0x10 and
    // repeats the header's size after the frames, as the format requires.
    const Case cases[] = {
        {"2.3 with TYER and TDAT",
         tag(3, 0, frame3("TYER", text("2001")) + frame3("TDAT", text("1205"))), "2001"},
        {"2.3 with TYER, TDAT and TIME",
         tag(3, 0,
             frame3("TDAT", text("1205")) + frame3("TIME", text("1030")) +
                 frame3("TYER", text("1987"))),
         "1987"},
        {"2.4 with TDRC", tag(4, 0, frame4("TDRC", text("2003-04-05"))), "2003-04-05"},
        {"2.4 with TDRC and a footer",
         tag(4, 0x10, frame4("TDRC", text("2004"))) + "3DI" + hex("04 00 10") +
             syncsafe(uint32_t(frame4("TDRC", text("2004")).size())),
         "2004"},
        {"2.3 with TYER and an ID3v1 tag", tag(3, 0, frame3("TYER", text("2001"))), "2001", v1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tmp.filePath(QStringLiteral("year.mp3"));
        ASSERT_TRUE(kvltest::writeFile(path, c.tag + audio + c.trailer));
        const AddFileResult r = add(path);
        ASSERT_EQ(r.Action, AddAction::Entry);
        EXPECT_EQ(r.Fields.Year, QLatin1String(c.year));
        // A rescan reads the tags by another call than adding does; if the two differed, the year
        // in the playlist would change on a rescan of an untouched file.
        const std::optional<TagTexts> rescan = readRescanTags(path);
        ASSERT_TRUE(rescan.has_value());
        EXPECT_EQ(rescan->Year, QLatin1String(c.year));
    }
}

TEST_F(AddFileRows, ShortFilesShowDashesWavRoundsItsBitrate) {
    const QString mp3 = tone(QStringLiteral("short.mp3"), 0.5,
                             {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
    const AddFileResult m = add(mp3);
    ASSERT_EQ(m.Action, AddAction::Entry);
    // Half a second counts as 0 whole seconds, and the rate, which would divide by them, must then
    // be 0 too.
    EXPECT_EQ(m.Fields.Duration, 0);
    EXPECT_EQ(m.Fields.Bitrate, 0);

    const QString wav = tone(QStringLiteral("half.wav"), 0.5, {});
    // WAV uses the real length, not whole seconds: 0.5 s times 125 is 62.5 bytes for each kbit/s.
    // Adding 0.5 before the cut rounds to nearest, so 44100 bytes give 705.6 and then 706, while
    // the length still shows as 0.
    const qint32 rounded = static_cast<qint32>(sizeOf(wav) / 62.5 + 0.5);
    EXPECT_EQ(add(wav).Fields, nameOnly(wav, 0, rounded));
    const QString wave =
        tone(QStringLiteral("long.WAVE"), 2.5, {QStringLiteral("-f"), QStringLiteral("wav")});
    // The divisor is 2.5 s times 125. The upper-case suffix also checks that the type is found,
    // and the extension stored, in lower case.
    EXPECT_EQ(add(wave).Fields, nameOnly(wave, 2, static_cast<qint32>(sizeOf(wave) / 312.5 + 0.5)));
}

TEST_F(AddFileRows, StreamThatCannotBeOpenedAddsNothing) {
    for (const char* name : {"junk.mp3", "junk.m4a", "junk.wav", "missing.tta"}) {
        SCOPED_TRACE(name);
        const QString path = tmp.filePath(QLatin1String(name));
        // The missing file is left out on purpose; content that is no stream and a file that is
        // not there must end alike.
        if (!QByteArrayView(name).startsWith("missing")) {
            ASSERT_TRUE(kvltest::writeFile(path, QByteArray(3000, 'x')));
        }
        EXPECT_EQ(add(path).Action, AddAction::Nothing);
    }
}

// A FIFO or a link to /dev/zero under any name of the table is added as a file that cannot be
// opened is, and a manifest as a file of junk: no wait, no connection, and the entry (or none, or
// the failure) such a file gives. The tag editor's and the file information's readers take them
// the same way.
TEST_F(AddFileRows, FilesThatAreNotWhatTheirNamesSayAddAsUnreadableFiles) {
    kvltest::HostileFiles hostile(tmp.filePath(QStringLiteral("hostile")));
    // The masks send avi and ac3 through the mask rows, so that those are tried with the same
    // files as the fixed types.
    AddFileSettings s;
    s.VideoMasks = QStringLiteral("*.avi");
    s.AudioMasks = QStringLiteral("*.ac3");
    const QStringList extensions = {"mp3", "mp2", "wma", "ogg", "ape", "flac", "wv",  "wav",
                                    "m4a", "aac", "mpc", "tta", "mlp", "cda",  "avi", "ac3"};
    for (const QString& ext : extensions) {
        for (const auto kind : kvltest::HostileFiles::kKinds) {
            hostile.make(kind, QStringLiteral("%1.%2").arg(int(kind)).arg(ext));
        }
    }
    // Created after the loop above because it takes the list of FIFOs as it stands at this point.
    kvltest::FifoWatchdog watchdog(hostile.fifos(), 5000);
    for (const QString& ext : extensions) {
        const QString junk = tmp.filePath(QStringLiteral("junk.") + ext);
        ASSERT_TRUE(kvltest::writeFile(junk, QByteArray(3000, 'x')));
        const QString missing = tmp.filePath(QStringLiteral("missing.") + ext);
        for (const auto kind : kvltest::HostileFiles::kKinds) {
            SCOPED_TRACE(
                (ext + QLatin1Char(' ') + kvltest::HostileFiles::kindName(kind)).toStdString());
            const QString path =
                tmp.filePath(QStringLiteral("hostile/%1.%2").arg(int(kind)).arg(ext));
            // The expected result is taken from an ordinary file with the same extension, so the
            // loop needs no table of what each type gives. A manifest is a readable file with the
            // wrong content and is matched with junk; the other kinds are matched with a file that
            // does not exist.
            const QString like = kind == kvltest::HostileFiles::Kind::Manifest ? junk : missing;
            const AddFileResult r = add(path, s), unreadable = add(like, s);
            EXPECT_EQ(r.Action, unreadable.Action);
            // A CD track's length is read from any regular file's first bytes as they stand.
            if (ext != QLatin1String("cda")) {
                EXPECT_EQ(r.Fields.Duration, unreadable.Fields.Duration);
            }
            EXPECT_EQ(r.Fields.Artist, unreadable.Fields.Artist);
            EXPECT_EQ(readRescanTags(path).has_value(), readRescanTags(like).has_value());
            MediaInfo info;
            const FilePropertyTexts properties = readFileProperties(path, info, QLatin1Char(','));
            // A manifest has a real size of its own, so only the other kinds must show as 0 bytes.
            if (kind != kvltest::HostileFiles::Kind::Manifest) {
                EXPECT_EQ(properties[0], QStringLiteral("0.00 MB (0 bytes)"));
            }
        }
    }
    TID3v2Tag tag;
    for (const QString& path : hostile.fifos())
        EXPECT_EQ(tag.LoadFromFile(path), ID3V2LIBRARY_ERROR_OPENING_FILE);
    // Taking a cover picture from a file is a separate way to open one, so it is tried on a FIFO
    // too.
    EXPECT_FALSE(tag.SetUnicodeCoverPictureFromFile("APIC", QString(), hostile.fifos().first(),
                                                    "image/jpeg", 3));
    EXPECT_FALSE(watchdog.fired()) << "a reader waited on a FIFO";
    // Checked after all readers have run: none of them may have followed an address in a manifest.
    EXPECT_EQ(hostile.serverRequests(), 0);
}

TEST_F(AddFileRows, NamesWithColonsAndNonAsciiAreOpenedAsTheyStand) {
    const QString path =
        tone(QStringLiteral("file:caf\u00e9 \u00fc.mp3"), 3.5,
             QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")} + kTagOptions);
    const AddFileResult r = add(path);
    ASSERT_EQ(r.Action, AddAction::Entry);
    // The title shows that the file itself was opened and read, and the next check that its name
    // came through unchanged.
    EXPECT_EQ(r.Fields.Title, QStringLiteral("Tone Title"));
    EXPECT_EQ(r.Fields.FileName, QStringLiteral("file:caf\u00e9 \u00fc.mp3"));
}

TEST_F(AddFileRows, DsdAndUnknownFiles) {
    const QString dsf = tmp.filePath(QStringLiteral("x.dsf"));
    ASSERT_TRUE(kvltest::writeFile(dsf, "DSD "));
    // Four bytes hold no stream data, yet the entry appears under the file's name with zeros; the
    // extension alone decides.
    EXPECT_EQ(add(dsf).Fields, nameOnly(dsf, 0, 0));
    const QString dff = tmp.filePath(QStringLiteral("gone.dff"));  // not even there
    EXPECT_EQ(add(dff).Fields, nameOnly(dff, 0, 0));
    EXPECT_EQ(add(tmp.filePath(QStringLiteral("noextension"))).Action, AddAction::Nothing);
    EXPECT_EQ(add(tmp.filePath(QStringLiteral("x.xyz"))).Action, AddAction::Nothing);
}

// MediaInfo's own command is the judge of the numbers of the mask rows.
TEST_F(AddFileRows, MaskRowsTakeLengthAndBitrateFromMediaInfo) {
    if (!kvltest::haveProgram(QStringLiteral("mediainfo"))) GTEST_SKIP() << "mediainfo missing";
    const QString avi = tmp.filePath(QStringLiteral("clip.avi"));
    ASSERT_EQ(kvltest::run(QStringLiteral("ffmpeg"),
                           {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=160x120:rate=10:duration=2.5", "-f", "lavfi", "-i",
                            "sine=duration=2.5", "-c:v", "mpeg4", "-c:a", "mp2", avi}),
              0);
    const QString ac3 =
        tone(QStringLiteral("t.ac3"), 3.5, {QStringLiteral("-b:a"), QStringLiteral("192k")});
    // Asks the mediainfo command for one kind of stream and returns kbit/s and whole seconds, both
    // cut, not rounded: 2500 ms become 2. Missing parts of the output read as empty and become 0.
    auto inform = [](const QString& kind, const QString& path) {
        QByteArray out;
        kvltest::run(QStringLiteral("mediainfo"),
                     {QStringLiteral("--Inform=%1;%BitRate% %Duration%").arg(kind), path}, &out);
        const QList<QByteArray> parts = out.trimmed().split(' ');
        return std::pair<qint32, qint64>(static_cast<qint32>(parts.value(0).toLongLong() / 1000),
                                         static_cast<qint64>(parts.value(1).toDouble() * 0.001));
    };
    AddFileSettings s;
    s.VideoMasks = QStringLiteral("*.avi; *.mkv");
    s.AudioMasks = QStringLiteral("*.ac3");
    const auto [videoKbps, videoSeconds] = inform(QStringLiteral("Video"), avi);
    EXPECT_EQ(add(avi, s).Fields, nameOnly(avi, videoSeconds, videoKbps));
    // A fixed number beside the comparison with the command, so that an empty answer on both sides
    // cannot pass; 2.5 s are cut to 2.
    EXPECT_EQ(videoSeconds, 2);
    const auto [audioKbps, audioSeconds] = inform(QStringLiteral("Audio"), ac3);
    EXPECT_EQ(add(ac3, s).Fields, nameOnly(ac3, audioSeconds, audioKbps));
    EXPECT_EQ(audioKbps, 192);
    // A file of a masked type that has no such stream, or cannot be read, gets zeros.
    s.VideoMasks = QStringLiteral("*.ac3");
    // The audio mask still lists ac3 as well, so zeros here also show that the video masks are
    // tried first.
    EXPECT_EQ(add(ac3, s).Fields, nameOnly(ac3, 0, 0));
    const QString gone = tmp.filePath(QStringLiteral("gone.avi"));
    s.VideoMasks = QStringLiteral("*.avi");
    EXPECT_EQ(add(gone, s).Fields, nameOnly(gone, 0, 0));
}

TEST(AddFileNumbers, LeadingNumberOfMediaInfoTexts) {
    // Only the number at the front counts: leading spaces are skipped, whatever follows it is
    // ignored, and a text that starts with no number gives 0. This covers lists of several rates,
    // units and words.
    const std::vector<std::pair<QString, double>> cases = {
        {QStringLiteral("128000"), 128000},
        {QStringLiteral("128000 / 64000"), 128000},
        {QStringLiteral("30040.816"), 30040.816},
        {QStringLiteral(" 12.5ms"), 12.5},
        {QStringLiteral("Variable"), 0},
        {QString(), 0},
        {QStringLiteral("-"), 0},
        {QStringLiteral(".5"), 0.5},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(text), value) << text.toStdString();
    }
}

TEST(AddFileNumbers, BitrateArithmetic) {
    // The size is 162499 bytes, one short of the 162500 that make 130 kbit/s over 10 s, so the
    // result must be cut to 129.
    EXPECT_EQ(wholeKbps(129 * 125 * 10 + 1249, 10), 129u);
    EXPECT_EQ(wholeKbps(1000000, 0), 0u);
    // 4294967295 / 125 is 34359738 after the cut; multiplying by 8 in 32 bits first would lose the
    // upper bits.
    EXPECT_EQ(wholeKbps(0xFFFFFFFFu, 1), 34359738u);  // no overflow for the largest size
    // 88244 bytes over half a second are 1411.904 kbit/s, rounded up to 1412. A length of zero
    // gives 0 instead of a division by zero.
    EXPECT_EQ(roundedKbps(88244, 0.5f), 1412);
    EXPECT_EQ(roundedKbps(88244, 0.0f), 0);
}

// --- Extension table order ---

TEST(AddFileTable, OrderOfRowsAndMasks) {
    // None of the files named below is created, so the playlist and cue sheet results follow from
    // the name alone.
    QTemporaryDir tmp;
    AddFileSettings none;
    auto action = [&](const char* name, const AddFileSettings& s) {
        return readFileForPlaylist(tmp.filePath(QLatin1String(name)), s).Action;
    };
    EXPECT_EQ(action("song.M3U8", none), AddAction::M3uPlaylist);  // lower-cased first
    EXPECT_EQ(action("a.m3u", none), AddAction::M3uPlaylist);
    EXPECT_EQ(action("a.pls", none), AddAction::PlsPlaylist);
    EXPECT_EQ(action("a.kvl", none), AddAction::OwnPlaylist);
    EXPECT_EQ(action("a.cue", none), AddAction::CueSheet);
    EXPECT_EQ(action("a.cda", none), AddAction::Failed);  // cannot be opened, no drive
    // The masks come before the CD tracks and the playlist files, after the fixed types.
    AddFileSettings masks;
    masks.AudioMasks = QStringLiteral("*.mp3; *.m3u; *.cda; *.cue");
    EXPECT_EQ(action("a.m3u", masks), AddAction::Entry);
    // The mask text contains m3u but not m3u8, so this name falls through to the playlist row.
    EXPECT_EQ(action("a.m3u8", masks), AddAction::M3uPlaylist);
    EXPECT_EQ(action("a.cda", masks), AddAction::Entry);
    EXPECT_EQ(action("a.cue", masks), AddAction::CueSheet);
    EXPECT_EQ(action("a.mp3", masks), AddAction::Nothing);  // still the MP3 row: no stream
    // A plain substring is enough ("ts" in "*.m2ts"); no extension never matches.
    masks.VideoMasks = QStringLiteral("*.m2ts");
    EXPECT_EQ(action("a.ts", masks), AddAction::Entry);
    // An empty extension is contained in any mask text, so without a rule of its own a name that
    // ends in a dot would match.
    masks.AudioMasks = QStringLiteral("*.");
    EXPECT_EQ(action("a.", masks), AddAction::Nothing);
}

// --- CD audio tracks ---

QByteArray cdaHeader(quint16 track, qint32 sectors) {
    // The length is given because the text holds zero bytes, at which a plain string would end.
    // The literal is split before CDDA because those letters are hexadecimal digits and would be
    // read as part of the escape in front of them.
    QByteArray b(
        "RIFF\x24\x00\x00\x00"
        "CDDAfmt \x18\x00\x00\x00\x01\x00",
        22);
    // The full record is 44 bytes, the 8 bytes of the RIFF header plus the 0x24 that its size
    // field announces. Fields not set below stay zero.
    b.resize(44, '\0');
    qToLittleEndian<quint16>(track, b.data() + 22);
    qToLittleEndian<qint32>(sectors, b.data() + 32);
    return b;
}

TEST(AddFileCdTracks, HeaderGivesTrackAndLength) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("Track02.cda"));
    // A CD plays 75 sectors a second, so 750 sectors are the 10 seconds expected below.
    ASSERT_TRUE(kvltest::writeFile(path, cdaHeader(2, 750)));
    const AddFileResult r = readFileForPlaylist(path, {});
    ASSERT_EQ(r.Action, AddAction::Entry);
    TrackFields want;
    want.Title = want.FileName = QStringLiteral("Track02.cda");
    want.Track = QStringLiteral("2");
    want.Year = want.Genre = QStringLiteral("-");
    want.Duration = 10;
    // The header holds no bit rate; this is the fixed rate of CD audio, 44100 samples of 16 bits
    // on two channels, cut to whole kbit/s.
    want.Bitrate = 1411;
    want.Path = path;
    want.Extension = QStringLiteral("cda");
    EXPECT_EQ(r.Fields, want);

    // A short file leaves the rest of the record zero; a track of 65535 stays unsigned.
    ASSERT_TRUE(kvltest::writeFile(path, cdaHeader(65535, 0).left(30)));
    // The cut at 30 bytes keeps the track number at offset 22 but drops the sector count at offset
    // 32. Read as a signed number, the track would show as -1.
    EXPECT_EQ(readFileForPlaylist(path, {}).Fields.Track, QStringLiteral("65535"));
    EXPECT_EQ(readFileForPlaylist(path, {}).Fields.Duration, 0);
    // Lengths divide towards zero.
    ASSERT_TRUE(kvltest::writeFile(path, cdaHeader(1, -150)));
    // -150 / 75 is -2, so the sector count is read as signed and a negative length is passed on,
    // not set to 0.
    EXPECT_EQ(readFileForPlaylist(path, {}).Fields.Duration, -2);
}

TEST(AddFileCdTracks, TrackOfNoDiscIsAFailure) {
    // The path runs through a device, not a folder, so no such file can exist on any machine. The
    // result must be a failure with a text to report, not an entry with zeros.
    const AddFileResult r =
        readFileForPlaylist(QStringLiteral("/dev/null/Track01.cda"), AddFileSettings{});
    EXPECT_EQ(r.Action, AddAction::Failed);
    EXPECT_FALSE(r.Error.isEmpty());
}

}  // namespace
