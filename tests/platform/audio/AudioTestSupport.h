#pragma once
// Helpers of the audio engine's tests: reference decodes by ffmpeg and simple measurements.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "tests/support/TestSupport.h"

namespace audiotest {

// ffmpeg's own decode of a file as interleaved floats at the file's rate and channel count.
inline std::vector<float> referenceDecode(const QString& path, const QStringList& extra = {}) {
    QByteArray out;
    QStringList args = {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                        QStringLiteral("-i"), path};
    args += extra;
    args += {QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")};
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral("ffmpeg"), args);
    p.waitForFinished(120000);
    out = p.readAllStandardOutput();
    std::vector<float> samples(static_cast<size_t>(out.size()) / sizeof(float));
    std::memcpy(samples.data(), out.constData(), samples.size() * sizeof(float));
    return samples;
}

// Everything a decoding channel gives, read through ChannelGetData.
inline std::vector<float> drain(kvl::audio::Handle handle) {
    std::vector<float> all;
    std::vector<float> block(4096);
    for (;;) {
        const int got = kvl::audio::ChannelGetData(handle, block.data(),
                                                   static_cast<int>(block.size() * sizeof(float)));
        if (got <= 0) break;
        all.insert(all.end(), block.begin(), block.begin() + got / static_cast<int>(sizeof(float)));
    }
    return all;
}

inline double rms(const std::vector<float>& s, size_t from = 0, size_t step = 1,
                  size_t offset = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from + offset; i < s.size(); i += step, ++n) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0.0;
}

inline double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

inline float maxDifference(const std::vector<float>& a, const std::vector<float>& b, size_t count) {
    float worst = 0;
    for (size_t i = 0; i < count && i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

}  // namespace audiotest
