#include "player/playlists/ScanReaders.h"

#include <MediaInfo/MediaInfo.h>

#include <QFile>
#include <QStringView>
#include <cmath>

#include "platform/audio/AudioEngine.h"
#include "player/playlists/MpegAudioInfo.h"
#include "player/tags/ID3v2Library.h"

// The tag classes of the tags subsystem. Until they are part of the build, their rows add an
// entry the way a reader that cannot read its file does: empty texts, no duration, no bit rate.
#if __has_include("player/tags/Flac.h")
#define KVL_SCAN_TAG_CLASSES 1
#include "player/tags/Ape.h"
#include "player/tags/Asffilestags.h"
#include "player/tags/Fileinfo.h"
#include "player/tags/Flac.h"
#include "player/tags/Mlp.h"
#include "player/tags/Ogg.h"
#include "player/tags/Wavpack.h"
#else
#define KVL_SCAN_TAG_CLASSES 0
#endif

namespace kvl {

namespace {

namespace audio = kvl::audio;

enum Reader {
    MpegRow,       // mp3, mp2, mp1: frame headers and ID3 tags
    WmaRow,        // ASFfile
    OggRow,        // Ogg
    ApeRow,        // Ape
    FlacRow,       // Flac
    WavpackRow,    // Wavpack
    WavRow,        // engine stream, untagged
    StreamRow,     // engine stream, tagged, halves-up bit rate
    Mp4StreamRow,  // engine stream, tagged, whole-second bit rate
    DsdRow,        // dff, dsf: nothing read
    MlpRow,        // GetMlpBitrate
};

struct Row {
    const char* extension;
    Reader reader;
};

// Compared whole, first match decides.
constexpr Row kRows[] = {
    {"mp3", MpegRow},   {"mp2", MpegRow},      {"mp1", MpegRow},      {"wma", WmaRow},
    {"ogg", OggRow},    {"oga", OggRow},       {"ape", ApeRow},       {"flac", FlacRow},
    {"fla", FlacRow},   {"wv", WavpackRow},    {"wav", WavRow},       {"wave", WavRow},
    {"aac", StreamRow}, {"m4a", Mp4StreamRow}, {"m4b", Mp4StreamRow}, {"mp4", Mp4StreamRow},
    {"mpc", StreamRow}, {"mp+", StreamRow},    {"mpp", StreamRow},    {"spx", StreamRow},
    {"tta", StreamRow}, {"dff", DsdRow},       {"dsf", DsdRow},       {"mlp", MlpRow},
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
    track->title = file.name;
    track->artist = track->album = track->track = track->year = track->genre = dash;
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

// A genre text of the form "(17)", "(17)Rock" or "17" names the ID3v1 genre of that number.
QString genreText(const QString& text) {
#if KVL_SCAN_TAG_CLASSES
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
    if (number && n >= 0 && n < GenreCount) return genreName(n);
#endif
    return text;
}

QString id1Genre(int genre) {
#if KVL_SCAN_TAG_CLASSES
    if (genre >= 0 && genre < GenreCount) return genreName(genre);
#else
    Q_UNUSED(genre);
#endif
    return QString();
}

void readMpegTags(QIODevice& file, qint64 size, ScanTrack* track) {
    TID3v2Tag tag;
    file.seek(0);
    if (tag.LoadFromStream(file) == ID3V2LIBRARY_SUCCESS) {
        track->title = tag.GetUnicodeText("TIT2");
        track->artist = tag.GetUnicodeText("TPE1");
        track->album = tag.GetUnicodeText("TALB");
        track->track = tag.GetUnicodeText("TRCK");
        track->year = tag.GetUnicodeText("TYER");
        if (track->year.isEmpty()) track->year = tag.GetUnicodeText("TDRC").left(4);
        track->genre = genreText(tag.GetUnicodeText("TCON"));
    }
    const bool complete = !track->title.isEmpty() && !track->artist.isEmpty() &&
                          !track->album.isEmpty() && !track->track.isEmpty() &&
                          !track->year.isEmpty() && !track->genre.isEmpty();
    if (complete) return;
    if (const auto v1 = readId3v1(file, size)) {
        auto fill = [](QString& field, const QString& value) {
            if (field.isEmpty()) field = value;
        };
        fill(track->title, v1->title);
        fill(track->artist, v1->artist);
        fill(track->album, v1->album);
        fill(track->track, v1->track);
        fill(track->year, v1->year);
        fill(track->genre, id1Genre(v1->genre));
    }
}

// The engine's "key=value" tag lines, keys without case.
void readEngineTags(audio::Handle stream, ScanTrack* track) {
    for (const QString& line : audio::ChannelGetTags(stream)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).toLower();
        const QString value = line.mid(eq + 1);
        QString* field = key == QLatin1String("title")    ? &track->title
                         : key == QLatin1String("artist") ? &track->artist
                         : key == QLatin1String("album")  ? &track->album
                         : key == QLatin1String("track")  ? &track->track
                         : key == QLatin1String("date")   ? &track->year
                         : key == QLatin1String("genre")  ? &track->genre
                                                          : nullptr;
        if (field && field->isEmpty()) *field = value;
    }
}

}  // namespace

int bitrateRoundedFromStream(quint32 fileBytes, float seconds) {
    if (seconds == 0.0f) return 0;
    return static_cast<int>(std::trunc(double(fileBytes) / (125.0 * double(seconds)) + 0.5));
}

int bitrateWholeSecondsFromStream(quint32 fileBytes, float seconds) {
    const auto whole = static_cast<quint32>(std::trunc(seconds));
    if (whole == 0) return 0;
    return static_cast<int>(fileBytes / (125u * whole));
}

int bitrateEvenFromSize(quint64 size, qint64 seconds) {
    if (seconds == 0) return 0;
    const quint64 quotient = size / (125u * static_cast<quint64>(seconds));
    return static_cast<int>(quotient & ~quint64(1));
}

int bitrateFromSize(quint64 size, qint64 seconds) {
    if (seconds == 0) return 0;
    return static_cast<int>((size * 8u / static_cast<quint64>(seconds)) / 1000u);
}

MediaFigures mediaInfoFigures(const QString& duration, const QString& bitrate) {
    if (duration.isEmpty() || bitrate.isEmpty()) return {};
    bool durationOk = false, bitrateOk = false;
    const double ms = duration.toDouble(&durationOk);
    const qint64 bps = bitrate.toLongLong(&bitrateOk);
    // Another form of text (a list of rates, a word) says nothing we can use.
    if (!durationOk || !bitrateOk || !std::isfinite(ms)) return {};
    return {static_cast<qint64>(std::trunc(ms * 0.001)), static_cast<int>(bps / 1000)};
}

ScanReaders::ScanReaders(MediaInfoLib::MediaInfo* mediaInfo) : mediaInfo_(mediaInfo) {}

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
        case WavRow:
            added = readEngineStream(file, track, false, false);
            break;
        case StreamRow:
            added = readEngineStream(file, track, false, true);
            break;
        case Mp4StreamRow:
            added = readEngineStream(file, track, true, true);
            break;
        case DsdRow:
            nameOnly(file, track);
            break;
        default:
            readClassRow(row->reader, file, track);
            break;
    }
    if (!added) return Outcome::NotAdded;
    track->fileName = file.name;
    track->path = file.path;
    track->extension = file.extension;
    return Outcome::Added;
}

