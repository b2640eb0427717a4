// writeFileAtomic on a disk that runs out of room: the old file stays, no truncated file appears.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <csignal>

#include "platform/core/TextFile.h"
#include "tests/support/TestSupport.h"

TEST(WriteFileAtomic, ShortWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.ini"));
    ASSERT_TRUE(kvltest::writeFile(path, "old contents"));

    // The file-size limit stands in for a full disk: the write stops after 512 bytes.
    bool written = true;
    kvltest::withFileSizeLimit(
        512, [&] { written = kvl::writeFileAtomic(path, QByteArray(4096, 'x')); });

    EXPECT_FALSE(written);
    EXPECT_EQ(kvltest::readFile(path), "old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("options.ini")});
}
