// Replacing a file whole: the new file appears only at the commit, through a link it replaces
// the file the link names, it keeps owner, group, mode, extended attributes and times, an
// abandoned or refused replacement leaves nothing behind, and a copy that a killed process left is
// removed by the next replacement of that file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/TextFile.h"

using kvl::FileReplacement;

namespace {

QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool setAttribute(const QString& path, const char* name, const QByteArray& value) {
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                      size_t(value.size()), 0) == 0;
}

QByteArray attribute(const QString& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray("(none)") : QByteArray(value, size);
}

// Starts a replacement of target in a child process that is killed before it commits.
void killDuringAReplacement(const QString& target) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement r(target);
        if (r.begin(true)) ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the replacement could not begin";
}

}  // namespace

// However the file is written whole, the new file has the old one's owner and group, mode and
// extended attributes (a group of another user's can be given only by root).
TEST(FileReplacement, RewritesKeepOwnerGroupModeAndExtendedAttributes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("options.ini");
    ASSERT_TRUE(kvltest::writeFile(path, "old"));
    if (!setAttribute(path, "user.origin", "synced") ||
        !setAttribute(path, "user.bytes", QByteArray("\0\x01\xff", 3)))
        GTEST_SKIP() << "the file system here keeps no user attributes";
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const bool otherOwner = ::chown(QFile::encodeName(path).constData(), 4321, 8765) == 0;
    const struct stat before = statOf(path);
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"written whole", [&] { return kvl::writeFileAtomic(path, "new"); }},
        {"a copy changed",
         [&] {
             FileReplacement r(path);
             return r.begin(true) && r.write("N") && r.commit(false);
         }},
    };
    for (const auto& [how, write] : writers) {
        SCOPED_TRACE(how);
        const ino_t inode = statOf(path).st_ino;
        ASSERT_TRUE(write());
        const struct stat after = statOf(path);
        EXPECT_NE(after.st_ino, inode);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (otherOwner) {
            EXPECT_EQ(after.st_uid, uid_t(4321));
        }
        EXPECT_EQ(attribute(path, "user.origin"), "synced");
        EXPECT_EQ(attribute(path, "user.bytes"), QByteArray("\0\x01\xff", 3));
        EXPECT_EQ(entries(dir.path()), QStringList{"options.ini"});
    }
    EXPECT_EQ(kvltest::readFile(path), "New");
}

// A file that is not there yet is made, also through a link that names none; the link stays.
TEST(FileReplacement, NewFilesAreMadeWhereALinkPoints) {
    QTemporaryDir dir;
    const QString target = dir.filePath("real/list.rkvl");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("real")));
    ASSERT_TRUE(QFile::link(target, dir.filePath("list.rkvl")));
    ASSERT_TRUE(kvl::writeFileAtomic(dir.filePath("list.rkvl"), "stations"));
    EXPECT_TRUE(QFileInfo(dir.filePath("list.rkvl")).isSymLink());
    EXPECT_EQ(kvltest::readFile(target), "stations");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statOf(target).st_mode & 07777, 0666 & ~mask);
}

// A process killed while it replaced a file left its hidden copy: the next replacement of that
// file removes it. The copy of a replacement still under way, another file's copy and files of
// the user's that only look like copies stay.
TEST(FileReplacement, AbandonedCopiesGoWithTheNextReplacement) {
    QTemporaryDir dir;
    const QString target = dir.filePath("song.flac");
    const QString other = dir.filePath("other.flac");
    ASSERT_TRUE(kvltest::writeFile(target, QByteArray(100000, 'a')));
    ASSERT_TRUE(kvltest::writeFile(other, "b"));
    for (const char* name : {".song.flac.kelvo-backup1", ".song.flac.orig", ".song.flac.kelvo-ab"})
        ASSERT_TRUE(kvltest::writeFile(dir.filePath(name), "mine"));
    // The second kill's replacement already removed the first one's copy.
    killDuringAReplacement(target);
    killDuringAReplacement(target);
    killDuringAReplacement(other);
    const auto copiesOf = [&](const char* name) {
        return QDir(dir.path())
            .entryList({QString::fromLatin1(name) + ".kelvo-??????"}, QDir::Files | QDir::Hidden);
    };
    ASSERT_EQ(copiesOf(".song.flac").size(), 1);
    EXPECT_EQ(QFileInfo(dir.filePath(copiesOf(".song.flac")[0])).size(), 100000);

    FileReplacement running(target);
    ASSERT_TRUE(running.begin(false));
    ASSERT_TRUE(kvl::writeFileAtomic(target, "saved"));
    EXPECT_EQ(copiesOf(".song.flac"), QStringList{QFileInfo(running.newPath()).fileName()});
    EXPECT_EQ(copiesOf(".other.flac").size(), 1);
    for (const char* name : {".song.flac.kelvo-backup1", ".song.flac.orig", ".song.flac.kelvo-ab"})
        EXPECT_EQ(kvltest::readFile(dir.filePath(name)), "mine") << name;
    ASSERT_TRUE(running.write("later"));
    ASSERT_TRUE(running.commit(false));
    EXPECT_EQ(kvltest::readFile(target), "later");
}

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
