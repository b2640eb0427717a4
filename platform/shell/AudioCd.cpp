/*
 * Finds optical drives and lists the tracks of a disc or disc image by way of libcdio. Both track
 * functions go through openDisc, which turns the given path into a device or image and loads the
 * library before the first libcdio call. The handle it returns belongs to the caller, who must
 * release it with cdio_destroy.
 */
#include "platform/shell/AudioCd.h"

#include <cdio/cdio.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include "platform/core/Drives.h"
#include "platform/loader/LateLibraries.h"

namespace kvl::shell {

// Tries the path as a device node first, following a link such as /dev/cdrom to /dev/sr0, and then
// as a mount point in the mounts table. Trailing slashes are cut on both sides, so "/media/cd/"
// matches "/media/cd"; a lone "/" stays.
QString opticalDevice(const QString& drivePath, const QString& mountsFile) {
    QString path = drivePath;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    if (QFileInfo(target).fileName().startsWith(QLatin1String("sr")) &&
        target.startsWith(QLatin1String("/dev/"))) {
        return target;
    }
    for (const MountEntry& m : readMounts(mountsFile)) {
        QString point = m.mountPoint;
        while (point.size() > 1 && point.endsWith(QLatin1Char('/'))) point.chop(1);
        if (point == path && isOpticalMount(m)) return m.device;
    }
    return {};
}

namespace {

// libcdio is opened at the first disc (platform/loader/LateLibrary.h). Without it there is no
// drive and no disc, and the log says why.
bool cdioLoaded() {
    QString missing;
    if (late::cdioLoaded(&missing)) return true;
    qWarning().noquote() << missing;
    return false;
}

// The disc in the drive, or the disc a disc image (BIN/CUE, TOC, NRG) holds; nullptr without one.
CdIo_t* openDisc(const QString& drivePath) {
    // A regular file is taken as a disc image; anything else has to resolve to an optical device.
    const bool image = QFileInfo(drivePath).isFile();
    const QString device = image ? drivePath : opticalDevice(drivePath);
    if (device.isEmpty() || !cdioLoaded()) return nullptr;
    // For an image libcdio works out the format itself; for a drive it is told to use the device
    // driver. The caller gets nullptr when the open fails.
    return cdio_open(QFile::encodeName(device).constData(), image ? DRIVER_UNKNOWN : DRIVER_DEVICE);
}

}  // namespace

QStringList audioCdTrackFiles(const QString& drivePath) {
    QStringList files;
    CdIo_t* cdio = openDisc(drivePath);
    if (!cdio) return files;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    QString root = drivePath;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
    if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK) {
        for (track_t t = first; t < first + count; ++t) {
            // Data tracks are left out but the numbering is kept: if track 1 holds data and 2 and
            // 3 audio, the names are Track02.cda and Track03.cda.
            if (cdio_get_track_format(cdio, t) != TRACK_FORMAT_AUDIO) continue;
            files.append(root + QStringLiteral("/Track%1.cda").arg(t, 2, 10, QLatin1Char('0')));
        }
    }
    cdio_destroy(cdio);
    return files;
}

std::optional<qint32> audioCdTrackSectors(const QString& drivePath, int track) {
    CdIo_t* cdio = openDisc(drivePath);
    if (!cdio) return std::nullopt;
    std::optional<qint32> sectors;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    // The range is checked on the int, before the cast to the 8-bit track_t; otherwise 257 would
    // wrap to 1 and yield the length of another track. The format is not checked, so a data track
    // gets a length as well.
    if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK && track >= first &&
        track < first + count) {
        sectors = static_cast<qint32>(cdio_get_track_sec_count(cdio, static_cast<track_t>(track)));
    }
    cdio_destroy(cdio);
    return sectors;
}

QStringList opticalDrives() {
    QStringList drives;
    if (!cdioLoaded()) return drives;
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        // The array ends with a null pointer, and it must go back to libcdio as a whole once the
        // names are copied.
        for (char** d = devices; *d; ++d) drives << QFile::decodeName(*d);
        cdio_free_device_list(devices);
    }
    return drives;
}

}  // namespace kvl::shell
