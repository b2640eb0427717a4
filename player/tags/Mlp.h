#pragma once
// The peak bit rate of an MLP (Meridian Lossless Packing) file, read from the major-sync header of
// its first access unit.
#include <QByteArrayView>
#include <QString>

namespace kvl {

// The peak bit rate in kbit/s; 0 when the file cannot be opened, is no MLP stream, or its
// sample-rate code names no rate.
int GetMlpBitrate(const QString& path);

// The same from the first bytes of the file (at least 20 are needed).
int mlpBitrateFromHeader(QByteArrayView header);

// The sample rate in Hz that an MLP major sync's rate byte stands for; 0 for codes that are no
// rate.
quint32 mlpSampleRate(quint8 rateByte);

}  // namespace kvl
