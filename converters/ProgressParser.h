#pragma once
// Turns what ffmpeg prints while it converts into the progress display: the input's duration
// from its "Duration:" line, the position reached from each "time=" field, the percentage and the
// bar. Output is taken as it comes; a line split between two reads is joined before it is read.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvl::converter {

struct ProgressState {
    QString durationText = QStringLiteral("00:00:00");
    QString positionText = QStringLiteral("00:00:00");
    QString percentText = QStringLiteral("0%");
    int maximum = 100;  // seconds of the input once a duration was read
    int position = 0;   // seconds reached
};

// "hh:mm:ss" (characters 1-2, 4-5 and 7-8) to seconds; false when a field is no number.
bool parseClock(const QString& text, int* seconds);

class ProgressParser {
public:
    // A new file: its duration is not known yet. The bar's maximum stays until a new one is read.
    void startFile();
    // Takes output as it arrives; returns the complete lines it finished (CR and LF both end one).
    QStringList feed(const QByteArray& bytes);
    // The child ended: a last line without a line end is read too.
    QStringList finish();
    // Back to the resting display (the maximum stays).
    void resetDisplay();

    const ProgressState& state() const { return state_; }
    bool durationKnown() const { return durationValid_; }

private:
    void readLine(const QString& line);

    ProgressState state_;
    QByteArray pending_;
    bool durationSeen_ = false;
    bool durationValid_ = false;
};

}  // namespace kvl::converter
