// Writes seed inputs for the fuzzers, <folder>/<fuzzer>/seedN, from the tests' fixtures and the
// platform's own writers.
#include <QDir>
#include <QFile>
#include <QImage>

#include "platform/imagelist/ImageListFile.h"
#include "platform/messaging/WindowMessages.h"
#include "tests/player/tags/ID3v2Fixtures.h"
#include "tests/player/tags/TagFixtures.h"

using namespace tagfixtures;

namespace {

// The position in the list becomes the number in the file name, so a list of three gives seed0 to
// seed2. Opening for writing empties an older file of that name; files with higher numbers from an
// earlier, longer list stay. mkpath also makes missing parent folders, so neither folder has to
// exist beforehand.
void write(const QString& folder, const QString& target, const QList<QByteArray>& seeds) {
    const QString dir = folder + QLatin1Char('/') + target;
    QDir().mkpath(dir);
    for (int i = 0; i < seeds.size(); ++i) {
        QFile f(dir + QStringLiteral("/seed%1").arg(i));
        if (f.open(QIODevice::WriteOnly)) f.write(seeds[i]);
    }
}

// MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz (417 bytes), the first one carrying a Xing
// header with a frame count when asked; an MPEG-2 layer II stream behind an ID3v2 tag.
QByteArray mpegFrames(int count, bool xing) {
    // A frame is 144 * 128000 / 44100 = 417.9 bytes, cut to 417: four of header and 413 of filler.
    // The length must fit the header, because a reader finds the next frame by it.
    QByteArray frame = QByteArray::fromHex("fffb9064") + QByteArray(413, '\x11');
    QByteArray first = frame;
    // The Xing block stands behind the 4 header bytes and 32 bytes of side information. Its name,
    // flags and count are 12 bytes and replace 12 of filler, so the frame stays 417 bytes long.
    // Flag 1 says that a frame count follows; the 1000 is far more than the frames really written.
    if (xing) first.replace(4 + 32, 12, "Xing" + be32(1) + be32(1000));
    QByteArray out = first;
    // Starts at 1 because the first frame is already in place.
    for (int i = 1; i < count; ++i) out += frame;
    return out;
}

QByteArray mpeg2LayerTwo() {
    // 64 kbit/s at 24 kHz: 1152 / 8 * 64000 / 24000 = 384 bytes a frame.
    const QByteArray frame = QByteArray::fromHex("fff48400") + QByteArray(380, '\x22');
    // The tag header is ten bytes, the last of them the body size of 16, so the first audio frame
    // starts at byte 26.
    return "ID3" + QByteArray::fromHex("03000000000010") + QByteArray(16, '\0') + frame + frame +
           frame;
}

// ID3v2 tags to save: sound ones of both versions, a size field past the end, a footer flag
// without a footer, and 2.4 frame sizes written as plain numbers.
QList<QByteArray> id3v2Tags() {
    using id3test::frame3, id3test::frame4, id3test::tag;
    // The leading zero byte is the text encoding, Latin-1.
    const QByteArray text = QByteArray(1, '\0') + "Some text";
    // The parts of an APIC body in order: encoding, MIME type with its end byte, picture type 3
    // (front cover), an empty description that is only its end byte, then the data. That makes 1 +
    // 9 + 1 + 1 + 1 + 200 = 213 bytes.
    const QByteArray picture = QByteArray(1, '\0') + "image/png" + QByteArray(1, '\0') + '\3' +
                               QByteArray(1, '\0') + QByteArray(200, 'p');
    // Built by hand because the size has to be a plain number. 2.4 sizes carry seven bits a byte,
    // and 213 is above 127, so the plain and the seven-bit form differ here; a shorter picture
    // would look the same in both.
    const QByteArray plainPicture = QByteArray("APIC") + id3test::be32(uint32_t(picture.size())) +
                                    QByteArray(2, '\0') + picture;
    // Keep a sound tag first: the scan_tags_fuzz seed takes element 0 and puts audio frames
    // directly behind it.
    return {tag(3, 0, frame3("TIT2", text) + frame3("TPE1", text) + QByteArray(32, '\0')),
            tag(4, 0, frame4("TIT2", text) + frame4("APIC", picture) + QByteArray(16, '\0')),
            tag(3, 0, frame3("TIT2", text) + QByteArray(20, '\0'), 100000),
            tag(4, 0x10, frame4("TALB", text) + QByteArray(8, '\0')),
            tag(4, 0, plainPicture + frame4("TPE1", text))};
}

// Drops the top byte of the four, so v must be below 2^24. FLAC block lengths and frame sizes are
// this wide.
QByteArray be24(quint32 v) {
    return be32(v).mid(1);
}

// A FLAC file's metadata: STREAMINFO (44.1 kHz, stereo, 16 bits, ten seconds) and a Vorbis
// comment block; the readers look no further.
QByteArray flacFile(const QList<QByteArray>& comments) {
    // From the top: 20 bits of sample rate, 3 of channels less one, 5 of bits per sample less one,
    // 36 of total samples. The shifts follow from the widths below each field: 36, 36 + 5 = 41, 41
    // + 3 = 44. The casts come before the shifts because an int cannot hold the result. 441000
    // samples / 44100 = 10 seconds.
    const quint64 packed =
        (quint64(44100) << 44) | (quint64(2 - 1) << 41) | (quint64(16 - 1) << 36) | quint64(441000);
    // STREAMINFO has a fixed length of 34 bytes: 4 for the smallest and largest block size (4096
    // each), 3 + 3 for the frame sizes, 8 packed, 16 of checksum.
    const QByteArray info = be32(0x10001000) + be24(0) + be24(0) + be32(quint32(packed >> 32)) +
                            be32(quint32(packed)) + QByteArray(16, '\0');
    const QByteArray comment = vorbisComment(comments);
    // Each block starts with a type byte and a 24-bit length. In 0x84 the high bit marks the last
    // block and the 4 is the Vorbis comment type, so the comment block has to come last.
    return "fLaC" + QByteArray(1, '\0') + be24(quint32(info.size())) + info + char(0x84) +
           be24(quint32(comment.size())) + comment;
}

}  // namespace

