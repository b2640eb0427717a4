/*
 * Turns one scanned file into a playlist entry. The extension selects a row of a fixed table, and
 * that row's reader supplies the texts, the duration and the bit rate; the file's name, path and
 * extension are then filled in on top. MPEG files without recognisable frames pass on to the
 * engine reader, and a file without a row can be read through MediaInfo instead. The engine is
 * opened by the first file that needs it and kept for the life of the object, which also carries
 * LastBitrate from file to file.
 */
#include "player/playlists/ScanReaders.h"

#include <unistd.h>

#include <cmath>

#include "platform/audio/AudioEngine.h"
#include "platform/core/RegularFile.h"
#include "player/playlists/MpegAudioInfo.h"
#include "player/playlists/ScanTags.h"
#include "player/tags/Asffilestags.h"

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

// The comparison is exact, so an extension finds its row only in lower case and without a dot. The
// pointer refers to the static table and stays valid.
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

// The engine's "key=value" tag lines, keys without case.
void readEngineTags(audio::Handle stream, ScanTrack* track) {
    for (const QString& line : audio::ChannelGetTags(stream)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" or with nothing before it has no key and is skipped. Only the first
        // "=" divides, so "TITLE=a=b" gives the key "title" and the value "a=b".
        if (eq <= 0) continue;
        const QString key = line.left(eq).toLower();
        QString* field = key == QLatin1String("title")    ? &track->Title
                         : key == QLatin1String("artist") ? &track->Artist
                         : key == QLatin1String("album")  ? &track->Album
                         : key == QLatin1String("track")  ? &track->Track
                         : key == QLatin1String("date")   ? &track->Year
                         : key == QLatin1String("genre")  ? &track->Genre
                                                          : nullptr;
        // The first non-empty value of a repeated key is kept. This relies on the entry's texts
        // being empty when the reader starts, which readByExtension sees to.
        if (field && field->isEmpty()) *field = line.mid(eq + 1);
    }
}

}  // namespace

// 1 kbps is 125 bytes a second, hence the divisor. For 4,025,000 bytes and 200 seconds the
// quotient is 4,025,000 / 25,000 = 161, and clearing the lowest bit gives 160. The early return
// keeps zero and negative durations away from the division.
int bitrateEvenFromSize(quint64 size, qint64 seconds) {
    if (seconds <= 0) return 0;
    const quint64 quotient = size / (125u * static_cast<quint64>(seconds));
    return static_cast<int>(quotient & ~quint64(1));
}

ScanReaders::ScanReaders(kvl::MediaInfo* mediaInfo) : mediaInfo_(mediaInfo) {}

// Frees the engine only if this object's Init succeeded; a device that playback had opened is left
// running.
ScanReaders::~ScanReaders() {
    if (engineOpened_) audio::Free();
}

bool ScanReaders::openEngine() {
    // Opened on the "No sound" device once for the scan, unless playback has a device open.
    if (!engineTried_) {
        // Set before the attempt, so a failed Init is not repeated for every further file.
        engineTried_ = true;
        engineOpened_ = audio::Init(0, 44100, 0);
    }
    // Where Init did not succeed, a device already open elsewhere is enough for decoding.
    // GetDevice is asked again on each call, so one that playback opens in the middle of a scan
    // counts too.
    return engineOpened_ || audio::GetDevice() != -1 ||
           audio::ErrorGetCode() == audio::ERROR_ALREADY;
}

bool ScanReaders::hasRow(const QString& extension) {
    return rowOf(extension) != nullptr;
}

// With NoRow the entry is left untouched. Otherwise it is blanked before reading, so after
// NotAdded it no longer holds what the caller passed in.
ScanReaders::Outcome ScanReaders::readByExtension(const ScanFile& file, ScanTrack* track) {
    const Row* row = rowOf(file.extension);
    if (!row) return Outcome::NoRow;
    *track = ScanTrack{};
    // Stays true for the WMA and tag-reader rows, which report no failure: their files are added
    // whatever was found in them.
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
            // A bit rate of 0 from these readers does not replace LastBitrate, unlike in the other
            // readers, which store whatever they computed.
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
    // Set after the switch because the tag-reader row replaces the whole entry, and set for every
    // row so that the listing's name and extension are the ones kept.
    track->FileName = file.name;
    track->Path = file.path;
    track->Extension = file.extension;
    return Outcome::Added;
}

bool ScanReaders::readMpeg(const ScanFile& file, ScanTrack* track) {
    // The frames and both tags are taken from one reading of the file's start and of its end,
    // straight from the file.
    const RegularFile opened(file.path);
    if (!opened) return false;
    const int fd = opened.descriptor();
    // Each read carries its own offset through pread, so the descriptor's file position plays no
    // part. The lambda holds only the descriptor number: `opened` has to outlive `head`.
    FileHead head(
        [fd](char* data, qint64 offset, qint64 count) {
            return qint64(::pread(fd, data, size_t(count), off_t(offset)));
        },
        file.size);
    head.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const auto info = readMpegAudioInfo(head, file.size);
    // Frames this reader does not find may still be a stream the engine opens.
    if (!info) return readEngineStream(file, track, false, true);
    // The bit rate is worked out from the fractional length, while the entry keeps whole seconds:
    // 245.9 is stored as 245 but divides the size as 245.9.
    const auto seconds = static_cast<float>(info->seconds);
    track->Duration = static_cast<qint64>(seconds);
    track->Bitrate = LastBitrate = roundedKbps(static_cast<quint32>(file.size), seconds);
    readMpegTags(head, file.size, track);
    return true;
}

// Returns false when neither an engine device nor a stream can be had, and the file is then not
// added. wholeSecondsRule selects the bit rate rule; tagged selects the engine's tags or just the
// file name for the texts.
bool ScanReaders::readEngineStream(const ScanFile& file, ScanTrack* track, bool wholeSecondsRule,
                                   bool tagged) {
    if (!openEngine()) return false;
    const audio::Handle stream =
        audio::StreamCreateFile(file.path, 0, 0, audio::STREAM_DECODE | audio::UNICODE_PATH);
    if (!stream) return false;
    const qint64 bytes = audio::ChannelGetLength(stream, audio::POS_BYTE);
    // A negative length means the engine could not tell it; the file is still added, with a
    // duration of 0.
    const double length = bytes >= 0 ? audio::ChannelBytes2Seconds(stream, bytes) : 0.0;
    const auto seconds = static_cast<float>(length > 0 ? length : 0.0);
    // The stream's file length, as a 32-bit figure.
    const auto fileBytes = static_cast<quint32>(file.size);
    track->Duration = static_cast<qint64>(seconds);
    // The whole-second rule divides by the truncated duration, the other by the fractional one, so
    // Duration has to be set first.
    track->Bitrate = LastBitrate =
        wholeSecondsRule
            ? static_cast<int>(wholeKbps(fileBytes, static_cast<qint32>(track->Duration)))
            : roundedKbps(fileBytes, seconds);
    if (tagged) {
        readEngineTags(stream, track);
    } else {
        nameOnly(file, track);
    }
    // Freed only after the tags are read, since they are fetched through the handle.
    audio::StreamFree(stream);
    return true;
}

// The bit rate comes from the file size and the ASF duration rather than from a figure in the
// file, so it is 0 when no duration was found.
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
    // The kvl:: prefix is needed: inside the class the plain name would find this member instead
    // of the free function.
    ScanTrack track = kvl::readWithMediaInfo(file.path, kind == MediaKind::Video, mediaInfo_);
    track.FileName = file.name;
    track.Extension = file.extension;
    LastBitrate = track.Bitrate;
    return track;
}

}  // namespace kvl
