/*
 * Turns a path into what a playlist needs: readFileForPlaylist takes the extension, rowFor picks a
 * row, and that row's read function fills a TrackFields with texts, length and bit rate. Playlist
 * and cue files are only recognised; the AddAction in the result tells the caller to expand them.
 * readRescanTags uses the fixed type table alone and returns texts without length or bit rate.
 * readWithMediaInfo skips the table and goes straight to MediaInfo. Nothing is kept between calls
 * except compiled patterns and, where the caller lends one, a MediaInfo handle that is closed
 * after each use.
 */
#include "player/tags/AddFile.h"

#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/core/RegularFile.h"
#include "platform/loader/MediaInfo.h"
#include "platform/shell/AudioCd.h"
#include "player/tags/Ape.h"
#include "player/tags/Asffilestags.h"
#include "player/tags/Fileinfo.h"
#include "player/tags/Flac.h"
#include "player/tags/ID3v2Library.h"
#include "player/tags/Mlp.h"
#include "player/tags/Ogg.h"
#include "player/tags/Wavpack.h"

namespace kvl {

namespace {

// The rows of the extension table, in the order they are tried.
enum class Row {
    Mp3,
    MpegOrWma,
    Ogg,
    Ape,
    Flac,
    Wavpack,
    Wav,
    Aac,
    M4a,
    Mp4,
    Mpc,
    Spx,
    Tta,
    Cue,
    Mlp,
    Dsd,
    VideoMask,
    AudioMask,
    Cda,
    Kvl,
    M3u,
    Pls,
    None
};

// Ties one extension, written in lower case and without its dot, to a row. Several keys may share
// a row.
struct RowKey {
    const char* extension;
    Row row;
};

// The rows decided by the extension alone, before the settings' masks are looked at.
constexpr std::array<RowKey, 25> kTypeRows = {{
    {"mp3", Row::Mp3},  {"mp2", Row::MpegOrWma}, {"mp1", Row::MpegOrWma}, {"wma", Row::MpegOrWma},
    {"ogg", Row::Ogg},  {"oga", Row::Ogg},       {"ape", Row::Ape},       {"flac", Row::Flac},
    {"fla", Row::Flac}, {"wv", Row::Wavpack},    {"wav", Row::Wav},       {"wave", Row::Wav},
    {"aac", Row::Aac},  {"m4a", Row::M4a},       {"m4b", Row::M4a},       {"mp4", Row::Mp4},
    {"mpc", Row::Mpc},  {"mp+", Row::Mpc},       {"mpp", Row::Mpc},       {"spx", Row::Spx},
    {"tta", Row::Tta},  {"cue", Row::Cue},       {"mlp", Row::Mlp},       {"dff", Row::Dsd},
    {"dsf", Row::Dsd},
}};

// The rows tried after the masks.
constexpr std::array<RowKey, 5> kLateRows = {{
    {"cda", Row::Cda},
    {"kvl", Row::Kvl},
    {"m3u", Row::M3u},
    {"m3u8", Row::M3u},
    {"pls", Row::Pls},
}};

// Linear search with an exact, case-sensitive comparison, so an extension has to arrive in lower
// case to match. Row::None means no key fitted and lets rowFor go on to its next stage.
template <size_t N>
Row findRow(const std::array<RowKey, N>& rows, const QString& extension) {
    for (const RowKey& k : rows) {
        if (extension == QLatin1String(k.extension)) return k.row;
    }
    return Row::None;
}

// The empty extension is refused first because every string contains the empty one, so a file
// without an extension would otherwise match the masks.
bool inMasks(const QString& masks, const QString& extension) {
    return !extension.isEmpty() && masks.contains(extension, Qt::CaseInsensitive);
}

// The order is the rule here. A fixed type keeps its own reader even if a mask also lists it, the
// video masks win over the audio masks, and a mask that lists cda or a playlist extension takes it
// from the late rows.
Row rowFor(const QString& extension, const AddFileSettings& settings) {
    if (const Row r = findRow(kTypeRows, extension); r != Row::None) return r;
    if (inMasks(settings.VideoMasks, extension)) return Row::VideoMask;
    if (inMasks(settings.AudioMasks, extension)) return Row::AudioMask;
    return findRow(kLateRows, extension);
}

// An entry that names its file and shows "-" for the tags.
void fileNameOnly(TrackFields& f) {
    // FileName must already be set, since the title is copied from it. Duration and Bitrate are
    // left alone, so callers fill them afterwards or keep their 0.
    const QString dash = QStringLiteral("-");
    f.Title = f.FileName;
    f.Artist = f.Album = f.Track = f.Year = f.Genre = dash;
}

// --- Rows read through FFmpeg ---

quint32 low32(quint64 size) {
    // Keeps the size modulo 4 GiB, the width wholeKbps and roundedKbps take. The FLAC row does not
    // go through here because it counts the whole size.
    return static_cast<quint32>(size & 0xFFFFFFFFu);
}

// FFmpeg's date of an MP3 joins the tag's year with the day and month of its TDAT frame; the
// Year shows the tag's own year frame as written (TYER in version 2.3, TDRC in 2.4), as the
// other formats' readers show theirs. Without that frame FFmpeg's date stands. The tag is read
// from the file that FFmpeg read, in one read of its length.
void takeId3v2Year(const RegularFile& file, QString* year) {
    // Each early return below leaves the year as the caller set it, so FFmpeg's date remains the
    // fallback.
    if (!file) return;
    char header[10];
    // pread takes an explicit offset and does not move the descriptor's position, so it does not
    // matter where earlier reading of the file stopped.
    if (::pread(file.descriptor(), header, sizeof header, 0) != qint64(sizeof header) ||
        std::memcmp(header, "ID3", 3) != 0)
        return;
    uint32_t size = 0;
    // The tag size is stored in the last four of the ten header bytes and excludes the header
    // itself.
    UnSyncSafe(reinterpret_cast<const uint8_t*>(header) + 6, 4, size);
    // Only version 2.4 has a footer, so the flag bit is looked at for that version alone.
    const bool footer = header[3] == 4 && (header[5] & 0x10);
    // The length is header, body and footer, limited to the file's size so that a damaged size
    // field cannot ask for a huge buffer. A 2.4 tag with size 1000 and a footer gives 10 + 1000 +
    // 10 = 1020 bytes. The lower bound of 10 keeps room for the header.
    QByteArray bytes(qsizetype(std::min<qint64>(10 + qint64(size) + (footer ? 10 : 0),
                                                std::max<qint64>(file.size(), 10))),
                     Qt::Uninitialized);
    const ssize_t got = ::pread(file.descriptor(), bytes.data(), size_t(bytes.size()), 0);
    if (got < 10) return;
    // The buffer was created uninitialised, so the part pread did not fill has to be cut off
    // before the tag is parsed.
    bytes.truncate(qsizetype(got));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TID3v2Tag tag;
    if (tag.LoadFromStream(stream) != ID3V2LIBRARY_SUCCESS) return;
    // The two versions name the year frame differently, and only the name that belongs to this
    // tag's version is looked up.
    const QByteArray frame = tag.MajorVersion == 4 ? "TDRC" : "TYER";
    if (tag.FrameExists(frame) >= 0) *year = tag.GetUnicodeText(frame);
}

// Rows 1 and 8 to 13: no entry when the stream cannot be opened. MP3 bit rates are even, and an
// MP3's year comes from its ID3v2 tag when that has one.
bool readStreamRow(TrackFields& f, bool mp3) {
    // Filled by readStreamTags for MP3 only, and handed on to takeId3v2Year so both read the same
    // open file.
    RegularFile file;
    const StreamTags s = readStreamTags(f.Path, f.Extension, true, mp3 ? &file : nullptr);
    if (!s.Opened) return false;
    const auto seconds = static_cast<qint32>(s.Seconds);
    quint32 kbps = wholeKbps(low32(s.FileSize), seconds);
    // Clearing the lowest bit makes the rate even: 4,850,000 bytes over 300 s give 4,850,000 /
    // 37,500 = 129, which becomes 128.
    if (mp3) kbps &= ~1u;
    putTagTexts(f, s.Tags);
    // Has to follow putTagTexts, which would otherwise overwrite the year with FFmpeg's date.
    if (mp3) takeId3v2Year(file, &f.Year);
    f.Duration = seconds;
    f.Bitrate = static_cast<qint32>(kbps);
    return true;
}

// Shows the file name instead of tags. The seconds stay fractional for the bit rate and are cut to
// whole ones only for Duration.
bool readWavRow(TrackFields& f) {
    const StreamTags s = readStreamTags(f.Path, f.Extension, false);
    if (!s.Opened) return false;
    const auto seconds = static_cast<float>(s.Seconds);
    fileNameOnly(f);
    f.Duration = static_cast<qint64>(seconds);
    f.Bitrate = roundedKbps(low32(s.FileSize), seconds);
    return true;
}

// Two independent reads: FFmpeg supplies only what the bit rate needs, ASFfile the texts and the
// length. If FFmpeg cannot open the stream the rate is 0, but the entry is still made.
void readMpegOrWmaRow(TrackFields& f) {
    const StreamTags s = readStreamTags(f.Path, f.Extension, false);
    const quint32 kbps =
        s.Opened ? wholeKbps(low32(s.FileSize), static_cast<qint32>(s.Seconds)) & ~1u : 0;
    ASFfile asf;
    asf.ReadTags(f.Path);
    f.Title = asf.Tags.Title;
    f.Artist = asf.Tags.Author;
    f.Album = asf.Tags.AlbumTitle;
    f.Track = asf.Tags.TrackNumber;
    f.Year = asf.Tags.Year;
    f.Genre = asf.Tags.Genre;
    f.Duration = asf.Duration;
    f.Bitrate = static_cast<qint32>(kbps);
}

// --- Rows read by the tag readers: an entry even when nothing could be read ---

TagTexts oggTags(const Ogg& ogg) {
    // The values are positional: title, artist, album, track, year, genre. The three functions
    // below keep the same order, and swapping two values would still compile because they are
    // texts.
    return {ogg.Tags.Title,       ogg.Tags.Artist, ogg.Tags.Album,
            ogg.Tags.TrackNumber, ogg.Tags.Date,   ogg.Tags.Genre};
}
TagTexts flacTags(const Flac& flac) {
    return {flac.Tags.Title,       flac.Tags.Artist, flac.Tags.Album,
            flac.Tags.TrackNumber, flac.Tags.Date,   flac.Tags.Genre};
}
TagTexts wavpackTags(const Wavpack& wv) {
    return {wv.Tags.Title, wv.Tags.Artist, wv.Tags.Album,
            wv.Tags.Track, wv.Tags.Year,   wv.Tags.Genre};
}
TagTexts apeTags(const Ape& ape) {
    // Ape keeps the track as a number, so it is turned into text here to fit the other readers.
    return {ape.title(), ape.artist(), ape.album(), QString::number(ape.track()),
            ape.year(),  ape.genre()};
}

// ReadTags must run first: the texts, the length and the bit rate are all taken from the object it
// fills.
void readOggRow(TrackFields& f) {
    Ogg ogg;
    ogg.ReadTags(f.Path);
    putTagTexts(f, oggTags(ogg));
    f.Duration = static_cast<qint64>(ogg.Length);
    f.Bitrate = ogg.Bitrate;
}

void readApeRow(TrackFields& f) {
    Ape ape;
    const ApeInfo info = ape.ReadInfo(f.Path);
    putTagTexts(f, apeTags(ape));
    // Milliseconds are cut to whole seconds, so 61,999 ms show as 61.
    f.Duration = info.LengthMs > 0 ? info.LengthMs / 1000 : 0;
    f.Bitrate = info.Bitrate;
}

void readFlacRow(TrackFields& f) {
    Flac flac;
    // The whole size counts: files of 4 GiB and more are not rare among lossless files.
    const auto size = static_cast<quint64>(std::max<qint64>(flac.Read(f.Path), 0));
    // Read has to come before this line, since it fills both the tags and Length. Its result is
    // used as the file size, with a negative result counted as 0.
    putTagTexts(f, flacTags(flac));
    f.Duration = flac.Length;
    // Worked in 64 bits, so size * 8 does not overflow for large files: 30,000,000 bytes over 240
    // s give 1,000,000 bit/s, shown as 1000.
    f.Bitrate = flac.Length > 0
                    ? static_cast<qint32>(size * 8 / static_cast<quint64>(flac.Length) / 1000)
                    : 0;
}

// Texts and stream values come from two separate calls; the reader's bit rate is in bit/s and is
// divided down to kbit/s.
void readWavpackRow(TrackFields& f) {
    Wavpack wv;
    wv.ReadTags(f.Path);
    wv.ReadStreamInfo(f.Path);
    putTagTexts(f, wavpackTags(wv));
    f.Duration = wv.Length;
    f.Bitrate = wv.Bitrate / 1000;
}

// The texts a rescan takes from the readers' formats.
TagTexts readerTags(Row row, const QString& path) {
    switch (row) {
        case Row::Flac: {
            Flac flac;
            flac.ReadTags(path);
            return flacTags(flac);
        }
        case Row::Ogg: {
            Ogg ogg;
            ogg.ReadTags(path);
            return oggTags(ogg);
        }
        case Row::Ape: {
            Ape ape;
            // Ape fills its tag record while reading the stream information, so ReadInfo is called
            // for its side effect and its result is dropped.
            ape.ReadInfo(path);
            return apeTags(ape);
        }
        case Row::Wavpack: {
            Wavpack wv;
            wv.ReadTags(path);
            return wavpackTags(wv);
        }
        default:
            return {};
    }
}

// --- MediaInfo rows ---

void readMediaInfoRow(TrackFields& f, bool video, kvl::MediaInfo* borrowed) {
    // Done before anything can fail, so each early return below still leaves a complete entry with
    // length and bit rate 0.
    fileNameOnly(f);
    // Owns the private handle until the function returns; a borrowed handle is never deleted here.
    std::unique_ptr<kvl::MediaInfo> own;
    kvl::MediaInfo* info = borrowed;
    if (!info) {
        own = std::make_unique<kvl::MediaInfo>();
        info = own.get();
    }
    QFile file;
    if (!openRegularFile(file, f.Path)) return;
    parseWithMediaInfo(*info, file);
    const MediaInfoLib::stream_t kind =
        video ? MediaInfoLib::Stream_Video : MediaInfoLib::Stream_Audio;
    // Both texts are copied out before Close, after which the handle is ready for the next file.
    const QString bitRate = QString::fromStdWString(info->Get(kind, 0, L"BitRate"));
    const QString duration = QString::fromStdWString(info->Get(kind, 0, L"Duration"));
    info->Close();
    // Length and rate are set together or not at all.
    if (bitRate.isEmpty() || duration.isEmpty()) return;
    // MediaInfo gives bit/s and milliseconds. "128000 / 64000" becomes 128 kbit/s, and a duration
    // of "30040.816" becomes 30 s.
    f.Bitrate = static_cast<qint32>(static_cast<qint64>(leadingNumber(bitRate)) / 1000);
    f.Duration = static_cast<qint64>(leadingNumber(duration) * 0.001);
}

// --- CD audio tracks ---

// The track number a name of the form TrackNN.cda gives; 0 for other names.
int trackNumberOfName(const QString& fileName) {
    static const QRegularExpression re(QStringLiteral("^track(\\d{1,2})\\.cda$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Track07.cda gives 7 in any letter case. Track00.cda gives 0 as well, which discTrack treats
    // like a name that does not fit.
    const QRegularExpressionMatch m = re.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A track of a disc in a drive: the folder is the drive, the name TrackNN.cda.
std::optional<CdTrackHeader> discTrack(const QString& path) {
    const QFileInfo info(path);
    const int track = trackNumberOfName(info.fileName());
    if (track <= 0) return std::nullopt;
    const std::optional<qint32> sectors = shell::audioCdTrackSectors(info.path(), track);
    if (!sectors) return std::nullopt;
    return CdTrackHeader{static_cast<quint16>(track), *sectors};
}

// Tries the path as an ordinary file first and asks the drive for the track only when that fails.
// error is written only when false is returned.
bool readCdaRow(TrackFields& f, QString* error) {
    CdTrackHeader header;
    QFile file;
    if (openRegularFile(file, f.Path)) {
        header = parseCdTrackHeader(file.read(44));
    } else if (const std::optional<CdTrackHeader> disc = discTrack(f.Path)) {
        header = *disc;
    } else {
        *error = QStringLiteral("Cannot open the CD track file %1.").arg(f.Path);
        return false;
    }
    f.Title = f.FileName;
    f.Artist.clear();
    f.Album.clear();
    f.Track = QString::number(header.Track);
    f.Year = f.Genre = QStringLiteral("-");
    // The length counts 1/75 s units, so 18,000 of them make 240 s. The rate is fixed, because the
    // size of a track file says nothing about the audio it stands for.
    f.Duration = header.Sectors / 75;
    f.Bitrate = 1411;
    return true;
}

// Whether a file begins as an XML document or an extended M3U playlist (after a byte-order mark
// and blanks): the forms of manifests and playlists whose entries MediaInfo follows.
bool namesOtherFiles(QFile& file) {
    // peek leaves the read position where it was, so parseWithMediaInfo can still feed the file
    // from its start.
    QByteArray head = file.peek(512);
    // The mark goes first, because trimmed() would stop at it and leave the blanks behind it.
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    head = head.trimmed();
    return head.startsWith('<') || head.startsWith("#EXTM3U");
}

}  // namespace

void parseWithMediaInfo(kvl::MediaInfo& info, QFile& file) {
    if (namesOtherFiles(file)) {
        // Opening and finalising an empty buffer leaves the handle without a stream, so a caller
        // that asks for values gets empty texts.
        info.Open_Buffer_Init(0, 0);
        info.Open_Buffer_Finalize();
        return;
    }
    info.Open_Buffer_Init(static_cast<ZenLib::int64u>(file.size()), 0);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        // Ends the loop at the end of the file and on a read error alike; what was fed so far is
        // still finalised.
        if (n <= 0) break;
        const size_t status = info.Open_Buffer_Continue(
            reinterpret_cast<const ZenLib::int8u*>(buffer.constData()), static_cast<size_t>(n));
        if (status & 0x08) break;  // finalised: it has seen enough
        const ZenLib::int64u next = info.Open_Buffer_Continue_GoTo_Get();
        // The value -1 means that MediaInfo wants the next bytes in order. Any other value is a
        // file offset to jump to, for instance to an index near the end.
        if (next != static_cast<ZenLib::int64u>(-1)) {
            if (!file.seek(static_cast<qint64>(next))) break;
            // MediaInfo has to be told the new offset after a seek, or it would take the next
            // block as following the last one.
            info.Open_Buffer_Init(static_cast<ZenLib::int64u>(file.size()), next);
        }
    }
    info.Open_Buffer_Finalize();
}

TrackFields readWithMediaInfo(const QString& path, bool video, kvl::MediaInfo* mediaInfoHandle) {
    TrackFields f;
    f.Path = path;
    f.FileName = fileNameOfPath(path);
    f.Extension = GetFileExtension(path);
    readMediaInfoRow(f, video, mediaInfoHandle);
    return f;
}

QString fileNameOfPath(const QString& path) {
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text. A path that ends in
    // a slash gives an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

quint32 wholeKbps(quint32 byteCount, qint32 seconds) {
    if (seconds <= 0) return 0;
    // One kbit/s is 125 bytes per second: 4,800,000 bytes over 300 s give 4,800,000 / 37,500 =
    // 128.
    return byteCount / (static_cast<quint32>(seconds) * 125u);
}

qint32 roundedKbps(quint32 byteCount, float seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (!(seconds > 0)) return 0;
    // Adding 0.5 before the cut rounds to nearest: 1,764,044 bytes over 10 s give 1411.2, then
    // 1411.7, cut to 1411.
    return static_cast<qint32>(static_cast<float>(byteCount) / (125.0f * seconds) + 0.5f);
}

double leadingNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

CdTrackHeader parseCdTrackHeader(const QByteArray& bytes) {
    std::array<uchar, 44> record{};  // zero-filled: a short file leaves the rest 0
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), 44), record.begin());
    CdTrackHeader h;
    h.Track = qFromLittleEndian<quint16>(record.data() + 22);
    h.Sectors = qFromLittleEndian<qint32>(record.data() + 32);
    return h;
}

AddFileResult readFileForPlaylist(const QString& path, const AddFileSettings& settings) {
    AddFileResult r;
    TrackFields& f = r.Fields;
    f.Path = path;
    f.FileName = fileNameOfPath(path);
    f.Extension = GetFileExtension(path);
    // An entry is the normal outcome; the cases below change the action only for failures,
    // playlists, cue sheets and unknown types. Path, FileName and Extension are filled whatever
    // the action.
    r.Action = AddAction::Entry;
    switch (rowFor(f.Extension, settings)) {
        case Row::Mp3:
            if (!readStreamRow(f, true)) r.Action = AddAction::Nothing;
            break;
        case Row::Aac:
        case Row::M4a:
        case Row::Mp4:
        case Row::Mpc:
        case Row::Spx:
        case Row::Tta:
            if (!readStreamRow(f, false)) r.Action = AddAction::Nothing;
            break;
        case Row::Wav:
            if (!readWavRow(f)) r.Action = AddAction::Nothing;
            break;
        case Row::MpegOrWma:
            readMpegOrWmaRow(f);
            break;
        case Row::Ogg:
            readOggRow(f);
            break;
        case Row::Ape:
            readApeRow(f);
            break;
        case Row::Flac:
            readFlacRow(f);
            break;
        case Row::Wavpack:
            readWavpackRow(f);
            break;
        case Row::Mlp:
            fileNameOnly(f);
            f.Bitrate = GetMlpBitrate(path);
            break;
        case Row::Dsd:
            fileNameOnly(f);
            break;
        case Row::VideoMask:
        case Row::AudioMask:
            // Both mask rows share this code, so the row is worked out again to choose between the
            // video and the audio stream.
            readMediaInfoRow(f, rowFor(f.Extension, settings) == Row::VideoMask,
                             settings.MediaInfoHandle);
            break;
        case Row::Cda:
            if (!readCdaRow(f, &r.Error)) r.Action = AddAction::Failed;
            break;
        case Row::Cue:
            r.Action = AddAction::CueSheet;
            break;
        case Row::Kvl:
            r.Action = AddAction::OwnPlaylist;
            break;
        case Row::M3u:
            r.Action = AddAction::M3uPlaylist;
            break;
        case Row::Pls:
            r.Action = AddAction::PlsPlaylist;
            break;
        case Row::None:
            r.Action = AddAction::Nothing;
            break;
    }
    return r;
}

std::optional<TagTexts> readRescanTags(const QString& path) {
    const QString extension = GetFileExtension(path);
    // Masks and late rows are not consulted, so files known only through them keep their texts, as
    // do the fixed types that end in the default case.
    switch (findRow(kTypeRows, extension)) {
        case Row::Mp3:
        case Row::Aac:
        case Row::M4a:
        case Row::Mp4:
        case Row::Mpc:
        case Row::Spx:
        case Row::Tta: {
            const bool mp3 = findRow(kTypeRows, extension) == Row::Mp3;
            RegularFile file;
            StreamTags s = readStreamTags(path, extension, true, mp3 ? &file : nullptr);
            if (!s.Opened) return std::nullopt;
            // Same order as when adding: FFmpeg's texts first, then the tag's own year over them,
            // so a rescan gives the same year as the add did.
            if (mp3) takeId3v2Year(file, &s.Tags.Year);
            return s.Tags;
        }
        case Row::Flac:
        case Row::Ogg:
        case Row::Ape:
        case Row::Wavpack:
            return readerTags(findRow(kTypeRows, extension), path);
        default:
            return std::nullopt;
    }
}

}  // namespace kvl
