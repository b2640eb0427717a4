/*
 * Builds M3U and PLS files from a single table of lines, varying the encoding, the line ends and
 * the M3U header. These change only the bytes, not the paths meant, so the expected paths are
 * worked out once from the folder and its mount point and shared by every fixture. A row added to
 * the table reaches all the lists and the expectation together.
 */
#include "PlaylistPathFixtures.h"

#include <QDir>
#include <QStorageInfo>

#include "TestSupport.h"

namespace kvltest {

namespace {

// Each row sets exactly one of rel, rooted and kept; expectedPath() relies on it and takes rel
// when the other two are null.
struct Line {
    const char* written;  // as the list holds it (UTF-8 here)
    const char* rel;      // the path it gives below the list's folder, or nullptr
    const char* rooted;   // the path below the list's mount point, or nullptr
    const char* kept;     // the path it gives as it stands, or nullptr
};

// One line of every kind a list holds.
const Line kLines[] = {
    {"a.mp3", "a.mp3", nullptr, nullptr},
    {"sub\\b.mp3", "sub/b.mp3", nullptr, nullptr},
    {"sub/deeper/c.ogg", "sub/deeper/c.ogg", nullptr, nullptr},
    {"..\\up\\d.flac", "../up/d.flac", nullptr, nullptr},
    {"\\Music\\e.mp3", nullptr, "Music/e.mp3", nullptr},
    {"/abs/f.mp3", nullptr, nullptr, "/abs/f.mp3"},
    {"C:\\Music\\g.mp3", nullptr, nullptr, "C:\\Music\\g.mp3"},
    {"\\\\server\\share\\h.mp3", nullptr, nullptr, "\\\\server\\share\\h.mp3"},
    {"http://radio.example:8000/live", nullptr, nullptr, "http://radio.example:8000/live"},
    {"Caf\xc3\xa9 \xc3\x85.mp3", "Caf\xc3\xa9 \xc3\x85.mp3", nullptr, nullptr},
};

// The only line Windows-1252 can spell differently from UTF-8.
const QByteArray kLatinLine = "Caf\xe9 \xc5.mp3";

QString expectedPath(const Line& l, const QString& folder, const QString& root) {
    if (l.kept) return QString::fromUtf8(l.kept);
    // A root of "/" already ends in a slash and gives "/Music/e.mp3"; "/mnt/x" needs one added and
    // gives "/mnt/x/Music/e.mp3".
    if (l.rooted) return (root.endsWith('/') ? root : root + '/') + QString::fromUtf8(l.rooted);
    // The result is not normalised: "../up/d.flac" stays as folder + "/../up/d.flac".
    return folder + '/' + QString::fromUtf8(l.rel);
}

enum class Encoding { Utf8, Utf8Bom, Windows1252 };

QByteArray lineBytes(const Line& l, Encoding e) {
    const QByteArray utf8(l.written);
    // The other rows are plain ASCII and have the same bytes in both encodings. Another row with
    // accented letters would need its own Windows-1252 form here.
    return e == Encoding::Windows1252 && utf8.startsWith("Caf") ? kLatinLine : utf8;
}

QByteArray m3u(Encoding e, const char* eol, bool header) {
    // The byte order mark has to be the very first bytes of the file, ahead of any header.
    QByteArray out = e == Encoding::Utf8Bom ? QByteArray("\xef\xbb\xbf") : QByteArray();
    if (header) out += QByteArray("#EXTM3U") + eol;
    for (const Line& l : kLines) {
        if (header) out += QByteArray("#EXTINF:123,Artist - Title") + eol;
        out += lineBytes(l, e) + eol;
    }
    return out;
}

QByteArray pls(Encoding e, const char* eol) {
    QByteArray out = e == Encoding::Utf8Bom ? QByteArray("\xef\xbb\xbf") : QByteArray();
    out += QByteArray("[playlist]") + eol;
    int n = 0;
    for (const Line& l : kLines) {
        // Entries count from 1, so after the loop n is also the number of entries written at the
        // end.
        const QByteArray k = QByteArray::number(++n);
        out += "File" + k + '=' + lineBytes(l, e) + eol;
        out += "Title" + k + "=Title " + k + eol;
        out += "Length" + k + "=-1" + eol;
    }
    out += "NumberOfEntries=" + QByteArray::number(n) + eol + "Version=2" + eol;
    return out;
}

}  // namespace

std::vector<PlaylistPathFixture> writePlaylistPathFixtures(const QString& folder) {
    const QString dir = QDir(folder).absolutePath();
    const QString root = QStorageInfo(dir).rootPath();
    QStringList expected;
    for (const Line& l : kLines) expected << expectedPath(l, dir, root);

    const struct {
        const char* name;
        QByteArray bytes;
    } lists[] = {
        {"crlf.m3u", m3u(Encoding::Utf8, "\r\n", true)},
        {"lf-bom.m3u8", m3u(Encoding::Utf8Bom, "\n", true)},
        {"windows-1252.m3u", m3u(Encoding::Windows1252, "\r\n", true)},
        {"plain-lines.m3u", m3u(Encoding::Utf8, "\n", false)},
        {"crlf-bom.pls", pls(Encoding::Utf8Bom, "\r\n")},
        {"lf.pls", pls(Encoding::Utf8, "\n")},
        {"windows-1252.pls", pls(Encoding::Windows1252, "\r\n")},
    };
    std::vector<PlaylistPathFixture> fixtures;
    for (const auto& list : lists) {
        const QString path = dir + '/' + QString::fromLatin1(list.name);
        writeFile(path, list.bytes);
        // The kind is read from the file name, so a PLS list added above must end in ".pls".
        fixtures.push_back({path, path.endsWith(QLatin1String(".pls")), expected});
    }
    return fixtures;
}

}  // namespace kvltest
