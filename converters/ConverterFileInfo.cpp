/*
 * Turns one media file into rows of display text and joins those rows for the clipboard. The
 * shared table kFilePropertyRows supplies both captions and queries, so index i means the same
 * property in either list. readFileInfo lets MediaInfo parse the file and hands infoRowValues a
 * lambda over that object; infoRowValues knows only the query function. Audio rows come first in
 * the table, so the audio kind simply stops earlier.
 */
#include "converters/ConverterFileInfo.h"

#include <QFile>

#include "platform/core/RegularFile.h"
#include "platform/loader/MediaInfo.h"
#include "player/tags/AddFile.h"
#include "player/tags/FilePropertyRows.h"

namespace kvl::converter {

int infoRowCount(ConverterKind kind) {
    return kind == ConverterKind::Video ? kAudioRowCount + kVideoRowCount : kAudioRowCount;
}

// The aspect-ratio caption is replaced by index, which is valid only for the video kind, whose
// list reaches that far.
QStringList infoRowCaptions(ConverterKind kind) {
    QStringList captions;
    for (int i = 0; i < infoRowCount(kind); ++i)
        captions.append(QString::fromLatin1(kFilePropertyRows[size_t(i)].caption));
    // framesmith's own spelling of the aspect-ratio row.
    if (kind == ConverterKind::Video)
        captions[AspectRatioPropertyRow] = QStringLiteral("Aspict Ratio");
    return captions;
}

// Only the megabyte figure follows the locale; the byte count is plain digits. With an English
// locale 1536000000 bytes gives "1,464.84 MB (1536000000 bytes)".
QString formatFileSize(qint64 bytes, const QLocale& locale) {
    const double megabytes = static_cast<double>(bytes) / 1024.0 / 1024.0;
    return locale.toString(megabytes, 'f', 2) + QStringLiteral(" MB (") + QString::number(bytes) +
           QStringLiteral(" bytes)");
}

QStringList infoRowValues(ConverterKind kind, const InfoQuery& query, const QLocale& locale) {
    QStringList values;
    for (int i = 0; i < infoRowCount(kind); ++i) {
        const FilePropertyRow& row = kFilePropertyRows[size_t(i)];
        const int stream = int(row.stream);
        const QString parameter = QString::fromLatin1(row.parameter);
        if (i == 0) {
            // An empty or non-numeric answer leaves ok false, so an unknown size shows as blank
            // instead of 0.00 MB.
            bool ok = false;
            const qint64 size = query(stream, parameter).toLongLong(&ok);
            values.append(ok ? formatFileSize(size, locale) : QString());
        } else if (i == AudioFormatPropertyRow) {
            // The separating space stays even when the profile comes back empty.
            values.append(query(stream, parameter) + QLatin1Char(' ') +
                          query(stream, QStringLiteral("Format_Profile")));
        } else {
            values.append(query(stream, parameter));
        }
    }
    return values;
}

QStringList readFileInfo(ConverterKind kind, const QString& path) {
    kvl::MediaInfo info;
    info.Option(L"Internet", L"No");
    // Fed from a file of our own opening, as the player's file information is: only a regular
    // file is read.
    QFile file;
    // When opening fails nothing is parsed, yet the queries below still run, so callers get a list
    // of the usual length.
    if (kvl::openRegularFile(file, path)) kvl::parseWithMediaInfo(info, file);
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
        // Bounded by both lists, so a shorter captions or values list cuts the block short without
        // reading past its end.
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