// Takes the output folder as its only argument and returns 2 for any other count. Each target name
// below becomes a subfolder.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Three endings of a file: an APE tag alone, an ID3v1 tag alone, and both. ID3v1 goes last
    // because it is defined as the final 128 bytes.
    write(folder, "ape_fuzz",
          {apeFile({}) +
               apeTag({{"Title", "Song"}, {"Artist", "Band"}, {"Genre", "Rock"}, {"Track", "3"}}),
           oldApeFile(3970, 0x8, 1, 22050, 1, 22050) + id3v1("T", "A", "B", "1999", 1, 2),
           apeFile({}) + apeTag({{"Title", "Old"}}, 1000) + id3v1("T", "A", "B", "1999", 1, 2)});
    write(folder, "mlp_fuzz", {mlpHeader(0x00, 8), mlpHeader(0x90, 0x7FFE)});
    // The number in each extended item is its value type and has to agree with the width behind
    // it: 0 UTF-16 text, 3 four bytes, 4 eight bytes, 5 two bytes.
    write(folder, "asf_fuzz",
          {asfFile({asfContent("Title", "Author"),
                    asfExtended({{"WM/AlbumTitle", 0, utf16z("Album")},
                                 {"WM/TrackNumber", 3, le32(12)},
                                 {"WM/Year", 4, le64(2001)},
                                 {"WM/Genre", 5, le16(1)}}),
                    asfProperties(2'345'678'901ULL, 3000)})});
    // The second seed has no Ogg pages, since the fuzzer also hands its whole input to the comment
    // parser. "Album=A=B" has a second equals sign inside its value.
    write(folder, "ogg_fuzz",
          {oggVorbis(44100, {"TITLE=Song", "artist=Band", "Album=A=B"}, 44100 * 3),
           vorbisComment({"TITLE=x", "DATE=2000"})});
    write(folder, "mpeg_header_fuzz",
          {mpegFrames(4, false), mpegFrames(3, true), mpeg2LayerTwo(),
           mpegFrames(3, false) + id3v1("T", "A", "B", "1999", 1, 2)});
    write(folder, "id3v2_save_fuzz", id3v2Tags());
    write(folder, "id3v2_fuzz", id3v2Tags());
    write(folder, "scan_tags_fuzz",
          {id3v2Tags()[0] + mpegFrames(2, false) + id3v1("Title", "Artist", "Album", "1999", 7, 17),
           mpegFrames(2, false) + id3v1("T", "A", "B", "2001", 0, 200)});
    write(folder, "flac_fuzz",
          {flacFile({"TITLE=Song", "artist=Band", "Album=A=B", "DATE=2001", "GENRE=Rock",
                     "TRACKNUMBER=3", "COMMENT=c"}),
           flacFile({})});

    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 128));
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QByteArray stream = kvl::writeImageListStream({red, clear, red});
    // The last seed lacks the stream's first 28 bytes, so the reader starts in the middle of the
    // data. The second is a list with no images.
    write(folder, "imagelist_fuzz",
          {kvl::writeImageListResource({red, clear, red}), kvl::writeImageListResource({}), stream,
           stream.mid(28)});
    write(folder, "message_fuzz",
          {QByteArray(2, 0) +
               kvl::encodeRequest({kvl::WM_COPYDATA, 0, 0, 1, "\"/music/My Album\" /F"}),
           QByteArray("\x10\x01") + kvl::encodeRequest({kvl::WM_USER, -1, 7, 0, {}})});
    // The second seed starts with a byte order mark, ends its lines with LF alone and repeats its
    // section and key in the other letter case.
    write(folder, "ini_fuzz",
          {"[Options]\r\nVolume=37\r\nColour=$FF000000\r\n\r\n[Columns]\r\nTitle=\" a \"\r\n",
           "\xEF\xBB\xBF[a]\nk=1\n;c=2\n[A]\nK=0x10\n"});
    // The UTF-16 seeds give their length of 6 because a plain literal would end at its first zero
    // byte. The last seed is not valid UTF-8, which leads the decoder to its single-byte fallback.
    write(folder, "text_fuzz",
          {"line\r\nnext\rlast\n", "\xEF\xBB\xBFutf-8 \xC3\xA9", QByteArray("\xFF\xFEh\0i\0", 6),
           QByteArray("\xFE\xFF\0h\0i", 6), "caf\xE9 \x80"});
    // Twelve lines per entry; the second seed ends inside its last entry, after its Path line.
    const QByteArray kvlEntry =
        "Song\r\n1\r\nBand\r\nAlbum\r\n3\r\n2001\r\n03:25\r\nRock\r\n"
        "320\r\nsong.mp3\r\n/music/song.mp3\r\nmp3\r\n";
    write(folder, "kvl_fuzz",
          {"\xEF\xBB\xBF" + kvlEntry + kvlEntry, kvlEntry + "T\n1\nA\nB\n1\n-\n-\n-\n-\nf\nC:\\f\n",
           QByteArray("\xFF\xFEs\0o\0\r\0\n\0", 10)});
    write(folder, "m3u_fuzz",
          {"#EXTM3U\r\n#EXTINF:205,Band - Song\r\nsong.mp3\r\n\\music\\b.flac\r\n"
           "http://example.org/s\r\nC:\\a.mp3\r\n",
           "  a.mp3 \n/abs/b.ogg\n\n"});
    write(folder, "pls_fuzz",
          {"[playlist]\r\nFile1=song.mp3\r\nTitle1=Song\r\nLength1=205\r\nfile2=\\x\\y.ogg\r\n"
           "NumberOfEntries=2\r\nVersion=2\r\n"});
    // The second seed has dots for commas, no spaces round one arrow, single-digit times, and
    // "1984" as a text line that looks like a cue number.
    write(folder, "subrip_fuzz",
          {"1\r\n00:01:02,500 --> 00:01:05,000\r\nHello\r\nWorld\r\n\r\n2\r\n00:01:06,000 --> "
           "00:01:07,000\r\nAgain\r\n",
           "\xEF\xBB\xBF\n\n00:00:01.000-->00:00:02.000\ncaf\xC3\xA9\n\n\n7\n1:2:3 --> "
           "1:2:4\n1984\n"});
    // The second seed has its name on a line of its own, braces inside a quoted string and a
    // quoted image path with a space.
    write(folder, "skin_fuzz",
          {"/* KelvoMediaPlayer skin: Night */\n/* a note */\nQWidget { color: #fff; "
           "background: url(images/bg.png); }\nQPushButton:hover, QMenu::item { border: 1px solid "
           "red; padding: 2px }\n",
           "/* KelvoMediaPlayer skin:\r\n Blue\r\n */\r\nQLabel { font-family: \"a{b}\"; image: "
           "url( 'c d.png' ); }"});
    // The UTF-16 literal is split before "0" because "\0" followed by that digit would be read as
    // one octal escape. Its length is 2 + 14 + 6 = 22 bytes.
    write(folder, "language_fuzz",
          {"; a language file\r\n[FILE]\r\nAUTHOR=Someone\r\n\r\n[MENU]\r\nPlay4=Play\r\n"
           "Screenshot1=\"Snapshot \"\r\n[MSG]\r\n0=Message one\r\n19=\r\n[COMBOBOXES]\r\n"
           "1CBmcF3=First\r\nCB1F120=Item\r\n",
           QByteArray("\xFF\xFE[\0m\0s\0g\0]\0\r\0\n\0"
                      "0\0=\0x\0",
                      22)});
    // A separate byte array, because a zero at the end of a literal is lost when the literal is
    // appended.
    const QByteArray zero(1, '\0');
    // The first byte: 1 chunked, 2 a length, bits 2-3 the metadata interval, the rest the piece
    // size; then the body, the header lines, a metadata block and Ogg comments.
    write(folder, "icy_fuzz",
          {"\x01"
           "5\r\nhello\r\n0\r\n\r\n" +
               zero + "icy-name: Station\nicy-genre: Rock\nICY-URL: http://example.org\n" + zero +
               "StreamTitle='Band - Song; live';StreamUrl='';" + zero + "ARTIST=Band" + zero +
               "TITLE=Song",
           "\x10"
           "abcd\x01"
           "StreamTitle='x';efgh" +
               zero + "icy-br:128\n" + zero + "StreamTitle='cut short"});
    write(folder, "stream_playlist_fuzz",
          {"[playlist]\r\nNumberOfEntries=2\r\nFile1=http://example.org:8000/a\r\nTitle1=A\r\n"
           "File2=https://example.org/b\r\nVersion=2\r\n",
           "#EXTM3U\n#EXTINF:-1,Station\nhttp://example.org/stream.mp3\nfile:///etc/x\n"});
    write(folder, "cover_page_fuzz",
          {"<a href=\"/imgres?imgurl=http://example.org/a.jpg&amp;imgrefurl=x\">\n"
           "<a href=\"/imgres?imgurl=http://example.org/b.PNG&amp;w=1\">\n"
           "<a href=\"/imgres?imgurl=http://example.org/C.JPG&amp;w=2\">\nimgurl=http://x"});
    // The first sheet is one file with two tracks, the second of which has a gap (INDEX 00) before
    // its start. Times are minutes, seconds and frames of 1/75 second, so 03:12:40 is 192.53
    // seconds. The second sheet has a file for each track.
    write(folder, "cue_fuzz",
          {"REM GENRE Rock\r\nREM DATE 2001\r\nPERFORMER \"Band\"\r\nTITLE \"Album\"\r\n"
           "FILE \"disc.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
           "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n"
           "    PERFORMER \"Guest\"\r\n    INDEX 00 03:10:00\r\n    INDEX 01 03:12:40\r\n",
           "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"b.wav\" WAVE\n"
           "TRACK 02 AUDIO\nINDEX 01 00:00:00\n"});
    return 0;
}
