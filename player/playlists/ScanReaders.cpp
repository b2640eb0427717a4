#include "player/playlists/ScanReaders.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QStringView>
#include <cmath>

#include "platform/audio/AudioEngine.h"
#include "player/playlists/MpegAudioInfo.h"
#include "player/tags/Asffilestags.h"
#include "player/tags/Fileinfo.h"
#include "player/tags/ID3v2Library.h"

namespace kvl {

namespace {

namespace audio = kvl::audio;

enum Reader {
    MpegRow,       // mp3, mp2, mp1: frame headers and ID3 tags
    WmaRow,        // ASFfile, bit rate from the file size
    TagReaderRow,  // ogg, oga, ape, flac, fla, wv, dff, dsf, mlp: as adding a single file
    WavRow,        // engine stream, untagged
    StreamRow,     // engine stream, tagged, halves-up bit rate
    Mp4StreamRow,  // engine stream, tagged, whole-second bit rate
};

struct Row {
    const char* extension;
    Reader reader;
};

// Compared whole, first match decides.
constexpr Row kRows[] = {
    {"mp3", MpegRow},      {"mp2", MpegRow},      {"mp1", MpegRow},      {"wma", WmaRow},
    {"ogg", TagReaderRow}, {"oga", TagReaderRow}, {"ape", TagReaderRow}, {"flac", TagReaderRow},
    {"fla", TagReaderRow}, {"wv", TagReaderRow},  {"wav", WavRow},       {"wave", WavRow},
    {"aac", StreamRow},    {"m4a", Mp4StreamRow}, {"m4b", Mp4StreamRow}, {"mp4", Mp4StreamRow},
    {"mpc", StreamRow},    {"mp+", StreamRow},    {"mpp", StreamRow},    {"spx", StreamRow},
    {"tta", StreamRow},    {"dff", TagReaderRow}, {"dsf", TagReaderRow}, {"mlp", TagReaderRow},
};

const Row* rowOf(const QString& extension) {
    for (const Row& row : kRows) {
        if (extension == QLatin1String(row.extension)) return &row;
    }
    return nullptr;
}

// title = the file name, the other five texts "-".
void nameOnly(const ScanFile& file, ScanTrack* track) {
    const QString dash = QStringLiteral("-");
    track->Title = file.name;
    track->Artist = track->Album = track->Track = track->Year = track->Genre = dash;
}

// The ID3v1 tag at the end of the file: 30-byte texts, the year in 4, track and genre bytes.
struct Id3v1 {
    QString title, artist, album, year, track;
    int genre = 255;
};

std::optional<Id3v1> readId3v1(QIODevice& file, qint64 size) {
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
    if (tag[125] == '\0' && tag[126] != '\0') v.track = QString::number(quint8(tag[126]));
    v.genre = quint8(tag[127]);
    return v;
}

QString genreOfNumber(int number) {
    return number >= 0 && number < GenreCount ? genreName(number) : QString();
}

// A genre text of the form "(17)", "(17)Rock" or "17" names the ID3v1 genre of that number.
QString genreText(const QString& text) {
    QStringView v(text);
    if (v.startsWith(QLatin1Char('('))) {
        const qsizetype close = v.indexOf(QLatin1Char(')'));
        if (close > 1) {
            const QStringView rest = v.mid(close + 1);
            if (!rest.isEmpty()) return rest.toString();
            v = v.mid(1, close - 1);
        }
    }
    bool number = false;
    const int n = v.toInt(&number);
    const QString name = number ? genreOfNumber(n) : QString();
    return name.isEmpty() ? text : name;
}

void readMpegTags(QIODevice& file, qint64 size, ScanTrack* track) {
    TID3v2Tag tag;
    file.seek(0);
    if (tag.LoadFromStream(file) == ID3V2LIBRARY_SUCCESS) {
        track->Title = tag.GetUnicodeText("TIT2");
        track->Artist = tag.GetUnicodeText("TPE1");
        track->Album = tag.GetUnicodeText("TALB");
        track->Track = tag.GetUnicodeText("TRCK");
        track->Year = tag.GetUnicodeText("TYER");
        if (track->Year.isEmpty()) track->Year = tag.GetUnicodeText("TDRC").left(4);
        track->Genre = genreText(tag.GetUnicodeText("TCON"));
    }
    QString* fields[] = {&track->Title, &track->Artist, &track->Album,
                         &track->Track, &track->Year,   &track->Genre};
    if (std::none_of(std::begin(fields), std::end(fields), [](QString* f) { return f->isEmpty(); }))
        return;
    if (const auto v1 = readId3v1(file, size)) {
        const QString values[] = {v1->title, v1->artist, v1->album,
                                  v1->track, v1->year,   genreOfNumber(v1->genre)};
        for (int i = 0; i < 6; ++i) {
            if (fields[i]->isEmpty()) *fields[i] = values[i];
        }
    }
}

// The engine's "key=value" tag lines, keys without case.
void readEngineTags(audio::Handle stream, ScanTrack* track) {
    for (const QString& line : audio::ChannelGetTags(stream)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).toLower();
        QString* field = key == QLatin1String("title")    ? &track->Title
                         : key == QLatin1String("artist") ? &track->Artist
                         : key == QLatin1String("album")  ? &track->Album
                         : key == QLatin1String("track")  ? &track->Track
                         : key == QLatin1String("date")   ? &track->Year
                         : key == QLatin1String("genre")  ? &track->Genre
                                                          : nullptr;
        if (field && field->isEmpty()) *field = line.mid(eq + 1);
    }
}

}  // namespace

