#pragma once
// Audio CDs through libcdio. A drive is an optical device node (/dev/sr0, or a link to one) or the
// mount point of an optical drive; its tracks are named "<drive>/TrackNN.cda", as the player lists
// them in playlists. Without a drive or a disc the list is empty.
#include <QString>
#include <QStringList>
#include <optional>

namespace kvl::shell {

// The device node behind a drive path; empty when the path is no optical drive.
QString opticalDevice(const QString& drivePath,
                      const QString& mountsFile = QStringLiteral("/proc/self/mounts"));
// The audio tracks of the disc in the drive (or of a disc image file), as track file names.
QStringList audioCdTrackFiles(const QString& drivePath);
// The system's optical drives (device nodes such as /dev/sr0).
QStringList opticalDrives();
// The length in sectors (1/75 s) of track `track` of the disc in the drive (or in a disc image
// file); nothing without a drive, a disc or such a track.
std::optional<qint32> audioCdTrackSectors(const QString& drivePath, int track);

}  // namespace kvl::shell
