// Finding the drive an eject names, and the eject reaching the device of that drive.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/shell/Eject.h"

using namespace kvl::shell;

TEST(Eject, TheDriveIsFoundByMountPointOrDevice) {
    QTemporaryDir dir;
    const QString mounts = dir.filePath(QStringLiteral("mounts"));
    ASSERT_TRUE(kvltest::writeFile(mounts,
                                   "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                                   "/dev/sdb1 /media/my\\040stick vfat rw 0 0\n"
                                   "proc /proc proc rw 0 0\n"));
    const struct {
        const char* drive;
        const char* device;
    } cases[] = {
        {"/media/cdrom", "/dev/sr0"},
        {"/media/cdrom/", "/dev/sr0"},     // a trailing slash names the same folder
        {"/media/my stick", "/dev/sdb1"},  // a blank, escaped in the mounts file
        {"/media", ""},                    // not a mount point
        {"E:", ""},                        // a drive letter names nothing here
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ejectDevice(QString::fromUtf8(c.drive), mounts), QString::fromUtf8(c.device))
            << c.drive;
}

TEST(Eject, TheEjectGoesToTheDeviceOfTheMountPoint) {
    QStringList seen;
    setEjectHandler([&](const QString& device) {
        seen.append(device);
        return true;
    });
    const QString root = ejectDevice(QStringLiteral("/"));
    ASSERT_FALSE(root.isEmpty());
    EXPECT_TRUE(ejectDrive(QStringLiteral("/")));
    EXPECT_FALSE(ejectDrive(QStringLiteral("/no/such/mount")));
    setEjectHandler(nullptr);
    EXPECT_EQ(seen, QStringList{root});
}
