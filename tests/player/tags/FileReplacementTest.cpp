// Replacing a tagged file whole: the new file appears only at the commit, through a link it
// replaces the file the link names, it keeps mode and times, and an abandoned or refused
// replacement leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "player/tags/FileReplacement.h"

using kvl::FileReplacement;

namespace {

QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

}  // namespace

TEST(FileReplacement, CommitReplacesTheLinkedFileWholeKeepingModeAndTimes) {
    QTemporaryDir dir;
    const QString target = dir.filePath("song.wv");
    const QString link = dir.filePath("link.wv");
    ASSERT_TRUE(kvltest::writeFile(target, "old contents"));
    ASSERT_TRUE(QFile::setPermissions(
        target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::link(target, link));
    const QDateTime modified = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    FileReplacement r(link);
    ASSERT_TRUE(r.begin(true));
    EXPECT_EQ(kvltest::readFile(r.newPath()), "old contents");
    EXPECT_EQ(QFileInfo(r.newPath()).absolutePath(), QFileInfo(target).absolutePath());
    ASSERT_EQ(::ftruncate(r.newFile(), 0), 0);
    ASSERT_EQ(::write(r.newFile(), "new", 3), 3);
    EXPECT_EQ(kvltest::readFile(target), "old contents");  // nothing shows before the commit
    ASSERT_TRUE(r.commit(true));

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(kvltest::readFile(link), "new");
    EXPECT_EQ(QFile::permissions(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                              QFile::WriteUser | QFile::ReadGroup |
                                              QFile::ReadOther);
    EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), modified.toSecsSinceEpoch());
    EXPECT_EQ(entries(dir.path()), QStringList({"link.wv", "song.wv"}));
}

TEST(FileReplacement, AbandonedOrRefusedReplacementsLeaveNothingBehind) {
    QTemporaryDir dir;
    const QString target = dir.filePath("song.flac");
    ASSERT_TRUE(kvltest::writeFile(target, "old"));
    {
        FileReplacement r(target);
        ASSERT_TRUE(r.begin(false));
        EXPECT_EQ(kvltest::readFile(r.newPath()), "");
        ASSERT_EQ(::write(r.newFile(), "new", 3), 3);
    }
    EXPECT_EQ(kvltest::readFile(target), "old");
    EXPECT_EQ(entries(dir.path()), QStringList({"song.flac"}));

    EXPECT_FALSE(FileReplacement(dir.filePath("missing.flac")).begin(true));
    EXPECT_FALSE(FileReplacement(dir.path()).begin(true));

    // A file this process may not write: read-only for an ordinary user; for root, whom the mode
    // does not stop, the immutable attribute.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const bool immutable = ::geteuid() == 0 && kvltest::run("chattr", {"+i", target}) == 0;
    if (::geteuid() == 0 && !immutable) GTEST_SKIP() << "no way to make a file unwritable here";
    EXPECT_FALSE(FileReplacement(target).begin(true));
    EXPECT_EQ(entries(dir.path()), QStringList({"song.flac"}));
    if (immutable) kvltest::run("chattr", {"-i", target});
}
