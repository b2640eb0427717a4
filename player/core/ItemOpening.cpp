/*
 * Turns an extension, the settings or a CUE sheet's lines into the values needed to open an item,
 * and gathers the effect plug-in files. The functions keep no state; cueTrackTimes reads both its
 * times through minutesSecondsText, and effectFiles walks the folders effectFolders gives.
 */
#include "player/core/ItemOpening.h"

#include <QDir>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "platform/loader/PluginLibrary.h"

namespace audio = kvl::audio;

namespace kvl {

int engineFormatIndex(const QString& extension) {
    for (size_t i = 0; i < kEngineFormats.size(); ++i) {
        // The comparison is exact, so "mp3" gives 2 while "MP3" runs through the list and gives
        // 33.
        if (extension == QLatin1String(kEngineFormats[i])) return static_cast<int>(i);
    }
    return kNotAnEngineFormat;
}

quint32 engineStreamFlags(const Options& settings, bool mixerOutput) {
    quint32 flags = audio::UNICODE_PATH;
    if (settings.floatOutput()) flags |= audio::SAMPLE_FLOAT;
    if (settings.softwareMixing()) flags |= audio::SAMPLE_SOFTWARE;
    if (mixerOutput) flags |= audio::STREAM_DECODE;
    return flags;
}

int minutesSecondsText(const QString& text) {
    // Frames are ignored: " 03:25:40" is trimmed and split into three fields, and the first two
    // give 3 * 60 + 25 = 205.
    const QStringList fields = text.trimmed().split(QLatin1Char(':'));
    if (fields.size() < 2) return 0;
    bool okMinutes = false, okSeconds = false;
    const int minutes = fields[0].trimmed().toInt(&okMinutes);
    const int seconds = fields[1].trimmed().toInt(&okSeconds);
    return okMinutes && okSeconds ? minutes * 60 + seconds : 0;
}

CueTrackTimes cueTrackTimes(const QStringList& sheet, const QString& track,
                            const QString& duration) {
    CueTrackTimes times;
    const QString wanted = QStringLiteral("TRACK ") + track;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QString line = sheet[i].trimmed();
        // Nine characters are compared, "TRACK " and three more, so a track of "01 AUDIO" finds
        // the line "TRACK 01 AUDIO".
        if (track.isEmpty() || line.left(9) != wanted.left(9) || wanted.size() < 9) continue;
        for (qsizetype j = i + 1; j < sheet.size(); ++j) {
            const QString index = sheet[j].trimmed();
            if (index.left(8) == QLatin1String("INDEX 01")) {
                times.start = minutesSecondsText(index.mid(8));
                break;
            }
        }
        break;
    }
    times.length = minutesSecondsText(duration);
    return times;
}

QStringList effectFolders() {
    return {QDir(executableFolder()).filePath(QStringLiteral("VSTeffects")),
            QDir(dataFolder()).filePath(QStringLiteral("VSTeffects"))};
}

QStringList effectFiles() {
    QStringList files;
    for (const QString& folder : effectFolders()) files << plugins::pluginFiles(folder);
    return files;
}

}  // namespace kvl
