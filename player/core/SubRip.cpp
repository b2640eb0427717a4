#include "SubRip.h"

#include <QStringView>
#include <algorithm>
#include <limits>

#include "platform/core/TextFile.h"

namespace kvl {

QString decodeSubtitleText(const QByteArray& bytes) {
    return decodeText(bytes);
}

namespace {

// Reads a timing line "HH:MM:SS,mmm --> HH:MM:SS,mmm" from the left: hours of any number of
// digits, minutes and seconds of one or two, the milliseconds (after "," or ".") read but not kept,
// blanks around the arrow and before the start; whatever follows the end time is left alone.
class TimingReader {
public:
    explicit TimingReader(QStringView line) : line_(line) {}

    bool read(int* start, int* end) {
        skipBlanks();
        if (!time(start)) return false;
        milliseconds();
        skipBlanks();
        if (!literal(u"-->")) return false;
        skipBlanks();
        return time(end);
    }

private:
    // Past this many hours a time is later than any position; the figure stops growing there.
    static constexpr qint64 kHourLimit = std::numeric_limits<int>::max() / 3600 + 1;

    bool digit() const { return at_ < line_.size() && line_[at_] >= u'0' && line_[at_] <= u'9'; }
    int takeDigit() { return line_[at_++].unicode() - u'0'; }

    void skipBlanks() {
        while (at_ < line_.size() &&
               (line_[at_] == u' ' || (line_[at_] >= u'\t' && line_[at_] <= u'\r')))
            ++at_;
    }
    bool literal(QStringView text) {
        if (!line_.sliced(at_).startsWith(text)) return false;
        at_ += text.size();
        return true;
    }
    // One or two digits.
    bool twoDigits(int* value) {
        if (!digit()) return false;
        *value = takeDigit();
        if (digit()) *value = *value * 10 + takeDigit();
        return true;
    }
    bool hours(qint64* value) {
        if (!digit()) return false;
        *value = 0;
        while (digit()) *value = std::min(*value * 10 + takeDigit(), kHourLimit);
        return true;
    }
    // H:MM:SS in whole seconds, at most the largest int.
    bool time(int* seconds) {
        qint64 h = 0;
        int m = 0, s = 0;
        if (!hours(&h) || !literal(u":") || !twoDigits(&m) || !literal(u":") || !twoDigits(&s))
            return false;
        *seconds = int(std::min<qint64>(h * 3600 + m * 60 + s, std::numeric_limits<int>::max()));
        return true;
    }
    void milliseconds() {
        if (at_ + 1 < line_.size() && (line_[at_] == u',' || line_[at_] == u'.') &&
            line_[at_ + 1] >= u'0' && line_[at_ + 1] <= u'9') {
            ++at_;
            while (digit()) ++at_;
        }
    }

    QStringView line_;
    qsizetype at_ = 0;
};

void takeBlock(const QList<QStringView>& block, QList<SubtitleCue>& cues) {
    if (block.isEmpty()) return;
    // The number line is optional: some files leave it out.
    const qsizetype t = block.first().contains(u"-->") ? 0 : 1;
    if (t >= block.size()) return;
    SubtitleCue cue;
    if (!TimingReader(block[t]).read(&cue.start, &cue.end) || cue.start >= cue.end) return;
    for (qsizetype i = t + 1; i < block.size(); ++i) {
        if (i > t + 1) cue.text += QLatin1Char(' ');
        cue.text += block[i].trimmed();
    }
    cues << cue;
}

}  // namespace

QList<SubtitleCue> parseSubRip(const QString& text) {
    QList<SubtitleCue> cues;
    QList<QStringView> block;
    const QChar* const chars = text.constData();
    const qsizetype size = text.size();
    // One pass: each line is looked at where it stands, and a block is taken at the blank line
    // (or the end) that closes it.
    for (qsizetype begin = 0; begin <= size;) {
        qsizetype stop = begin;
        while (stop < size && chars[stop] != u'\n' && chars[stop] != u'\r') ++stop;
        const QStringView line(chars + begin, stop - begin);
        if (line.trimmed().isEmpty()) {
            if (!block.isEmpty()) {
                takeBlock(block, cues);
                block.clear();
            }
        } else {
            block << line;
        }
        if (stop == size) break;
        begin =
            stop + (chars[stop] == u'\r' && stop + 1 < size && chars[stop + 1] == u'\n' ? 2 : 1);
    }
    takeBlock(block, cues);
    return cues;
}

SubRipLoad loadSubRipFile(const QString& path, QList<SubtitleCue>& cues) {
    QByteArray bytes;
    switch (readFileBytesCapped(path, kMaxSubRipBytes, &bytes)) {
        case CappedRead::Read:
            cues = parseSubRip(decodeSubtitleText(bytes));
            return SubRipLoad::Loaded;
        case CappedRead::Unreadable:
            return SubRipLoad::Unreadable;
        case CappedRead::TooLarge:
            return SubRipLoad::TooLarge;
    }
    return SubRipLoad::Unreadable;
}

int subtitleCueAt(const QList<SubtitleCue>& cues, qint64 second, int offset) {
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const qint64 start = qint64(cues[i].start) + offset;
        const qint64 end = qint64(cues[i].end) + offset;
        if (start <= second && second <= end) return int(i);
    }
    return -1;
}

}  // namespace kvl
