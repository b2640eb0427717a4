#include "SubRip.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace kvl {

QString decodeSubtitleText(const QByteArray& bytes) {
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);  // drops the mark itself
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid()) return cp1252(bytes);
    return QString::fromLatin1(bytes);
}

namespace {

// HH:MM:SS,mmm --> HH:MM:SS,mmm; the milliseconds are read but the times are kept in whole seconds.
const QRegularExpression& timingLine() {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d+):(\d{1,2}):(\d{1,2})(?:[,.]\d+)?\s*-->\s*(\d+):(\d{1,2}):(\d{1,2})(?:[,.]\d+)?)"));
    return re;
}

int seconds(const QRegularExpressionMatch& m, int first) {
    return m.captured(first).toInt() * 3600 + m.captured(first + 1).toInt() * 60 +
           m.captured(first + 2).toInt();
}

void takeBlock(const QStringList& block, QList<SubtitleCue>& cues) {
    if (block.isEmpty()) return;
    // The number line is optional: some files leave it out.
    qsizetype t = block.first().contains(QStringLiteral("-->")) ? 0 : 1;
    if (t >= block.size()) return;
    const QRegularExpressionMatch m = timingLine().match(block[t]);
    if (!m.hasMatch()) return;
    SubtitleCue cue{seconds(m, 1), seconds(m, 4), {}};
    if (cue.start >= cue.end) return;
    QStringList lines;
    for (qsizetype i = t + 1; i < block.size(); ++i) lines << block[i].trimmed();
    cue.text = lines.join(QLatin1Char(' '));
    cues << cue;
}

}  // namespace

QList<SubtitleCue> parseSubRip(const QString& text) {
    QList<SubtitleCue> cues;
    QStringList block;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            takeBlock(block, cues);
            block.clear();
        } else {
            block << line;
        }
    }
    takeBlock(block, cues);
    return cues;
}

bool loadSubRipFile(const QString& path, QList<SubtitleCue>& cues) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    cues = parseSubRip(decodeSubtitleText(file.readAll()));
    return true;
}

int subtitleCueAt(const QList<SubtitleCue>& cues, qint64 second, int offset) {
    for (qsizetype i = 0; i < cues.size(); ++i)
        if (cues[i].start + offset <= second && second <= cues[i].end + offset) return int(i);
    return -1;
}

}  // namespace kvl
