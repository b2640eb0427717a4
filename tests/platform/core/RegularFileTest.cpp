// Opening outside files: only regular files, checked on the opened descriptor, read with a cap.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "HostileFiles.h"
#include "TestSupport.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TextFile.h"

using namespace kvl;

namespace {

TEST(RegularFile, OnlyRegularFilesOpenAndNothingWaits) {
    QTemporaryDir tmp;
    kvltest::HostileFiles hostile(tmp.path());
    const QString plain = tmp.filePath(QStringLiteral("plain.m3u"));
    ASSERT_TRUE(kvltest::writeFile(plain, "/music/a.mp3\n"));
    // Users link their music: a link to a regular file is that file.
    const QString linked = tmp.filePath(QStringLiteral("linked.m3u"));
    ASSERT_TRUE(QFile::link(plain, linked));
    const QString fifo = hostile.fifo(QStringLiteral("fifo.m3u"));
    const QString zero = hostile.zeroLink(QStringLiteral("zero.m3u"));
    kvltest::FifoWatchdog watchdog(hostile.fifos(), 3000);
    const struct {
        QString path;
        bool regular;
    } cases[] = {
        {plain, true},
        {linked, true},
        {fifo, false},
        {zero, false},
        {tmp.path(), false},  // a folder
        {tmp.filePath(QStringLiteral("missing.m3u")), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        RegularFile file(c.path);
        EXPECT_EQ(file.isOpen(), c.regular) << c.path.toStdString();
        QFile qfile;
        EXPECT_EQ(openRegularFile(qfile, c.path), c.regular) << c.path.toStdString();
        QByteArray bytes;
        EXPECT_EQ(readFileBytes(c.path, &bytes), c.regular) << c.path.toStdString();
        QStringList lines;
        EXPECT_EQ(readTextLines(c.path, &lines), c.regular) << c.path.toStdString();
        if (c.regular) {
            EXPECT_EQ(lines, QStringList{QStringLiteral("/music/a.mp3")});
            EXPECT_EQ(file.size(), 13);
            EXPECT_EQ(qfile.readAll(), "/music/a.mp3\n");
            // The descriptor is blocking again, and its name names the very file.
            EXPECT_EQ(::fcntl(file.descriptor(), F_GETFL) & O_NONBLOCK, 0);
            EXPECT_EQ(kvltest::readFile(QString::fromLatin1(file.descriptorPath())),
                      "/music/a.mp3\n");
        }
    }
    EXPECT_FALSE(watchdog.fired()) << "a reader waited on a FIFO";
}

TEST(RegularFile, ReadsAreCapped) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("big.kvl"));
    ASSERT_TRUE(kvltest::writeFile(path, QByteArray(1000, 'x')));
    QByteArray bytes;
    bool tooLarge = true;
    EXPECT_TRUE(readRegularFile(path, &bytes, 1000, &tooLarge));
    EXPECT_EQ(bytes.size(), 1000);
    EXPECT_FALSE(tooLarge);
    bytes = "kept";
    EXPECT_FALSE(readRegularFile(path, &bytes, 999, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_EQ(bytes, "kept");
    // A sparse file claims a size it never had written; it is refused by what it claims.
    const QString sparse = tmp.filePath(QStringLiteral("sparse.kvl"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kTextFileReadCap + 1));
    }
    EXPECT_FALSE(readFileBytes(sparse, &bytes));
    // Files of /proc say 0 bytes and still hold text: the cap counts what is read.
    EXPECT_TRUE(readRegularFile(QStringLiteral("/proc/self/status"), &bytes, 1 << 20));
    EXPECT_TRUE(bytes.contains("Pid:"));
    EXPECT_FALSE(readRegularFile(QStringLiteral("/proc/self/status"), &bytes, 16, &tooLarge));
    EXPECT_TRUE(tooLarge);
}

}  // namespace
