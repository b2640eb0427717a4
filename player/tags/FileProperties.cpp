#include "player/tags/FileProperties.h"

#include <QFile>

#include "platform/loader/MediaInfo.h"
#include "player/tags/AddFile.h"
#include "player/tags/Fileinfo.h"

namespace kvl {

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
