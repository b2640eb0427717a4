#pragma once
// Ejecting a removable drive, named by its mount point or its device node. The device is found
// from /proc/self/mounts. Through UDisks2 on the system bus: every mounted file system of the
// drive is unmounted first (UDisks2 refuses to eject a drive while a file system of it is
// mounted), then the drive gets Drive.Eject. Without UDisks2 (no system bus, or the service
// refuses) libcdio ejects an optical device directly; that fails while the disc is mounted.
// Nothing is reported: a drive that cannot be found or ejected is left as it is. A test can put
// a recorder in place of the real calls.
#include <QString>
#include <functional>

namespace kvl::shell {

// The device node of a drive named by its mount point (as it stands in the mounts file) or by a
// device node; empty when the name matches neither.
QString ejectDevice(const QString& drive,
                    const QString& mountsFile = QStringLiteral("/proc/self/mounts"));

// Ejects the drive; false when it could not be ejected.
bool ejectDrive(const QString& drive);

using EjectHandler = std::function<bool(const QString& device)>;
// Replaces the real eject (nullptr restores it); returns the previous handler.
EjectHandler setEjectHandler(EjectHandler handler);

}  // namespace kvl::shell
