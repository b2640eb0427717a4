/*
 * Answers, for a given converter kind, which names, file extensions and dialog filters apply. Each
 * function picks between a video and an audio value, and the extension arrays become string lists
 * on every call. Intake lists and dialog lists are separate, so a new format has to be added to
 * both.
 */
#include "converters/ConverterKind.h"

namespace kvl::converter {

namespace {

constexpr const char* kVideoIntake[] = {"avi", "mpg", "wmv", "vob", "mov",
                                        "mkv", "mp4", "flv", "3gp"};
// Holds pcm, which the dialog list lacks: the player can send such a file although Add Files has
// no filter for it.
constexpr const char* kAudioIntake[] = {"mp3", "ape", "wma", "ogg", "wav",  "m4a", "flac",
                                        "tta", "ac3", "mpc", "aac", "aiff", "ra",  "pcm"};
// The order here is the order of the single-format filters in the dialog.
constexpr const char* kVideoDialog[] = {"avi", "mpg", "flv", "mkv", "mp4",
                                        "wmv", "3gp", "mov", "vob"};
constexpr const char* kAudioDialog[] = {"mp3", "flac", "ape", "wav", "aac",  "m4a", "wma",
                                        "ogg", "ac3",  "tta", "mpc", "aiff", "ra"};

// N is deduced from the array, so entries can be added without keeping a count.
template <size_t N>
QStringList toList(const char* const (&items)[N]) {
    QStringList out;
    for (const char* item : items) out.append(QString::fromLatin1(item));
    return out;
}

}  // namespace

QString windowCaption(ConverterKind kind) {
    return kind == ConverterKind::Video ? QStringLiteral("Kelvo Media Player - Video Converter")
                                        : QStringLiteral("Kelvo Media Player - Audio Converter");
}

QString programName(ConverterKind kind) {
    return kind == ConverterKind::Video ? QStringLiteral("framesmith")
                                        : QStringLiteral("tonesmith");
}

QString presetsFileName(ConverterKind kind) {
    return kind == ConverterKind::Video ? QStringLiteral("framesmith.ini")
                                        : QStringLiteral("conv.ini");
}

QStringList intakeExtensions(ConverterKind kind) {
    return kind == ConverterKind::Video ? toList(kVideoIntake) : toList(kAudioIntake);
}

// The combined entry is written out by hand and must be kept in step with the dialog arrays.
QStringList addFilesFilters(ConverterKind kind) {
    QStringList filters;
    const QStringList extensions =
        kind == ConverterKind::Video ? toList(kVideoDialog) : toList(kAudioDialog);
    if (kind == ConverterKind::Video) {
        filters.append(
            QStringLiteral("All Video (*.avi *.mpg *.flv *.mkv *.mp4 *.wmv *.3gp *.mov *.vob)"));
    } else {
        filters.append(
            QStringLiteral("All Audio (*.mp3 *.flac *.ape *.wav *.aac *.m4a *.wma *.ogg "
                           "*.ac3 *.tta *.mpc *.aiff *.ra)"));
    }
    // arg replaces both occurrences of %1, so "mp3" becomes "mp3 (*.mp3)".
    for (const QString& ext : extensions) filters.append(QStringLiteral("%1 (*.%1)").arg(ext));
    return filters;
}

// The order matters: ConverterWindow::loadPlaylist numbers the filters from 1, so KVL is 1, M3U is
// 2 and PLS is 3.
QStringList loadPlaylistFilters() {
    return {QStringLiteral("KVL (*.kvl)"), QStringLiteral("M3U (*.m3u *.m3u8)"),
            QStringLiteral("PLS (*.pls)")};
}

}  // namespace kvl::converter
