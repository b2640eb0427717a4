/*
 * Asks libbluray for a disc's main title and turns its clips into file paths with times in 100-ns
 * units. A failure at any step leaves the returned title empty, so callers check isEmpty before
 * using clipAt.
 */
#include "platform/video/BlurayTitle.h"

#include <libbluray/bluray.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/loader/LateLibraries.h"

namespace kvl {

namespace {
qint64 ticksToUnits(quint64 ticks) {
    // Multiplying first keeps the precision: 90000 ticks give 10000000 units, one second.
    return static_cast<qint64>(ticks * 1000 / 9);  // 90 kHz to 100 ns
}
}  // namespace

QStringList BlurayTitle::paths() const {
    QStringList list;
    for (const BlurayClip& c : clips) list << c.path;
    return list;
}

// Needs clips in ascending start order. With starts 0, 50 and 90, time 60 gives 1; an empty list
// also gives 0, which is then no valid index.
int BlurayTitle::clipAt(qint64 time) const {
    int k = 0;
    while (k + 1 < clips.size() && clips[k + 1].start <= time) ++k;
    return k;
}

bool isBlurayIndex(const QString& path) {
    return QFileInfo(path).fileName().compare(QLatin1String("index.bdmv"), Qt::CaseInsensitive) ==
           0;
}

BlurayTitle readBlurayMainTitle(const QString& indexOrFolder, QString* missing) {
    BlurayTitle title;
    if (!late::blurayLoaded(missing)) return title;
    // The disc's root is the folder that holds BDMV.
    QString root = QFileInfo(indexOrFolder).absoluteFilePath();
    // Two steps up: /disc/BDMV/index.bdmv gives /disc.
    if (isBlurayIndex(root)) root = QFileInfo(QFileInfo(root).absolutePath()).absolutePath();
    BLURAY* bd = bd_open(QFile::encodeName(root).constData(), nullptr);
    if (!bd) return title;
    // This call builds the title list that the main title number and its info are taken from.
    if (bd_get_titles(bd, TITLES_RELEVANT, 0) > 0) {
        const int main = bd_get_main_title(bd);
        if (main >= 0) {
            if (BLURAY_TITLE_INFO* info = bd_get_title_info(bd, static_cast<uint32_t>(main), 0)) {
                const QString streams = root + QStringLiteral("/BDMV/STREAM/");
                for (uint32_t k = 0; k < info->clip_count; ++k) {
                    const BLURAY_CLIP_INFO& c = info->clips[k];
                    BlurayClip clip;
                    clip.path =
                        streams + QString::fromLatin1(c.clip_id, 5) + QStringLiteral(".m2ts");
                    clip.start = ticksToUnits(c.start_time);
                    // In and out times are on the clip's own clock, so only their difference is
                    // used.
                    clip.length = ticksToUnits(c.out_time - c.in_time);
                    title.clips.append(clip);
                }
                title.length = ticksToUnits(info->duration);
                bd_free_title_info(info);
            }
        }
    }
    bd_close(bd);
    return title;
}

}  // namespace kvl
