#include "player/tags/FileProperties.h"

#include <QFile>

#include "platform/loader/MediaInfo.h"
#include "player/tags/AddFile.h"
#include "player/tags/Fileinfo.h"

namespace kvl {

namespace {

enum class Source { Size, Audio, Video };

struct RowSpec {
    const char* caption;
    Source source;
    const wchar_t* parameter;
};

constexpr std::array<RowSpec, FilePropertyRowCount> kRows = {{
    {"File size", Source::Size, L""},
    {"Duration", Source::Audio, L"Duration/String3"},
    {"Bitrate", Source::Audio, L"BitRate/String"},
    {"Sample rate", Source::Audio, L"SamplingRate"},
    {"Bit depth", Source::Audio, L"BitDepth/String"},
    {"Channels", Source::Audio, L"Channel(s)/String"},
    {"Stream Size", Source::Audio, L"StreamSize/String"},
    {"Codec", Source::Audio, L"Codec"},
    {"Format", Source::Audio, L"Format"},  // followed by one space and Format_Profile
    {"BitRate Mode", Source::Audio, L"BitRate_Mode/String"},
    {"Format", Source::Video, L"Format"},
    {"Codec", Source::Video, L"Codec"},
    {"BitRate", Source::Video, L"BitRate/String"},
    {"Width", Source::Video, L"Width/String"},
    {"Height", Source::Video, L"Height/String"},
    {"Duration", Source::Video, L"Duration/String3"},
    {"Aspect Ratio", Source::Video, L"AspectRatio/String"},
    {"Frame Rate", Source::Video, L"FrameRate/String"},
    {"Codec/Info", Source::Video, L"Codec/Info"},
    {"Format Profile", Source::Video, L"Format_Profile"},
    {"Frame Count", Source::Video, L"FrameCount"},
    {"Encoded Library", Source::Video, L"Encoded_Library"},
    {"Stream Size", Source::Video, L"StreamSize/String"},
}};

constexpr int kAudioFormatRow = 8;

}  // namespace

FilePropertyTexts filePropertyCaptions() {
    FilePropertyTexts captions;
    for (int i = 0; i < FilePropertyRowCount; ++i)
        captions[size_t(i)] = QString::fromLatin1(kRows[size_t(i)].caption);
    return captions;
}

QString fileSizeText(qint64 bytes, QChar groupSeparator) {
    const double megabytes = double(bytes) / 1024.0 / 1024.0;
    QString number = QString::number(megabytes, 'f', 2);
    if (!groupSeparator.isNull()) {
        const qsizetype start = number.startsWith(u'-') ? 1 : 0;
        for (qsizetype i = number.indexOf(u'.') - 3; i > start; i -= 3)
            number.insert(i, groupSeparator);
    }
    return number + QStringLiteral(" MB (") + QString::number(bytes) + QStringLiteral(" bytes)");
}

FilePropertyTexts readFileProperties(const QString& path, MediaInfo& info, QChar groupSeparator) {
    FilePropertyTexts values;
    values[0] = fileSizeText(GetFileSizeBytes(path), groupSeparator);
    info.Option(L"Internet", L"No");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) parseWithMediaInfo(info, file);
    const auto get = [&](Source source, const wchar_t* parameter) {
        const MediaInfoLib::stream_t kind =
            source == Source::Audio ? MediaInfoLib::Stream_Audio : MediaInfoLib::Stream_Video;
        return QString::fromStdWString(info.Get(kind, 0, parameter));
    };
    for (int i = 1; i < FilePropertyRowCount; ++i) {
        const RowSpec& row = kRows[size_t(i)];
        values[size_t(i)] = get(row.source, row.parameter);
    }
    values[kAudioFormatRow] += u' ' + get(Source::Audio, L"Format_Profile");
    info.Close();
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
