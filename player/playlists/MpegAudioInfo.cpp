#include "player/playlists/MpegAudioInfo.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/core/RegularFile.h"

namespace kvl {

namespace {

constexpr qint64 kSearchWindow = 64 * 1024;
constexpr int kMaxFrameBytes = 2881;  // more than any frame of a valid header
// The whole window the frames are looked for in, and the first part of it that is looked at
// first: the first frames nearly always lie at its start.
constexpr qint64 kWindowBytes = kSearchWindow + 2 * 8 * kMaxFrameBytes;
constexpr qint64 kFirstWindowBytes = 4096;
// The bytes a Xing/Info or VBRI header is read from, from the first frame's start.
constexpr qint64 kVbrHeaderBytes = 4 + 32 + 18;
// The head of a file is read in pieces of at least this size.
constexpr qint64 kHeadPiece = 16 * 1024;
constexpr qint64 kTailBytes = 128;

// kbps by bit-rate index 1..14.
constexpr std::array<std::array<int, 15>, 5> kBitrates = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},  // MPEG-2 layers II, III
}};
constexpr std::array<int, 3> kRates = {44100, 48000, 32000};

quint32 bigEndian32(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

bool sameStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// The frame count of a Xing/Info or VBRI header in the first frame at p (size bytes available).
std::optional<quint32> vbrFrameCount(const unsigned char* p, qint64 size,
                                     const MpegFrameHeader& h) {
    if (h.layer == 3) {
        const int sideInfo = h.version == 1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
        const qint64 at = 4 + sideInfo;
        if (at + 12 <= size && h.frameBytes >= at + 12) {
            const QByteArray id(reinterpret_cast<const char*>(p + at), 4);
            if (id == "Xing" || id == "Info") {
                if (bigEndian32(p + at + 4) & 1) return bigEndian32(p + at + 8);
                return std::nullopt;
            }
        }
    }
    const qint64 vbri = 4 + 32;
    if (vbri + 18 <= size && QByteArray(reinterpret_cast<const char*>(p + vbri), 4) == "VBRI") {
        return bigEndian32(p + vbri + 14);
    }
    return std::nullopt;
}

}  // namespace

std::optional<MpegFrameHeader> parseMpegFrameHeader(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3 || (p[3] & 3) == 2) {  // reserved emphasis
        return std::nullopt;
    }
    MpegFrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    const int table = h.version == 1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
    h.bitrateKbps = kBitrates[table][bitrateIndex];
    h.sampleRate = kRates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.padding = (p[2] >> 1) & 1;
    h.mono = (p[3] >> 6) == 3;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.frameBytes = (12 * h.bitrateKbps * 1000 / h.sampleRate + h.padding) * 4;
    } else {
        h.samplesPerFrame = (h.layer == 3 && h.version != 1) ? 576 : 1152;
        h.frameBytes = h.samplesPerFrame / 8 * h.bitrateKbps * 1000 / h.sampleRate + h.padding;
    }
    if (h.frameBytes < 4) return std::nullopt;
    return h;
}

qint64 id3v2TagsSize(const QByteArray& head) {
    qint64 at = 0;
    // Some writers put more than one tag in front of the audio.
    while (at + 10 <= head.size() && head.mid(at, 3) == "ID3") {
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData() + at);
        if ((p[6] | p[7] | p[8] | p[9]) & 0x80) break;
        const qint64 body =
            (qint64(p[6]) << 21) | (qint64(p[7]) << 14) | (qint64(p[8]) << 7) | p[9];
        at += 10 + body + ((p[5] & 0x10) ? 10 : 0);
    }
    return at;
}

std::optional<MpegAudioInfo> readMpegAudioInfo(const QString& path) {
    QFile file;
    if (!openRegularFile(file, path)) return std::nullopt;
    return readMpegAudioInfo(file, file.size());
}

