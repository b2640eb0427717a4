// Writes seed inputs for the fuzzers, <folder>/<fuzzer>/seedN, from the tests' fixtures and the
// platform's own writers.
#include <QDir>
#include <QFile>
#include <QImage>

#include "platform/imagelist/ImageListFile.h"
#include "platform/messaging/WindowMessages.h"
#include "tests/player/tags/TagFixtures.h"

using namespace tagfixtures;

namespace {

void write(const QString& folder, const QString& target, const QList<QByteArray>& seeds) {
    const QString dir = folder + QLatin1Char('/') + target;
    QDir().mkpath(dir);
    for (int i = 0; i < seeds.size(); ++i) {
        QFile f(dir + QStringLiteral("/seed%1").arg(i));
        if (f.open(QIODevice::WriteOnly)) f.write(seeds[i]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    write(folder, "ape_fuzz",
          {apeFile({}) +
               apeTag({{"Title", "Song"}, {"Artist", "Band"}, {"Genre", "Rock"}, {"Track", "3"}}),
           oldApeFile(3970, 0x8, 1, 22050, 1, 22050) + id3v1("T", "A", "B", "1999", 1, 2),
           apeFile({}) + apeTag({{"Title", "Old"}}, 1000) + id3v1("T", "A", "B", "1999", 1, 2)});
    write(folder, "mlp_fuzz", {mlpHeader(0x00, 8), mlpHeader(0x90, 0x7FFE)});
    write(folder, "asf_fuzz",
          {asfFile({asfContent("Title", "Author"),
                    asfExtended({{"WM/AlbumTitle", 0, utf16z("Album")},
                                 {"WM/TrackNumber", 3, le32(12)},
                                 {"WM/Year", 4, le64(2001)},
                                 {"WM/Genre", 5, le16(1)}}),
                    asfProperties(2'345'678'901ULL, 3000)})});
    write(folder, "ogg_fuzz",
          {oggVorbis(44100, {"TITLE=Song", "artist=Band", "Album=A=B"}, 44100 * 3),
           vorbisComment({"TITLE=x", "DATE=2000"})});

    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 128));
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QByteArray stream = kvl::writeImageListStream({red, clear, red});
    write(folder, "imagelist_fuzz",
          {kvl::writeImageListResource({red, clear, red}), kvl::writeImageListResource({}), stream,
           stream.mid(28)});
    write(folder, "message_fuzz",
          {QByteArray(2, 0) +
               kvl::encodeRequest({kvl::WM_COPYDATA, 0, 0, 1, "\"/music/My Album\" /F"}),
           QByteArray("\x10\x01") + kvl::encodeRequest({kvl::WM_USER, -1, 7, 0, {}})});
    write(folder, "ini_fuzz",
          {"[Options]\r\nVolume=37\r\nColour=$FF000000\r\n\r\n[Columns]\r\nTitle=\" a \"\r\n",
           "\xEF\xBB\xBF[a]\nk=1\n;c=2\n[A]\nK=0x10\n"});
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
    write(folder, "cue_fuzz",
          {"REM GENRE Rock\r\nREM DATE 2001\r\nPERFORMER \"Band\"\r\nTITLE \"Album\"\r\n"
           "FILE \"disc.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n"
           "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n"
           "    PERFORMER \"Guest\"\r\n    INDEX 00 03:10:00\r\n    INDEX 01 03:12:40\r\n",
           "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"b.wav\" WAVE\n"
           "TRACK 02 AUDIO\nINDEX 01 00:00:00\n"});
    return 0;
}
