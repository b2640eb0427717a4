// Round trips against python3-mutagen, a tag library nobody here wrote: tags we write read back in
// mutagen with the same values, tags mutagen writes (2.3 and 2.4, plain and with an unsynchronised
// JPEG cover) read in here with the same values, and every save keeps the audio behind the tag.
// FFmpeg, which drops a UTF-16 string without its byte-order mark, reads every frame we write.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"
#include "ID3v2Fixtures.h"

using namespace id3test;

namespace {

// Audio-like bytes with the sequences unsynchronisation cares about.
const QByteArray Audio = QByteArray("\xFF\xFB\x90\x64\xFF\xE0\xFF\x00", 8) +
                         QByteArray(5000, '\x11') + QByteArray("\xFF\xF3tail", 6);
// A JPEG's first bytes (FF D8 FF E0) and more FF sequences.
const QByteArray Jpeg = hex("ffd8ffe000104a46494600010100ff00ffe1ffffd9");

// Prints one JSON object and leaves out the keys of absent frames. The picture goes in as a SHA-1,
// since raw bytes have no place in JSON; the C++ side compares it with its own hash of the cover.
const char* const ReadScript = R"(
import sys, json, hashlib
import mutagen.id3 as m
t = m.ID3(sys.argv[1])
out = {"version": t.version[1]}
for k in ("TIT2", "TPE1", "TALB", "TYER", "TDRC", "TCON", "TRCK"):
    if k in t:
        out[k] = str(t[k].text[0])
c = t.getall("COMM")
if c:
    out["COMM"] = [c[0].lang, c[0].desc, c[0].text[0]]
a = t.getall("APIC")
if a:
    out["APIC"] = [a[0].mime, int(a[0].type), a[0].desc, hashlib.sha1(a[0].data).hexdigest()]
w = t.getall("WXXX")
if w:
    out["WXXX"] = [w[0].desc, w[0].url]
print(json.dumps(out))
)";

// Writes a tag with mutagen in front of the audio; with "unsync", the cover is then stored
// unsynchronised with mutagen's own encoder: the whole body in 2.3, the picture frame in 2.4.
const char* const WriteScript = R"(
import sys
import mutagen.id3 as m
from mutagen.id3._util import unsynch, BitPaddedInt
path, version, mode, jpeg = sys.argv[1], int(sys.argv[2]), sys.argv[3], bytes.fromhex(sys.argv[4])
t = m.ID3()
t.add(m.TIT2(encoding=3, text="Title \u00e9\u4e2d"))
t.add(m.TPE1(encoding=1, text="Artist"))
t.add(m.TALB(encoding=0, text="Album \u00e9"))
t.add(m.TDRC(encoding=3, text="2013"))
t.add(m.TCON(encoding=3, text="(17)Rock"))
t.add(m.TRCK(encoding=3, text="3/12"))
t.add(m.COMM(encoding=1, lang="eng", desc="", text="Comment \u00fc"))
t.add(m.APIC(encoding=1, mime="image/jpeg", type=3, desc="Front", data=jpeg))
t.add(m.WXXX(encoding=1, desc="Home", url="http://example.org/"))
t.save(path, v2_version=version, padding=lambda info: 64)
if mode == "unsync":
    data = open(path, "rb").read()
    size = BitPaddedInt(data[6:10])
    body, rest = data[10:10 + size], data[10 + size:]
    flags = data[5]
    if version == 3:
        body = unsynch.encode(body)
        flags |= 0x80
    else:
        out, pos = b"", 0
        while pos + 10 <= len(body) and body[pos:pos + 4] != b"\0\0\0\0":
            fid, fsize = body[pos:pos + 4], BitPaddedInt(body[pos + 4:pos + 8])
            fflags, fdata = body[pos + 8:pos + 10], body[pos + 10:pos + 10 + fsize]
            if fid == b"APIC":
                fdata = unsynch.encode(fdata)
                fflags = bytes([fflags[0], fflags[1] | 0x02])
            out += fid + BitPaddedInt.to_str(len(fdata), width=4) + fflags + fdata
            pos += 10 + fsize
        body = out + body[pos:]
    open(path, "wb").write(data[:5] + bytes([flags]) + BitPaddedInt.to_str(len(body), width=4) + body + rest)
    if m.ID3(path).getall("APIC")[0].data != jpeg or len(body) == size:
        sys.exit(3)
)";

