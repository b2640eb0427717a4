#include "converters/ProgressParser.h"

namespace kvl::converter {

namespace {

const QString kDurationMark = QStringLiteral("Duration:");
const QString kTimeMark = QStringLiteral("time=");
constexpr int kClockLength = 8;

bool twoDigits(const QString& text, qsizetype at, int* value) {
    bool ok = false;
    *value = text.mid(at, 2).toInt(&ok);
    return ok && *value >= 0;
}

}  // namespace

bool parseClock(const QString& text, int* seconds) {
    int h = 0;
    int m = 0;
    int s = 0;
    if (text.size() < kClockLength || !twoDigits(text, 0, &h) || !twoDigits(text, 3, &m) ||
        !twoDigits(text, 6, &s)) {
        return false;
    }
    *seconds = h * 3600 + m * 60 + s;
    return true;
}

void ProgressParser::startFile() {
    pending_.clear();
    durationSeen_ = false;
    durationValid_ = false;
}

void ProgressParser::resetDisplay() {
    const int maximum = state_.maximum;
    state_ = ProgressState();
    state_.maximum = maximum;
}

QStringList ProgressParser::feed(const QByteArray& bytes) {
    pending_.append(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const char c = pending_[i];
        if (c != '\r' && c != '\n') continue;
        if (i > start) lines.append(QString::fromUtf8(pending_.constData() + start, i - start));
        start = i + 1;
    }
    pending_.remove(0, start);
    for (const QString& line : lines) readLine(line);
    return lines;
}

QStringList ProgressParser::finish() {
    QStringList lines;
    if (!pending_.isEmpty()) lines.append(QString::fromUtf8(pending_));
    pending_.clear();
    for (const QString& line : lines) readLine(line);
    return lines;
}

void ProgressParser::readLine(const QString& line) {
    if (!durationSeen_) {
        const qsizetype d = line.indexOf(kDurationMark);
        if (d >= 0) {
            durationSeen_ = true;
            const QString text = line.mid(d + kDurationMark.size() + 1, kClockLength);
            int seconds = 0;
            // A duration that is no clock ("N/A") gives no percentage for this file.
            if (parseClock(text, &seconds)) {
                durationValid_ = true;
                state_.durationText = text;
                state_.maximum = seconds;
            }
        }
    }
    const qsizetype v = line.lastIndexOf(kTimeMark);
    if (v < 0) return;
    const QString text = line.mid(v + kTimeMark.size(), kClockLength);
    int seconds = 0;
    if (!parseClock(text, &seconds)) return;
    state_.positionText = text;
    state_.position = seconds;
    if (durationValid_ && state_.maximum > 0) {
        state_.percentText = QString::number(seconds * 100 / state_.maximum) + QLatin1Char('%');
    }
}

}  // namespace kvl::converter
