#include "player/tags/Mlp.h"

#include <QFile>

#include "platform/core/RegularFile.h"
#include "player/tags/ByteCursor.h"

namespace kvl {

namespace {
constexpr quint32 MlpMajorSync = 0xF8726FBB;
constexpr int MlpHeaderBytes = 20;
}  // namespace

quint32 mlpSampleRate(quint8 rateByte) {
    if (rateByte == 0x0F) return 0;
    // High four bits: bit 3 picks the 44.1 kHz family, the low three bits double it.
    const unsigned code = rateByte >> 4;
    const unsigned doublings = code & 0x7;
    if (doublings > 2) return 0;  // 0-2 and 8-10 are the defined rates; the rest name none
    const quint32 base = (code & 0x8) ? 44100 : 48000;
    return base << doublings;
}

int mlpBitrateFromHeader(QByteArrayView header) {
    ByteCursor in(header);
    in.skip(4);  // access-unit header
    if (in.u32be() != MlpMajorSync) return 0;
    in.skip(1);
    const quint8 rateByte = in.u8();
    in.skip(8);
    const quint16 peakWord = in.u16be();
    if (!in.ok()) return 0;
    // Bit 0 and bit 15 of the peak word are not part of the peak data rate. 64-bit arithmetic:
    // the largest word times the largest rate does not fit 32 bits.
    const quint64 bitsPerSecond = ((quint64(peakWord & 0x7FFE) * mlpSampleRate(rateByte)) + 8) >> 4;
    return static_cast<int>(bitsPerSecond / 1000);
}

int GetMlpBitrate(const QString& path) {
    QFile file;
    if (!openRegularFile(file, path)) return 0;
    return mlpBitrateFromHeader(file.read(MlpHeaderBytes));
}

}  // namespace kvl