// SetUp finds a Python that can import mutagen and writes both scripts into the temporary folder;
// the two helpers then run them there. googletest builds a new fixture for each test, so the tests
// share neither files nor folder.
class ID3v2Mutagen : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& candidate :
             {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            // A candidate counts when the import succeeds, not when the program merely exists: the
            // first Python found may lack the module while the other has it.
            if (kvltest::run(candidate, {"-c", "import mutagen"}) == 0) {
                python = candidate;
                break;
            }
        }
        // Returns from SetUp at once, and googletest then does not run the test body, so the
        // helpers are not called with an empty program name.
        if (python.isEmpty()) GTEST_SKIP() << "python3 with mutagen is not installed";
        kvltest::writeFile(dir.filePath("read.py"), ReadScript);
        kvltest::writeFile(dir.filePath("write.py"), WriteScript);
    }

    // Runs the read script on the file and parses what it prints. If the script fails, its output
    // goes into the message, and the object comes back empty, so the callers' checks of values
    // fail too.
    QJsonObject mutagenRead(const QString& file) {
        QByteArray out;
        EXPECT_EQ(kvltest::run(python, {dir.filePath("read.py"), file}, &out), 0)
            << out.constData();
        return QJsonDocument::fromJson(out).object();
    }

    QString mutagenWrite(int version, const QString& mode) {
        // Version and mode are part of the name, such as m3unsync.mp3, so the four combinations
        // can live in one folder.
        const QString file = dir.filePath(QStringLiteral("m%1%2.mp3").arg(version).arg(mode));
        // The audio has to be there first: the script saves its tag into the existing file, in
        // front of these bytes.
        kvltest::writeFile(file, Audio);
        QByteArray out;
        // The cover travels as hex digits on the command line. In "unsync" mode the script ends
        // with code 3 if mutagen does not read the same cover back or if the body did not grow, so
        // a file that does not exercise the scheme fails here.
        EXPECT_EQ(kvltest::run(python,
                               {dir.filePath("write.py"), file, QString::number(version), mode,
                                QString::fromLatin1(Jpeg.toHex())},
                               &out),
                  0)
            << out.constData();
        return file;
    }

    // Empty until SetUp has found a usable interpreter, which is how it knows to skip.
    QString python;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ID3v2Mutagen, ReadsWhatWeWrite) {
    const QString file = dir.filePath("ours.mp3");
    kvltest::writeFile(file, Audio);
    TID3v2Tag t;
    // The last character lies above U+FFFF and takes two UTF-16 units, so the title also checks
    // that a surrogate pair is written whole and in the right order.
    t.SetUnicodeText("TIT2", QStringLiteral("Title \u00e9\u4e2d\U0001F3B5"));
    t.SetUnicodeText("TPE1", "Artist");
    t.SetUnicodeText("TALB", "");
    t.SetUnicodeText("TYER", "2013");
    t.SetUnicodeText("TCON", "Rock");
    t.SetUnicodeText("TRCK", "3/12");
    // The line break is CR LF and has to arrive in mutagen as it is, not shortened to one
    // character.
    t.SetUnicodeComment("COMM", QStringLiteral("Line one\r\nLine \u00fc"),
                        TLanguageID{'e', 'n', 'g'}, "");
    t.SetUnicodeCoverPictureFromStream("APIC", "", Jpeg, "image/jpeg", 3);
    t.SetUnicodeURL("WXXX", "http://example.org/", "Home");
    ASSERT_EQ(t.SaveToFile(file), 0);
    // Comparing hashes keeps the message of a failure short; the bytes themselves run to more than
    // 5000.
    EXPECT_EQ(sha1(afterTag(kvltest::readFile(file))), sha1(Audio));

    const QJsonObject m = mutagenRead(file);
    // No version was set on the tag, so this also fixes that a new tag is saved as 2.3.
    EXPECT_EQ(m["version"].toInt(), 3);
    EXPECT_EQ(m["TIT2"].toString(), QStringLiteral("Title \u00e9\u4e2d\U0001F3B5"));
    EXPECT_EQ(m["TPE1"].toString(), "Artist");
    EXPECT_EQ(m["TALB"].toString(), "");
    EXPECT_EQ(m["TDRC"].toString(), "2013");  // mutagen shows 2.3 years as TDRC
    EXPECT_EQ(m["TCON"].toString(), "Rock");
    EXPECT_EQ(m["TRCK"].toString(), "3/12");
    EXPECT_EQ(m["COMM"].toArray(),
              (QJsonArray{"eng", "", QStringLiteral("Line one\r\nLine \u00fc")}));
    EXPECT_EQ(m["APIC"].toArray(),
              (QJsonArray{"image/jpeg", 3, "", QString::fromLatin1(sha1(Jpeg))}));
    // The setter takes the address first and the description second, the reverse of the order in
    // the frame and in this array.
    EXPECT_EQ(m["WXXX"].toArray(), (QJsonArray{"Home", "http://example.org/"}));
}

