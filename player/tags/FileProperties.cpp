/*
 * Builds the texts of the property rows and joins them with their captions for copying. Reading
 * goes in a fixed order: the file's size, then the rows asked from MediaInfo before it is closed,
 * then a corrected length for WavPack. Row numbers index the captions, the values and the row
 * table alike, so all three must keep one order.
 */
#include "player/tags/FileProperties.h"

#include <QFile>

#include "platform/core/RegularFile.h"
#include "platform/loader/MediaInfo.h"
#include "player/tags/AddFile.h"
#include "player/tags/Fileinfo.h"
#include "player/tags/Wavpack.h"

namespace kvl {

namespace {

// A length in the form MediaInfo gives "Duration/String3" in: "00:00:05.000".
QString durationText(qint64 ms) {
    // 3,725,042 ms gives "01:02:05.042". The widths are minimums, so 100 hours show three digits.
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// MediaInfo measures a WavPack file by its first blocks only (a 5-second file shows as one or
// half a second): the length is the sample count the WavPack library reads from the file.
void putWavpackLength(const QString& path, FilePropertyTexts& values) {
    if (GetFileExtension(path) != QLatin1String("wv")) return;
    Wavpack wavpack;
    wavpack.ReadStreamInfo(path);
    if (wavpack.NumSamples <= 0 || wavpack.SampleRate <= 0) return;
    // Half the rate is added so that the division rounds to the nearest millisecond: 100,000
    // samples at 44,100 Hz give 2268, not 2267.
    const qint64 ms = (wavpack.NumSamples * 1000 + wavpack.SampleRate / 2) / wavpack.SampleRate;
    values[AudioDurationPropertyRow] = durationText(ms);
}

}  // namespace

FilePropertyTexts filePropertyCaptions() {
    FilePropertyTexts captions;
    for (int i = 0; i < FilePropertyRowCount; ++i)
        captions[size_t(i)] = QString::fromLatin1(kFilePropertyRows[size_t(i)].caption);
    return captions;
}

QString fileSizeText(qint64 bytes, QChar groupSeparator) {
    const double megabytes = double(bytes) / 1024.0 / 1024.0;
    QString number = QString::number(megabytes, 'f', 2);
    if (!groupSeparator.isNull()) {
        const qsizetype start = number.startsWith(u'-') ? 1 : 0;
        // Works from the right, so an insertion does not shift the places still to come:
        // 1234567.89 is split at 4, then at 1. Stopping above start keeps a separator from the
        // front of 345.00.
        for (qsizetype i = number.indexOf(u'.') - 3; i > start; i -= 3)
            number.insert(i, groupSeparator);
    }
    return number + QStringLiteral(" MB (") + QString::number(bytes) + QStringLiteral(" bytes)");
}

FilePropertyTexts readFileProperties(const QString& path, MediaInfo& info, QChar groupSeparator) {
    FilePropertyTexts values;
    values[0] = fileSizeText(GetFileSizeBytes(path), groupSeparator);
    info.Option(L"Internet", L"No");
    QFile file;
    if (openRegularFile(file, path)) parseWithMediaInfo(info, file);
    const auto get = [&](PropertyStream stream, const char* parameter) {
        return QString::fromStdWString(info.Get(static_cast<MediaInfoLib::stream_t>(stream), 0,
                                                QString::fromLatin1(parameter).toStdWString()));
    };
    for (int i = 1; i < FilePropertyRowCount; ++i) {
        const FilePropertyRow& row = kFilePropertyRows[size_t(i)];
        values[size_t(i)] = get(row.stream, row.parameter);
    }
    values[AudioFormatPropertyRow] += u' ' + get(PropertyStream::Audio, "Format_Profile");
    info.Close();
    // Runs last because it overwrites the length row filled from MediaInfo; when the WavPack
    // reader gives no length, that text stays.
    putWavpackLength(path, values);
    return values;
}

QString filePropertiesCopyText(const FilePropertyTexts& captions, const FilePropertyTexts& values) {
    QString text = QStringLiteral("Audio Stream\n");
    for (int i = 0; i < FilePropertyRowCount; ++i) {
        if (i == FirstVideoPropertyRow) text += QStringLiteral("\nVideo Stream\n");
        text += captions[size_t(i)] + u' ' + values[size_t(i)] + u'\n';
    }
    return text;
}

}  // namespace kvl
