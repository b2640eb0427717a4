/*
 * Resolves a mount point or device node to a device and then tries the ways of ejecting it in a
 * fixed order. ejectDrive stops when ejectDevice finds nothing; an installed handler replaces both
 * real routes and its result is final, otherwise libcdio is tried after UDisks2 has failed. The
 * UDisks2 route goes from device node to block object to drive object, which lets it recognise
 * other mounted partitions of the same drive. The handler slot is the only state kept between
 * calls.
 */
#include "platform/shell/Eject.h"

#include <cdio/cdio.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include "platform/core/Drives.h"
#include "platform/loader/LateLibraries.h"

namespace kvl::shell {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

EjectHandler& currentHandler() {
    static EjectHandler handler;
    return handler;
}

// The size test keeps the root path "/" from becoming empty; "/media/cd//" loses both slashes and
// gives "/media/cd".
QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

// The UDisks2 block object of a device node; empty when UDisks2 does not know it.
QString blockObject(const QDBusConnection& bus, const QString& device) {
    QDBusInterface manager(kService, QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                           QStringLiteral("org.freedesktop.UDisks2.Manager"), bus);
    if (!manager.isValid()) return {};
    const QVariantMap query{{QStringLiteral("path"), device}};
    const QDBusReply<QList<QDBusObjectPath>> reply =
        manager.call(QStringLiteral("ResolveDevice"), query, QVariantMap());
    if (!reply.isValid() || reply.value().isEmpty()) return {};
    return reply.value().first().path();
}

// The drive object a block object belongs to ("/" for none).
QString driveOf(const QDBusConnection& bus, const QString& block) {
    QDBusInterface props(kService, block, kProperties, bus);
    const QDBusReply<QDBusVariant> reply =
        props.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.UDisks2.Block"),
                   QStringLiteral("Drive"));
    if (!reply.isValid()) return {};
    // Get returns the property wrapped in a D-Bus variant, so it is unwrapped first and then read
    // as an object path.
    return qvariant_cast<QDBusObjectPath>(reply.value().variant()).path();
}

bool ejectThroughUdisks(const QString& device) {
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    const QString drive = driveOf(bus, blockObject(bus, device));
    if (drive.isEmpty() || drive == QLatin1String("/")) return false;
    // Every mounted file system of the same drive goes first.
    for (const MountEntry& m : readMounts()) {
        // Entries such as proc or tmpfs name no device node, so no bus call is spent on them.
        if (!m.device.startsWith(QLatin1String("/dev/"))) continue;
        const QString block = blockObject(bus, m.device);
        // Drive objects are compared, not device names: when sda1 is to be ejected and sda2 is
        // mounted from the same stick, both lead to one drive and sda2 is unmounted too.
        if (block.isEmpty() || driveOf(bus, block) != drive) continue;
        QDBusInterface fs(kService, block, QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                          bus);
        const QDBusMessage r = fs.call(QStringLiteral("Unmount"), QVariantMap());
        // One failed unmount ends this route before Eject is sent; file systems already unmounted
        // by the loop stay unmounted.
        if (r.type() == QDBusMessage::ErrorMessage) return false;
    }
    QDBusInterface d(kService, drive, QStringLiteral("org.freedesktop.UDisks2.Drive"), bus);
    return d.call(QStringLiteral("Eject"), QVariantMap()).type() != QDBusMessage::ErrorMessage;
}

bool ejectThroughCdio(const QString& device) {
    if (!late::cdioLoaded()) return false;
    // The encoded name is a temporary that lives until the end of this full expression, so its
    // pointer is valid throughout the call.
    return cdio_eject_media_drive(QFile::encodeName(device).constData()) == DRIVER_OP_SUCCESS;
}

}  // namespace

QString ejectDevice(const QString& drive, const QString& mountsFile) {
    const QString name = withoutTrailingSlash(drive);
    if (name.isEmpty()) return {};
    for (const MountEntry& m : readMounts(mountsFile)) {
        // Both sides are trimmed, so "/media/cd/" finds the entry "/media/cd"; the first matching
        // entry wins.
        if (withoutTrailingSlash(m.mountPoint) == name) return m.device;
    }
    // A device node needs no mount entry, so a drive with nothing mounted can still be named this
    // way, provided the node exists.
    if (name.startsWith(QLatin1String("/dev/")) && QFileInfo::exists(name)) return name;
    return {};
}

bool ejectDrive(const QString& drive) {
    const QString device = ejectDevice(drive);
    if (device.isEmpty()) return false;
    if (currentHandler()) return currentHandler()(device);
    return ejectThroughUdisks(device) || ejectThroughCdio(device);
}

EjectHandler setEjectHandler(EjectHandler handler) {
    EjectHandler old = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return old;
}

}  // namespace kvl::shell