// Each combination goes through a whole life on one file: read, change in place, change that needs
// a rewrite, removal. One tag object is used throughout, so the second save also relies on the
// first having left it in step with the file.
TEST_F(ID3v2Mutagen, WeReadWhatMutagenWritesAndSaveKeepsTheAudio) {
    struct Case {
        int version;
        const char* mode;
    };
    for (const Case& c :
         {Case{3, "plain"}, Case{4, "plain"}, Case{3, "unsync"}, Case{4, "unsync"}}) {
        SCOPED_TRACE(QStringLiteral("2.%1 %2").arg(c.version).arg(c.mode).toStdString());
        const QString file = mutagenWrite(c.version, c.mode);
        const QByteArray written = kvltest::readFile(file);
        // Checks the starting point: if the script had harmed the audio, the later comparisons
        // would blame our own save for it.
        ASSERT_EQ(sha1(afterTag(written)), sha1(Audio));

        TID3v2Tag t;
        ASSERT_EQ(t.LoadFromFile(file), 0);
        EXPECT_EQ(t.MajorVersion, c.version);
        EXPECT_EQ(t.GetUnicodeText("TIT2"), QStringLiteral("Title \u00e9\u4e2d"));
        EXPECT_EQ(t.GetUnicodeText("TPE1"), "Artist");
        EXPECT_EQ(t.GetUnicodeText("TALB"), QStringLiteral("Album \u00e9"));
        EXPECT_EQ(t.GetUnicodeText("TDRC"), "2013");
        EXPECT_EQ(t.GetUnicodeText("TCON"), "(17)Rock");
        EXPECT_EQ(t.GetUnicodeText("TRCK"), "3/12");
        TLanguageID language{};
        QString description;
        EXPECT_EQ(t.GetUnicodeComment("COMM", language, description),
                  QStringLiteral("Comment \u00fc"));
        EXPECT_EQ(LanguageIDtoString(language), "eng");
        EXPECT_EQ(description, "");
        QByteArray picture, mime;
        // Starts at a value no picture has, so a getter that left it alone would be noticed.
        int type = -1;
        // This call passes the place of the frame found by FrameExists, where the fault tests pass
        // the ID; both ways in have to work.
        ASSERT_TRUE(t.GetUnicodeCoverPictureStream(t.FrameExists("APIC"), picture, mime,
                                                   description, type));
        // In the two "unsync" cases the cover is stored with extra zeros, which must be gone here
        // whether they were put into the whole body (2.3) or into the picture frame (2.4).
        EXPECT_EQ(picture, Jpeg);
        EXPECT_EQ(mime, "image/jpeg");
        EXPECT_EQ(type, 3);
        EXPECT_EQ(description, "Front");
        EXPECT_EQ(t.GetUnicodeURL("WXXX", description), "http://example.org/");
        EXPECT_EQ(description, "Home");

        // A change that fits the padding: in place, same size, same audio.
        t.SetUnicodeText("TIT2", "New");
        ASSERT_EQ(t.SaveToFile(file), 0);
        QByteArray saved = kvltest::readFile(file);
        // The saved tag must fill the old room exactly, with padding taking up the difference;
        // otherwise the audio would not start where it did.
        EXPECT_EQ(saved.size(), written.size());
        EXPECT_EQ(sha1(afterTag(saved)), sha1(Audio));
        // A second opinion: mutagen must find the new title and the frames nobody touched, so an
        // error that our reader and writer share cannot hide.
        QJsonObject m = mutagenRead(file);
        EXPECT_EQ(m["TIT2"].toString(), "New");
        EXPECT_EQ(m["APIC"].toArray()[3].toString(), QString::fromLatin1(sha1(Jpeg)));
        EXPECT_EQ(m["COMM"].toArray()[2].toString(), QStringLiteral("Comment \u00fc"));

        // A change past the padding: the file is rewritten, the audio follows unchanged.
        t.SetUnicodeComment("COMM", QString(400, 'c'), TLanguageID{'e', 'n', 'g'}, "");
        ASSERT_EQ(t.SaveToFile(file), 0);
        saved = kvltest::readFile(file);
        EXPECT_GT(saved.size(), written.size());
        // A rewrite leaves fresh padding of 4096 bytes, so that later small changes can again be
        // made in place.
        EXPECT_EQ(t.PaddingSize, 4096u);
        EXPECT_EQ(sha1(afterTag(saved)), sha1(Audio));
        m = mutagenRead(file);
        // The version of the file is kept; a 2.4 tag does not turn into a 2.3 one through being
        // saved.
        EXPECT_EQ(m["version"].toInt(), c.version);
        EXPECT_EQ(m["TIT2"].toString(), "New");
        EXPECT_EQ(m["TPE1"].toString(), "Artist");
        EXPECT_EQ(m["COMM"].toArray()[2].toString(), QString(400, 'c'));
        EXPECT_EQ(m["APIC"].toArray()[0].toString(), "image/jpeg");
        EXPECT_EQ(m["APIC"].toArray()[3].toString(), QString::fromLatin1(sha1(Jpeg)));

        // With the tag gone the file must be the very bytes it had before mutagen wrote to it,
        // with no padding left in front.
        ASSERT_EQ(ID3v2RemoveTag(file), 0);
        EXPECT_EQ(kvltest::readFile(file), Audio);
    }
}

