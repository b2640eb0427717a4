#include "player/playlists/MpegAudioInfo.h"

#include <QFile>
#include <array>

namespace kvl {

namespace {

constexpr qint64 kSearchWindow = 64 * 1024;
constexpr int kMaxFrameBytes = 2881;  // more than any frame of a valid header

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return readMpegAudioInfo(file, file.size());
}

std::optional<MpegAudioInfo> readMpegAudioInfo(QIODevice& file, qint64 fileSize) {
    // Tags can be large (cover pictures) and stacked: step over their headers one by one.
    qint64 start = 0;
    while (file.seek(start)) {
        const qint64 tag = id3v2TagsSize(file.read(10));
        if (tag == 0) break;
        start += tag;
    }
    if (!file.seek(start)) return std::nullopt;
    const QByteArray window = file.read(kSearchWindow + 2 * 8 * kMaxFrameBytes);
    const auto* data = reinterpret_cast<const unsigned char*>(window.constData());
    const qint64 size = window.size();
    const qint64 audioEnd = [&] {
        // An ID3v1 tag at the end is no audio.
        qint64 end = fileSize;
        if (fileSize - start >= 128 && file.seek(fileSize - 128) && file.read(3) == "TAG") {
            end -= 128;
        }
        return end;
    }();
    for (qint64 at = 0; at + 4 <= size && at < kSearchWindow; ++at) {
        const auto first = parseMpegFrameHeader(data + at);
        if (!first) continue;
        // The following frames must be there and match, unless the file ends first.
        qint64 next = at + first->frameBytes;
        int matched = 1;
        bool ok = true;
        while (matched < 3 && ok) {
            if (start + next >= audioEnd) break;
            if (next + 4 > size) {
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
    return std::nullopt;
}

}  // namespace kvl
