#pragma once
// Drives as the player sees them on Linux: a drive is a mount point from /proc/self/mounts
// (pseudo file systems left out); a CD-ROM drive is an optical device (/dev/sr*) or a mount of
// type iso9660 or udf. The mounts file can be replaced for tests.
#include <QString>
#include <QStringList>

namespace kvl {

struct MountEntry {
    QString device;
    QString mountPoint;
    QString type;
};

QList<MountEntry> readMounts(const QString& mountsFile = QStringLiteral("/proc/self/mounts"));
bool isOpticalMount(const MountEntry& m);
// True when path (with or without a final "/") is the mount point of a CD-ROM drive, or the
// drive's device node (an audio CD has no file system to mount).
bool isCdRomDriveRoot(const QString& path,
                      const QString& mountsFile = QStringLiteral("/proc/self/mounts"));

}  // namespace kvl
