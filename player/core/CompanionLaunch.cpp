/*
 * Builds the arguments, addresses and window messages for the companion programs and passes them
 * to the platform helpers. The free functions keep no state. ConverterHandOff does: start()
 * launches the converter, poll() repeats on a timer until the window is found or the wait limit
 * has passed, and each outcome emits one signal and ends in finish(). Connect to the signals
 * before start(), which may emit either one before it returns.
 */
#include "player/core/CompanionLaunch.h"

#include <QTimer>
#include <QtEndian>

#include "platform/core/Paths.h"
#include "platform/messaging/WindowMessages.h"
#include "platform/shell/Programs.h"
#include "player/core/PlaybackArithmetic.h"

namespace kvl {

namespace {
// The converter message's code; the converters do not examine it.
constexpr quint64 kConverterPathCode = 1;

// The path as UTF-16LE text with its terminating NUL, as the converters read it.
QByteArray converterMessageData(const QString& path) {
    // Each UTF-16 unit is stored low byte first on any machine, a surrogate pair as its two units.
    // "/a" gives 4 bytes of text and 2 of NUL, which is the size reserved.
    QByteArray data;
    data.reserve((path.size() + 1) * 2);
    for (const QChar c : path) {
        const quint16 unit = qToLittleEndian(c.unicode());
        data.append(reinterpret_cast<const char*>(&unit), 2);
    }
    data.append(2, '\0');
    return data;
}
}  // namespace

ConverterChoice converterFor(const QString& path, const QString& audioMasks) {
    return extensionInMasks(GetFileExtension(path), audioMasks) ? ConverterChoice::Audio
                                                                : ConverterChoice::Video;
}

QString converterProgram(ConverterChoice choice) {
    return choice == ConverterChoice::Audio ? QStringLiteral("tonesmith")
                                            : QStringLiteral("framesmith");
}

QString converterWindowClass() {
    return QStringLiteral("TForm1");
}

QString converterCaption(ConverterChoice choice) {
    return choice == ConverterChoice::Audio
               ? QStringLiteral("Kelvo Media Player - Audio Converter")
               : QStringLiteral("Kelvo Media Player - Video Converter");
}

QStringList coverArguments(const QString& artist, const QString& album, const QString& path) {
    QString query = artist + QLatin1Char(' ') + album;
    query.replace(QLatin1Char(' '), QLatin1Char('+'));
    // "/m/My Disc/1.flac" is cut to "/m/My Disc/" and sent as "/m/My#*0+##Disc/". Without a "/"
    // the length is -1 + 1 = 0, so the folder is empty.
    QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    folder.replace(QLatin1Char(' '), QStringLiteral("#*0+##"));
    return {QStringLiteral("-start"), query, folder};
}

QUrl lyricsAddress(const QString& baseAddress, const QString& artist, const QString& title) {
    // The ":" is added after encoding, so a colon inside a tag, written as %3A, cannot be taken
    // for the separator. The base address must already be in encoded form.
    const QByteArray page =
        QUrl::toPercentEncoding(artist.trimmed()) + ':' + QUrl::toPercentEncoding(title.trimmed());
    return QUrl::fromEncoded(baseAddress.toUtf8() + page, QUrl::StrictMode);
}

bool startConverter(ConverterChoice choice) {
    return shell::startProgram(converterProgram(choice), {QStringLiteral("-start")});
}

bool startCoverDownload(const QString& artist, const QString& album, const QString& path) {
    return shell::startProgram(QStringLiteral("sleevefetch"), coverArguments(artist, album, path));
}

bool startRadio() {
    return shell::startProgram(QStringLiteral("klvRadio"), {QStringLiteral("-start")});
}

bool startLevelMeter() {
    return shell::startProgram(QStringLiteral("needlegauge"), {});
}

bool startNewPlayer() {
    return shell::startProgram(QStringLiteral("KelvoMediaPlayer"), {QStringLiteral("/N")});
}

bool startExternalApp(const QString& program, const QString& path) {
    if (program.isEmpty()) return false;
    return shell::startProgram(program, {path});
}

bool openLyrics(const QString& baseAddress, const QString& artist, const QString& title) {
    return shell::openUrl(lyricsAddress(baseAddress, artist, title));
}

bool openWebPage(const QString& address) {
    return shell::openUrl(QUrl(address));
}

ConverterHandOff::ConverterHandOff(ConverterChoice choice, QStringList paths, QObject* parent)
    : QObject(parent), choice_(choice), paths_(std::move(paths)), timer_(new QTimer(this)) {
    timer_->setInterval(kPollIntervalMs);
    connect(timer_, &QTimer::timeout, this, &ConverterHandOff::poll);
}

void ConverterHandOff::start() {
    if (!startConverter(choice_)) {
        emit failed(QStringLiteral("Cannot start ") + converterProgram(choice_) +
                    QStringLiteral(": the files were not sent to it."));
        finish();
        return;
    }
    waited_.start();
    timer_->start();
    // The clock and timer must run before this call, because poll() reads the one and stops the
    // other. Polling at once serves a converter that already runs without waiting for the first
    // tick.
    poll();
}

void ConverterHandOff::poll() {
    const auto window = findWindow(converterWindowClass(), converterCaption(choice_));
    if (window) {
        timer_->stop();
        for (const QString& path : std::as_const(paths_))
            sendCopyData(*window, kConverterPathCode, converterMessageData(path));
        emit delivered(static_cast<int>(paths_.size()));
        finish();
        return;
    }
    // Tested after the window search, so a window found on the last tick is still served.
    if (waited_.elapsed() >= waitLimitMs_) {
        timer_->stop();
        emit failed(QStringLiteral("The window of ") + converterProgram(choice_) +
                    QStringLiteral(" did not appear within ") +
                    QString::number(waitLimitMs_ / 1000) +
                    QStringLiteral(" seconds: the files were not sent to it."));
        finish();
    }
}

void ConverterHandOff::finish() {
    // This runs inside the object's own methods, so deletion is left to the event loop. The object
    // must therefore be created with new.
    deleteLater();
}

}  // namespace kvl
