/*
 * Reads the texts of an MPEG file's entry from its two kinds of tag. The ID3v2 tag is read first,
 * and the ID3v1 block at the end of the file is opened only if one of the six texts is still
 * empty, filling just those. Genres given as numbers are turned into names on both routes.
 */
#include "player/playlists/ScanTags.h"

#include <QStringView>
#include <algorithm>
#include <iterator>

#include "player/tags/Fileinfo.h"
#include "player/tags/ID3v2Library.h"

namespace kvl {

namespace {

// A number outside the genre table gives an empty text, which callers treat as no genre.
QString genreOfNumber(int number) {
    return number >= 0 && number < GenreCount ? genreName(number) : QString();
}

// A genre text of the form "(17)", "(17)Rock" or "17" names the ID3v1 genre of that number.
QString genreText(const QString& text) {
    QStringView v(text);
    if (v.startsWith(QLatin1Char('('))) {
        const qsizetype close = v.indexOf(QLatin1Char(')'));
        if (close > 1) {
            // Text after the bracket wins over the number: "(17)Rock" gives "Rock". With "(17)"
            // alone the number between the brackets goes on to the lookup, while "()" is left as
            // it is.
            const QStringView rest = v.mid(close + 1);
            if (!rest.isEmpty()) return rest.toString();
            v = v.mid(1, close - 1);
        }
    }
    bool number = false;
    const int n = v.toInt(&number);
    const QString name = number ? genreOfNumber(n) : QString();
    // The whole original text is kept when it is no number or a number without a name, so "(RX)"
    // stays "(RX)".
    return name.isEmpty() ? text : name;
}

}  // namespace

std::optional<Id3v1> readId3v1(QIODevice& file, qint64 size) {
    // A file shorter than the 128-byte block cannot hold the tag, and the check also keeps the
    // seek from going negative.
    if (size < 128 || !file.seek(size - 128)) return std::nullopt;
    const QByteArray tag = file.read(128);
    if (tag.size() != 128 || !tag.startsWith("TAG")) return std::nullopt;
    auto text = [&](int at, int width) {
        QByteArray bytes = tag.mid(at, width);
        const qsizetype zero = bytes.indexOf('\0');
        if (zero >= 0) bytes.truncate(zero);
        return QString::fromLatin1(bytes).trimmed();
    };
    Id3v1 v;
    v.title = text(3, 30);
    v.artist = text(33, 30);
    v.album = text(63, 30);
    v.year = text(93, 4);
    // ID3v1.1 takes the last two bytes of the comment field: a zero at 125 marks the byte at 126
    // as a track number. Bytes 0 and 7 give "7"; a nonzero byte at 125 is comment text and leaves
    // the track empty.
    if (tag[125] == '\0' && tag[126] != '\0') v.track = QString::number(quint8(tag[126]));
    v.genre = quint8(tag[127]);
    return v;
}

void readMpegTags(QIODevice& file, qint64 size, TrackFields* track) {
    TID3v2Tag tag;
    // Measuring the frames has moved the position, and the ID3v2 tag is loaded from the start of
    // the file.
    file.seek(0);
    if (tag.LoadFromStream(file) == ID3V2LIBRARY_SUCCESS) {
        track->Title = tag.GetUnicodeText("TIT2");
        track->Artist = tag.GetUnicodeText("TPE1");
        track->Album = tag.GetUnicodeText("TALB");
        track->Track = tag.GetUnicodeText("TRCK");
        track->Year = tag.GetUnicodeText("TYER");
        // ID3v2.4 replaced TYER with TDRC, a timestamp of which only the year is kept:
        // "2004-05-12" becomes "2004".
        if (track->Year.isEmpty()) track->Year = tag.GetUnicodeText("TDRC").left(4);
        track->Genre = genreText(tag.GetUnicodeText("TCON"));
    }
    QString* fields[] = {&track->Title, &track->Artist, &track->Album,
                         &track->Track, &track->Year,   &track->Genre};
    if (std::none_of(std::begin(fields), std::end(fields), [](QString* f) { return f->isEmpty(); }))
        return;
    if (const auto v1 = readId3v1(file, size)) {
        // Must stay in the same order as `fields`, because the loop pairs the two by index.
        const QString values[] = {v1->title, v1->artist, v1->album,
                                  v1->track, v1->year,   genreOfNumber(v1->genre)};
        for (int i = 0; i < 6; ++i) {
            if (fields[i]->isEmpty()) *fields[i] = values[i];
        }
    }
}

}  // namespace kvl