namespace {

// The search for the first frames in the window's bytes. `whole` tells that the bytes are the whole
// window (or reach the end of the file); otherwise an outcome that bytes beyond them could change
// is left open (*more set), and the search is made again on the whole window.
std::optional<MpegAudioInfo> findFrames(const unsigned char* data, qint64 size, bool whole,
                                        qint64 start, qint64 audioEnd, bool* more) {
    *more = false;
    qint64 at = 0;
    for (; at + 4 <= size && at < kSearchWindow; ++at) {
        const auto first = parseMpegFrameHeader(data + at);
        if (!first) continue;
        // The following frames must be there and match, unless the file ends first.
        qint64 next = at + first->frameBytes;
        int matched = 1;
        bool ok = true;
        while (matched < 3 && ok) {
            if (start + next >= audioEnd) break;
            if (next + 4 > size) {
                if (!whole) {
                    *more = true;
                    return std::nullopt;
                }
                ok = false;
                break;
            }
            const auto h = parseMpegFrameHeader(data + next);
            ok = h && sameStream(*first, *h);
            if (ok) {
                next += h->frameBytes;
                ++matched;
            }
        }
        if (!ok || matched < 2) continue;
        if (!whole && at + kVbrHeaderBytes > size) {
            *more = true;
            return std::nullopt;
        }
        MpegAudioInfo info;
        info.audioStart = start + at;
        info.firstFrameBitrate = first->bitrateKbps;
        if (const auto frames = vbrFrameCount(data + at, size - at, *first)) {
            info.seconds = double(*frames) * first->samplesPerFrame / first->sampleRate;
        } else {
            const qint64 audioBytes = audioEnd - info.audioStart;
            info.seconds = double(audioBytes) * 8.0 / (first->bitrateKbps * 1000.0);
        }
        return info;
    }
    // The bytes ran out before the window did.
    if (!whole && at < kSearchWindow) *more = true;
    return std::nullopt;
}

}  // namespace

std::optional<MpegAudioInfo> readMpegAudioInfo(QIODevice& file, qint64 fileSize) {
    // Tags can be large (cover pictures) and stacked: step over their headers one by one.
    qint64 start = 0;
    while (file.seek(start)) {
        const qint64 tag = id3v2TagsSize(file.read(10));
        if (tag == 0) break;
        start += tag;
    }
    if (!file.seek(start)) return std::nullopt;
    const qint64 audioEnd = [&] {
        // An ID3v1 tag at the end is no audio.
        qint64 end = fileSize;
        if (fileSize - start >= 128 && file.seek(fileSize - 128) && file.read(3) == "TAG") {
            end -= 128;
        }
        return end;
    }();
    // The start of the window first, then, when that does not settle it, the whole window.
    for (const qint64 length : {kFirstWindowBytes, kWindowBytes}) {
        if (!file.seek(start)) return std::nullopt;
        const QByteArray window = file.read(length);
        const bool whole = length == kWindowBytes || window.size() < length;
        bool more = false;
        const auto info = findFrames(reinterpret_cast<const unsigned char*>(window.constData()),
                                     window.size(), whole, start, audioEnd, &more);
        if (!more) return info;
    }
    return std::nullopt;
}

FileHead::FileHead(Reader reader, qint64 listedSize)
    : read_(std::move(reader)), size_(listedSize), tailAt_(listedSize - kTailBytes) {}

FileHead::FileHead(QIODevice& file, qint64 listedSize)
    : FileHead(
          [&file](char* data, qint64 offset, qint64 count) {
              return file.seek(offset) ? file.read(data, count) : qint64(-1);
          },
          listedSize) {}

void FileHead::extendHead(qint64 end) {
    if (headAtEnd_ || end <= head_.size()) return;
    const qint64 from = head_.size();
    const qint64 want = std::max(end - from, kHeadPiece);
    head_.resize(from + want);
    const qint64 got = std::max<qint64>(0, read_(head_.data() + from, from, want));
    head_.resize(from + got);
    if (got < want) headAtEnd_ = true;
}

bool FileHead::loadTail() {
    if (tailState_ == 0) {
        tailState_ = -1;
        if (tailAt_ >= 0) {
            tail_.resize(kTailBytes);
            const qint64 got = read_(tail_.data(), tailAt_, kTailBytes);
            if (got >= 0) {
                tail_.resize(got);
                tailState_ = 1;
            }
        }
    }
    return tailState_ == 1;
}

qint64 FileHead::readData(char* data, qint64 maxSize) {
    const qint64 at = pos();
    // From the kept head when it holds the bytes, or holds the whole file.
    const auto fromHead = [&] {
        const qint64 n = std::clamp<qint64>(head_.size() - at, 0, maxSize);
        if (n > 0) std::memcpy(data, head_.constData() + at, size_t(n));
        return n;
    };
    if (at + maxSize <= head_.size() || headAtEnd_) return fromHead();
    // The end of the file: the place of an ID3v1 tag, read once.
    if (at >= tailAt_ && at > head_.size() && loadTail()) {
        const qint64 n = std::clamp<qint64>(tail_.size() - (at - tailAt_), 0, maxSize);
        if (n > 0) std::memcpy(data, tail_.constData() + (at - tailAt_), size_t(n));
        return n;
    }
    extendHead(at + maxSize);
    return fromHead();
}

}  // namespace kvl