// Every frame our setters write with encoding 1 reads in mutagen and in FFmpeg, and FFmpeg has
// nothing to warn about: each UTF-16 string, empty descriptions included, carries its mark.
TEST_F(ID3v2Mutagen, FramesOfEncodingOneReadInMutagenAndFfmpeg) {
    if (!kvltest::haveProgram("ffmpeg") || !kvltest::haveProgram("ffprobe"))
        GTEST_SKIP() << "ffmpeg is missing";
    const QString file = dir.filePath("encoding1.mp3");
    // Version 0 tells FFmpeg to write no ID3v2 tag, so whatever the two readers report later comes
    // from our own frames.
    ASSERT_TRUE(kvltest::makeTone(file, 0.5, 440, {"-id3v2_version", "0"}));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A real image, if a tiny one: FFmpeg shows an attached picture as a stream and would warn
        // about data it cannot decode, which would upset the check for silence below.
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    const TLanguageID eng{'e', 'n', 'g'};
    // One row holds the setter to call and what each reader must then report. The setters return
    // whether they succeeded, so a refused frame is caught before the file is written.
    struct Case {
        const char* what;
        std::function<bool(TID3v2Tag&)> set;
        const char* mutagenKey;  // the frame's key in mutagen
        QJsonObject inMutagen;
        const char* ffmpegKey;  // where FFmpeg shows it: format tags, or "picture:" stream tags
        QString inFfmpeg;
    };
    // The rows all write into one tag, so their order counts: the plain comment comes before the
    // one that adds a second COMM. The lambdas hold `eng` and `png` by reference, which is sound
    // because they run in this same function.
    const Case cases[] = {
        {"text",
         [](TID3v2Tag& t) { return t.SetUnicodeText("TIT2", QStringLiteral("T\u00eftle \u266a")); },
         "TIT2",
         {{"text", QStringLiteral("T\u00eftle \u266a")}},
         "title",
         QStringLiteral("T\u00eftle \u266a")},
        {"comment without description",
         [&](TID3v2Tag& t) {
             return t.SetUnicodeComment("COMM", QStringLiteral("C \u00fc"), eng, "");
         },
         "COMM::eng",
         {{"desc", ""}, {"text", QStringLiteral("C \u00fc")}},
         "comment",
         QStringLiteral("C \u00fc")},
        {"comment with description",
         [&](TID3v2Tag& t) {
             // AddFrame makes a second COMM and the setter fills that one. Setting by the ID, as
             // the row above does, would overwrite the first comment.
             return t.SetUnicodeComment(t.AddFrame("COMM"), "Second", eng, "Note");
         },
         "COMM:Note:eng",
         {{"desc", "Note"}, {"text", "Second"}},
         "Note",
         "Second"},
        {"lyrics",
         [](TID3v2Tag& t) {
             // Another language than in the comments: FFmpeg builds its key from description and
             // language, so a mix-up of the two fields would show in the name "lyrics-Verse-deu".
             return t.SetUnicodeLyrics("USLT", "Words", {'d', 'e', 'u'}, "Verse");
         },
         "USLT:Verse:deu",
         {{"desc", "Verse"}, {"text", "Words"}},
         "lyrics-Verse-deu",
         "Words"},
        {"user URL",
         [](TID3v2Tag& t) { return t.SetUnicodeURL("WXXX", "http://example.org/", "Home"); },
         "WXXX:Home",
         {{"desc", "Home"}, {"url", "http://example.org/"}},
         nullptr,
         {}},
        {"picture",
         [&](TID3v2Tag& t) {
             // The description is what FFmpeg shows as the title of the picture stream, so a
             // string without its mark would be missed there.
             return t.SetUnicodeCoverPictureFromStream("APIC", "Front", png, "image/png", 3);
         },
         "APIC:Front",
         {{"desc", "Front"}, {"mime", "image/png"}},
         "picture:title",
         "Front"},
    };
    TID3v2Tag t;
    // All frames go into the tag before the single save, so each has to be readable among the
    // others and not just alone in a file.
    for (const Case& c : cases) ASSERT_TRUE(c.set(t)) << c.what;
    ASSERT_EQ(t.SaveToFile(file), 0);

    QByteArray out;
    // With translate=False mutagen keeps the frames as stored and does not convert them to their
    // 2.4 form. HashKey joins the ID with description and language, which keeps the two COMM
    // frames apart. The text is a plain string in some frames and a list in others, hence the test
    // for str.
    ASSERT_EQ(kvltest::run(python,
                           {"-c",
                            "import sys, json, mutagen.id3 as m\n"
                            "out = {}\n"
                            "for f in m.ID3(sys.argv[1], translate=False).values():\n"
                            "    v = {a: str(getattr(f, a)) for a in ('desc', 'url', 'mime') "
                            "if hasattr(f, a)}\n"
                            "    if hasattr(f, 'text'):\n"
                            "        v['text'] = f.text if isinstance(f.text, str) else f.text[0]\n"
                            "    out[f.HashKey] = v\n"
                            "print(json.dumps(out))",
                            file},
                           &out),
              0)
        << out.constData();
    const QJsonObject mutagen = QJsonDocument::fromJson(out).object();

    out.clear();
    ASSERT_EQ(kvltest::run("ffprobe",
                           {"-v", "warning", "-show_entries", "format_tags:stream_tags", "-of",
                            "json", file},
                           &out),
              0);
    // Any warning would stand before the JSON and spoil it.
    QJsonParseError error{};
    const QJsonObject ffmpeg = QJsonDocument::fromJson(out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.constData();
    const QJsonObject formatTags = ffmpeg["format"].toObject()["tags"].toObject();
    // The picture stream is known by its title tag and not by its position, since the tone's audio
    // stream is listed as well.
    QJsonObject pictureTags;
    for (const QJsonValue& stream : ffmpeg["streams"].toArray())
        if (stream.toObject()["tags"].toObject().contains("title"))
            pictureTags = stream.toObject()["tags"].toObject();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject m = mutagen[c.mutagenKey].toObject();
        // Goes through the expected fields alone, so a row names what matters to it and further
        // attributes mutagen reports are ignored.
        for (auto it = c.inMutagen.begin(); it != c.inMutagen.end(); ++it)
            EXPECT_EQ(m[it.key()], it.value()) << it.key().toStdString();
        // The URL row has no FFmpeg key; it is checked through mutagen alone.
        if (!c.ffmpegKey) continue;
        // The prefix "picture:" is eight characters long, so mid(8) turns "picture:title" into
        // "title", looked up among the picture stream's tags. A key without the prefix is looked
        // up in the tags of the whole file.
        const QString key = QString::fromLatin1(c.ffmpegKey);
        if (key.startsWith("picture:"))
            EXPECT_EQ(pictureTags[key.mid(8)].toString(), c.inFfmpeg);
        else
            EXPECT_EQ(formatTags[key].toString(), c.inFfmpeg);
    }
}