int bitrateEvenFromSize(quint64 size, qint64 seconds) {
    if (seconds <= 0) return 0;
    const quint64 quotient = size / (125u * static_cast<quint64>(seconds));
    return static_cast<int>(quotient & ~quint64(1));
}

ScanReaders::ScanReaders(kvl::MediaInfo* mediaInfo) : mediaInfo_(mediaInfo) {}

ScanReaders::~ScanReaders() {
    if (engineOpened_) audio::Free();
}

bool ScanReaders::openEngine() {
    // Opened on the "No sound" device once for the scan, unless playback has a device open.
    if (!engineTried_) {
        engineTried_ = true;
        engineOpened_ = audio::Init(0, 44100, 0);
    }
    return engineOpened_ || audio::GetDevice() != -1 ||
           audio::ErrorGetCode() == audio::ERROR_ALREADY;
}

ScanReaders::Outcome ScanReaders::readByExtension(const ScanFile& file, ScanTrack* track) {
    const Row* row = rowOf(file.extension);
    if (!row) return Outcome::NoRow;
    *track = ScanTrack{};
    bool added = true;
    switch (row->reader) {
        case MpegRow:
            added = readMpeg(file, track);
            break;
        case WmaRow:
            readWma(file, track);
            break;
        case TagReaderRow:
            *track = readFileForPlaylist(file.path, AddFileSettings{}).Fields;
            if (track->Bitrate != 0) LastBitrate = track->Bitrate;
            break;
        case WavRow:
            added = readEngineStream(file, track, false, false);
            break;
        case StreamRow:
            added = readEngineStream(file, track, false, true);
            break;
        case Mp4StreamRow:
            added = readEngineStream(file, track, true, true);
            break;
    }
    if (!added) return Outcome::NotAdded;
    track->FileName = file.name;
    track->Path = file.path;
    track->Extension = file.extension;
    return Outcome::Added;
}

bool ScanReaders::readMpeg(const ScanFile& file, ScanTrack* track) {
    // The frames and both tags are taken from one reading of the file's start and of its end,
    // straight from the file.
    const int fd = ::open(QFile::encodeName(file.path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    FileHead head(
        [fd](char* data, qint64 offset, qint64 count) {
            return qint64(::pread(fd, data, size_t(count), off_t(offset)));
        },
        file.size);
    head.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const auto info = readMpegAudioInfo(head, file.size);
    // Frames this reader does not find may still be a stream the engine opens.
    if (!info) return readEngineStream(file, track, false, true);
    const auto seconds = static_cast<float>(info->seconds);
    track->Duration = static_cast<qint64>(seconds);
    track->Bitrate = LastBitrate = roundedKbps(static_cast<quint32>(file.size), seconds);
    readMpegTags(head, file.size, track);
    return true;
}

bool ScanReaders::readEngineStream(const ScanFile& file, ScanTrack* track, bool wholeSecondsRule,
                                   bool tagged) {
    if (!openEngine()) return false;
    const audio::Handle stream =
        audio::StreamCreateFile(file.path, 0, 0, audio::STREAM_DECODE | audio::UNICODE_PATH);
    if (!stream) return false;
    const qint64 bytes = audio::ChannelGetLength(stream, audio::POS_BYTE);
    const double length = bytes >= 0 ? audio::ChannelBytes2Seconds(stream, bytes) : 0.0;
    const auto seconds = static_cast<float>(length > 0 ? length : 0.0);
    // The stream's file length, as a 32-bit figure.
    const auto fileBytes = static_cast<quint32>(file.size);
    track->Duration = static_cast<qint64>(seconds);
    track->Bitrate = LastBitrate =
        wholeSecondsRule
            ? static_cast<int>(wholeKbps(fileBytes, static_cast<qint32>(track->Duration)))
            : roundedKbps(fileBytes, seconds);
    if (tagged) {
        readEngineTags(stream, track);
    } else {
        nameOnly(file, track);
    }
    audio::StreamFree(stream);
    return true;
}

void ScanReaders::readWma(const ScanFile& file, ScanTrack* track) {
    ASFfile asf;
    asf.ReadTags(file.path);
    track->Title = asf.Tags.Title;
    track->Artist = asf.Tags.Author;
    track->Album = asf.Tags.AlbumTitle;
    track->Track = asf.Tags.TrackNumber;
    track->Year = asf.Tags.Year;
    track->Genre = asf.Tags.Genre;
    track->Duration = asf.Duration;
    track->Bitrate = LastBitrate = bitrateEvenFromSize(quint64(file.size), asf.Duration);
}

ScanTrack ScanReaders::readWithMediaInfo(const ScanFile& file, MediaKind kind) {
    ScanTrack track = kvl::readWithMediaInfo(file.path, kind == MediaKind::Video, mediaInfo_);
    track.FileName = file.name;
    track.Extension = file.extension;
    LastBitrate = track.Bitrate;
    return track;
}

}  // namespace kvl
