#include "converters/ConverterFileInfo.h"

#include "platform/loader/MediaInfo.h"

namespace kvl::converter {

namespace {

enum Stream { General = 0, Video = 1, Audio = 2 };

struct InfoRow {
    const char* caption;
    Stream stream;
    const char* parameter;
};

// Row 0 (the file size) and row 8 (format and profile) are put together in code.
constexpr InfoRow kRows[] = {
    {"File size", General, "FileSize"},
    {"Duration", Audio, "Duration/String3"},
    {"Bitrate", Audio, "BitRate/String"},
    {"Sample rate", Audio, "SamplingRate"},
    {"Bit depth", Audio, "BitDepth/String"},
    {"Channels", Audio, "Channel(s)/String"},
    {"Stream Size", Audio, "StreamSize/String"},
    {"Codec", Audio, "Codec"},
    {"Format", Audio, "Format"},
    {"BitRate Mode", Audio, "BitRate_Mode/String"},
    {"Format", Video, "Format"},
    {"Codec", Video, "Codec"},
    {"BitRate", Video, "BitRate/String"},
    {"Width", Video, "Width/String"},
    {"Height", Video, "Height/String"},
    {"Duration", Video, "Duration/String3"},
    {"Aspict Ratio", Video, "AspectRatio/String"},
    {"Frame Rate", Video, "FrameRate/String"},
    {"Codec/Info", Video, "Codec/Info"},
    {"Format Profile", Video, "Format_Profile"},
    {"Frame Count", Video, "FrameCount"},
    {"Encoded Library", Video, "Encoded_Library"},
    {"Stream Size", Video, "StreamSize/String"},
};
constexpr int kFormatRow = 8;

}  // namespace

int infoRowCount(ConverterKind kind) {
    return kind == ConverterKind::Video ? kAudioRowCount + kVideoRowCount : kAudioRowCount;
}

QStringList infoRowCaptions(ConverterKind kind) {
    QStringList captions;
    for (int i = 0; i < infoRowCount(kind); ++i)
        captions.append(QString::fromLatin1(kRows[i].caption));
    return captions;
}

QString formatFileSize(qint64 bytes, const QLocale& locale) {
    const double megabytes = static_cast<double>(bytes) / 1024.0 / 1024.0;
    return locale.toString(megabytes, 'f', 2) + QStringLiteral(" MB (") + QString::number(bytes) +
           QStringLiteral(" bytes)");
}

QStringList infoRowValues(ConverterKind kind, const InfoQuery& query, const QLocale& locale) {
    QStringList values;
    for (int i = 0; i < infoRowCount(kind); ++i) {
        const InfoRow& row = kRows[i];
        const QString parameter = QString::fromLatin1(row.parameter);
        if (i == 0) {
            bool ok = false;
            const qint64 size = query(row.stream, parameter).toLongLong(&ok);
            values.append(ok ? formatFileSize(size, locale) : QString());
        } else if (i == kFormatRow) {
            values.append(query(row.stream, parameter) + QLatin1Char(' ') +
                          query(row.stream, QStringLiteral("Format_Profile")));
        } else {
            values.append(query(row.stream, parameter));
        }
    }
    return values;
}

QStringList readFileInfo(ConverterKind kind, const QString& path) {
    kvl::MediaInfo info;
    info.Option(L"Internet", L"No");
    info.Open(path.toStdWString());
    const QStringList values = infoRowValues(kind, [&info](int stream, const QString& parameter) {
        return QString::fromStdWString(info.Get(static_cast<MediaInfoLib::stream_t>(stream), 0,
                                                parameter.toStdWString(), MediaInfoLib::Info_Text,
                                                MediaInfoLib::Info_Name));
    });
    info.Close();
    return values;
}

QString copyAllText(ConverterKind kind, const QStringList& captions, const QStringList& values) {
    auto rowLines = [&](int first, int last) {
        QStringList lines;
        for (int i = first; i < last && i < captions.size() && i < values.size(); ++i) {
            lines.append(captions[i] + QLatin1Char(' ') + values[i]);
        }
        return lines.join(QLatin1Char('\n'));
    };
    QString text = QStringLiteral("Audio Stream\n") + rowLines(0, kAudioRowCount);
    if (kind == ConverterKind::Video) {
        text += QStringLiteral("\nVideo Stream\n") +
                rowLines(kAudioRowCount, kAudioRowCount + kVideoRowCount);
    }
    return text;
}

}  // namespace kvl::converter