bool ScanReaders::readMpeg(const ScanFile& file, ScanTrack* track) {
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const auto info = readMpegAudioInfo(f, file.size);
    // Frames this reader does not find may still be a stream the engine opens.
    if (!info) return readEngineStream(file, track, false, true);
    const auto seconds = static_cast<float>(info->seconds);
    track->seconds = static_cast<qint64>(seconds);
    track->bitrate = LastBitrate = bitrateRoundedFromStream(quint32(file.size), seconds);
    readMpegTags(f, file.size, track);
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
    track->seconds = static_cast<qint64>(seconds);
    track->bitrate = LastBitrate = wholeSecondsRule
                                       ? bitrateWholeSecondsFromStream(fileBytes, seconds)
                                       : bitrateRoundedFromStream(fileBytes, seconds);
    if (tagged) {
        readEngineTags(stream, track);
    } else {
        nameOnly(file, track);
    }
    audio::StreamFree(stream);
    return true;
}

void ScanReaders::readClassRow(int reader, const ScanFile& file, ScanTrack* track) {
#if KVL_SCAN_TAG_CLASSES
    const QString& path = file.path;
    switch (reader) {
        case WmaRow: {
            ASFfile asf;
            asf.ReadTags(path);
            *track = {asf.Tags.Title, asf.Tags.Author, asf.Tags.AlbumTitle, asf.Tags.TrackNumber,
                      asf.Tags.Year,  asf.Duration,    asf.Tags.Genre,      0};
            track->bitrate = LastBitrate = bitrateEvenFromSize(quint64(file.size), asf.Duration);
            break;
        }
        case OggRow: {
            Ogg ogg;
            ogg.ReadTags(path);
            *track = {ogg.Tags.Title,       ogg.Tags.Artist, ogg.Tags.Album,
                      ogg.Tags.TrackNumber, ogg.Tags.Date,   static_cast<qint64>(ogg.Length),
                      ogg.Tags.Genre,       ogg.Bitrate};
            LastBitrate = ogg.Bitrate;
            break;
        }
        case ApeRow: {
            Ape ape;
            const ApeInfo info = ape.ReadInfo(path);
            *track = {ape.title(), ape.artist(),
                      ape.album(), QString::number(ape.track()),
                      ape.year(),  static_cast<qint64>(quint32(info.LengthMs) / 1000u),
                      ape.genre(), info.Bitrate};
            LastBitrate = info.Bitrate;
            break;
        }
        case FlacRow: {
            Flac flac;
            flac.ReadTags(path);
            flac.ReadStreamInfo(path);
            *track = {flac.Tags.Title, flac.Tags.Artist, flac.Tags.Album, flac.Tags.TrackNumber,
                      flac.Tags.Date,  flac.Length,      flac.Tags.Genre, 0};
            track->bitrate = LastBitrate = bitrateFromSize(quint64(file.size), flac.Length);
            break;
        }
        case WavpackRow: {
            Wavpack wv;
            wv.ReadTags(path);
            wv.ReadStreamInfo(path);
            *track = {wv.Tags.Title, wv.Tags.Artist, wv.Tags.Album, wv.Tags.Track,
                      wv.Tags.Year,  wv.Length,      wv.Tags.Genre, 0};
            track->bitrate = LastBitrate =
                static_cast<int>(static_cast<quint32>(wv.Bitrate) / 1000u);
            break;
        }
        case MlpRow:
            nameOnly(file, track);
            track->bitrate = LastBitrate = GetMlpBitrate(path);
            break;
        default:
            break;
    }
#else
    if (reader == MlpRow) nameOnly(file, track);
#endif
}

ScanTrack ScanReaders::readWithMediaInfo(const ScanFile& file, MediaKind kind) {
    ScanTrack track;
    nameOnly(file, &track);
    track.fileName = file.name;
    track.path = file.path;
    track.extension = file.extension;
    if (!mediaInfo_ || mediaInfo_->Open(file.path.toStdWString()) == 0) return track;
    const auto stream =
        kind == MediaKind::Video ? MediaInfoLib::Stream_Video : MediaInfoLib::Stream_Audio;
    auto get = [&](const wchar_t* parameter) {
        return QString::fromStdWString(mediaInfo_->Get(
            stream, 0, parameter, MediaInfoLib::Info_Text, MediaInfoLib::Info_Name));
    };
    const QString bitrate = get(L"BitRate");
    const QString duration = get(L"Duration");
    mediaInfo_->Close();
    const MediaFigures figures = mediaInfoFigures(duration, bitrate);
    track.seconds = figures.seconds;
    track.bitrate = LastBitrate = figures.bitrate;
    return track;
}

}  // namespace kvl
