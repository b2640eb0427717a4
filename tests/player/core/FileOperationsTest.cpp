// The folder tree's listing and filter list, and the file operations of the tree and playlist,
// on temporary folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "player/core/EntryFileOperations.h"
#include "player/core/FileOperations.h"
#include "player/core/FolderListing.h"
#include "player/core/Playlist.h"

using namespace kvl;

namespace {

// Makes missing parent folders first, so a test can name a deep path in one call. It returns void
// because ASSERT_TRUE can only be used in a function that does; a failed open ends this helper,
// not the calling test.
void touch(const QString& path, const QByteArray& data = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened gives "<missing>", so a comparison tells a lost file from an empty
// one and the failure message shows which it was.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Dereferences the list without a check, so it may only be given a listing that succeeded; a
// missing folder yields no value at all.
QStringList names(const std::optional<QList<FolderEntry>>& list) {
    QStringList out;
    for (const FolderEntry& e : *list) out << e.name;
    return out;
}

}  // namespace

TEST(FolderListing, MasksAndFilterModesDecideWhatIsListed) {
    QTemporaryDir dir;
    const QString d = dir.path();
    // One file for each case: "t.txt" has an extension that neither mask names, and "x.mp" is only
    // the beginning of "*.mp3".
    for (const char* f : {"b.MP3", "a.flac", "noext", ".hidden.mp3", "clip.mkv", "x.mp", "t.txt"})
        touch(d + "/" + f);
    for (const char* f : {"Zeta", "alpha", ".dotdir"}) QDir().mkpath(d + "/" + f);
    // The blank after each ";" belongs to the test: the second mask of each list must still match
    // a.flac and clip.mkv.
    const QString audio = "*.mp3; *.flac", video = "*.avi; *.mkv";

    auto all = listFolder(d, audio, video, FolderFilterMode::ShowAll, {});
    ASSERT_TRUE(all);
    // Folders first, then files, each by name without case; hidden entries included; an
    // upper-case extension matches; no extension and a partial extension (".mp") never do.
    EXPECT_EQ(names(all), QStringList({".dotdir", "alpha", "Zeta", ".hidden.mp3", "a.flac", "b.MP3",
                                       "clip.mkv"}));
    // Three folders and three audio files come first, so index 6 is clip.mkv and index 5 is b.MP3.
    // The kind follows from which of the two mask lists matched.
    EXPECT_EQ(all->at(6).kind, FolderEntry::Kind::Video);
    EXPECT_EQ(all->at(5).kind, FolderEntry::Kind::Audio);

    // The filter holds full folder paths. It decides about subfolders only: the same four files
    // are listed in both modes below.
    const QStringList filter{d + "/Zeta"};
    EXPECT_EQ(names(listFolder(d, audio, video, FolderFilterMode::OnlyFiltered, filter)),
              QStringList({"Zeta", ".hidden.mp3", "a.flac", "b.MP3", "clip.mkv"}));
    EXPECT_EQ(names(listFolder(d, audio, video, FolderFilterMode::HideFiltered, filter)),
              QStringList({".dotdir", "alpha", ".hidden.mp3", "a.flac", "b.MP3", "clip.mkv"}));

    // A folder that cannot be listed gives no value, which differs from an empty list.
    EXPECT_FALSE(listFolder(d + "/missing", audio, video, FolderFilterMode::ShowAll, {}));
    // Joining onto the root must not double the slash into "//home".
    EXPECT_EQ(joinPath("/", "home"), "/home");
}

// A long filter list is looked into once per subfolder, not walked for each: a folder of 2,000
// subfolders against a list of 200,000 lists at once (walking the list for each takes minutes).
TEST(FolderListing, ALongFilterListCostsItsLengthOnce) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(QDir().mkdir(d + QStringLiteral("/f%1").arg(i)));
    QStringList filter;
    filter.reserve(200001);
    for (int i = 0; i < 200000; ++i) filter.append(QStringLiteral("/elsewhere/f%1").arg(i));
    // The only entry that matches stands last, behind 200,000 others, so a search from the front
    // would have to pass all of them for each of the 2,000 subfolders.
    filter.append(d + QStringLiteral("/f1999"));
    EXPECT_EQ(names(listFolder(d, {}, {}, FolderFilterMode::OnlyFiltered, filter)),
              QStringList{QStringLiteral("f1999")});
    // The complement of the case above: 2,000 subfolders less the one in the filter leaves 1,999.
    EXPECT_EQ(listFolder(d, {}, {}, FolderFilterMode::HideFiltered, filter)->size(), 1999);
}

TEST(FolderFilterList, FileRoundTripKeepsUtf8AndDropsDuplicates) {
    QTemporaryDir dir;
    const QString file = dir.filePath("ffolder");
    FolderFilterList list;
    // The slash at the end is dropped on adding, so the same folder without it counts as a
    // duplicate in the next line. The root itself is refused.
    EXPECT_TRUE(list.add("/music/Björk/"));
    EXPECT_FALSE(list.add("/music/Björk"));
    EXPECT_FALSE(list.add("/"));
    EXPECT_TRUE(list.add("/music/日本"));
    ASSERT_TRUE(list.save(file));
    // One path per line in UTF-8, each closed by a line feed, in the order of adding.
    EXPECT_EQ(contents(file), QByteArray("/music/Bj\xc3\xb6rk\n/music/\xe6\x97\xa5\xe6\x9c\xac\n"));

    FolderFilterList back;
    back.load(file);
    EXPECT_EQ(back.folders(), list.folders());
    // Loading replaces what the list held: the two folders read before are gone after a file that
    // does not exist.
    back.load(dir.filePath("missing"));
    EXPECT_TRUE(back.folders().isEmpty());
}

TEST(FileOperations, RenameRefusesTakenAndInvalidNames) {
    QTemporaryDir dir;
    const QString d = dir.path();
    touch(d + "/a.mp3", "A");
    touch(d + "/b.mp3", "B");
    QDir().mkpath(d + "/empty");
    // A taken file name, a taken folder name, no name, the two dot names and a name with a
    // separator, which would move the file to another folder.
    for (const char* name : {"b.mp3", "empty", "", ".", "..", "x/y"}) {
        const FileOpResult r = renameItem(d + "/a.mp3", name);
        EXPECT_FALSE(r.ok) << name;
    }
    EXPECT_EQ(renameItem(d + "/a.mp3", "b.mp3").message, "Cannot reaname a file. Already exists");
    // A plain POSIX rename silently replaces an existing file, so the refusal is also checked by
    // the content of the one in the way.
    EXPECT_EQ(contents(d + "/b.mp3"), "B");
    EXPECT_TRUE(QFileInfo(d + "/empty").isDir());

    const FileOpResult ok = renameItem(d + "/a.mp3", "c.mp3");
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(ok.path, d + "/c.mp3");
    EXPECT_EQ(contents(d + "/c.mp3"), "A");
    EXPECT_FALSE(renameItem(d + "/gone", "d").ok);
}

TEST(FileOperations, PasteRefusesAFolderIntoItselfAndAsksOnConflicts) {
    QTemporaryDir dir;
    const QString d = dir.path();
    // Two files share a name but differ in content, and dst already holds a folder "src", so both
    // a file conflict and a folder conflict are ready for the pastes below.
    touch(d + "/src/sub/a.mp3", "new");
    touch(d + "/dst/a.mp3", "old");
    QDir().mkpath(d + "/dst/src");
    // The item's own folder and one below it are both refused, for a copy (false) and for a move
    // (true).
    for (const QString& target : {d + "/src", d + "/src/sub"}) {
        EXPECT_FALSE(copyOrMoveInto(d + "/src", target, false, {}).ok);
        EXPECT_FALSE(copyOrMoveInto(d + "/src", target, true, {}).ok);
    }
    EXPECT_TRUE(QFile::exists(d + "/src/sub/a.mp3"));

    // A file of the same name: kept when the answer is no, replaced when yes.
    QStringList asked;
    auto no = [&](const QString& p) {
        asked << p;
        return false;
    };
    EXPECT_FALSE(copyOrMoveInto(d + "/src/sub/a.mp3", d + "/dst", false, no).ok);
    // The question is put once and names the target in the way, not the source.
    EXPECT_EQ(asked, QStringList{d + "/dst/a.mp3"});
    EXPECT_EQ(contents(d + "/dst/a.mp3"), "old");
    EXPECT_TRUE(
        copyOrMoveInto(d + "/src/sub/a.mp3", d + "/dst", false, [](auto&) { return true; }).ok);
    EXPECT_EQ(contents(d + "/dst/a.mp3"), "new");
    // A folder in the way is never replaced, and an item is not pasted onto itself.
    EXPECT_FALSE(copyOrMoveInto(d + "/src", d + "/dst", true, [](auto&) { return true; }).ok);
    EXPECT_TRUE(QFile::exists(d + "/src/sub/a.mp3"));
    EXPECT_FALSE(
        copyOrMoveInto(d + "/dst/a.mp3", d + "/dst", false, [](auto&) { return true; }).ok);
    EXPECT_EQ(contents(d + "/dst/a.mp3"), "new");

    // A move within one file system.
    const FileOpResult moved = copyOrMoveInto(d + "/src/sub", d + "/dst", true, {});
    ASSERT_TRUE(moved.ok);
    EXPECT_EQ(moved.path, d + "/dst/sub");
    EXPECT_EQ(contents(d + "/dst/sub/a.mp3"), "new");
    EXPECT_FALSE(QFile::exists(d + "/src/sub"));
}

TEST(FileOperations, LinksAreCopiedAsLinksAndDeletedAsLinks) {
    QTemporaryDir dir;
    const QString d = dir.path();
    touch(d + "/music/a.mp3");
    // A link to its own parent: followed, the copy would never end.
    ASSERT_TRUE(QFile::link(d + "/music", d + "/music/loop"));
    QDir().mkpath(d + "/out");
    ASSERT_TRUE(copyOrMoveInto(d + "/music", d + "/out", false, {}).ok);
    // The copied link still points to the original folder, not to the copy, and so was neither
    // followed nor rewritten.
    EXPECT_EQ(QFileInfo(d + "/out/music/loop").symLinkTarget(), d + "/music");
    EXPECT_TRUE(QFile::exists(d + "/out/music/a.mp3"));

    ASSERT_TRUE(QFile::link(d + "/music", d + "/link"));
    EXPECT_TRUE(deleteOutright(d + "/link").ok);
    EXPECT_TRUE(QFile::exists(d + "/music/a.mp3"));
    // isSymLink looks at the link itself, where QFile::exists would look through it at the target.
    EXPECT_FALSE(QFileInfo(d + "/link").isSymLink());
}

TEST(FileOperations, MoveAcrossFileSystemsCopiesWholeOrLeavesTheSource) {
    QTemporaryDir here;
    // /dev/shm is usually a memory file system of its own, and a rename cannot cross from one file
    // system to another, so the move has to copy first and delete the source afterwards.
    QTemporaryDir there(QStringLiteral("/dev/shm/kvl-XXXXXX"));
    if (!there.isValid()) GTEST_SKIP() << "no second file system";
    const QString s = here.path();
    touch(s + "/album/a.flac", "A");
    touch(s + "/album/deep/b.flac", "B");
    ASSERT_TRUE(copyOrMoveInto(s + "/album", there.path(), true, {}).ok);
    EXPECT_EQ(contents(there.path() + "/album/deep/b.flac"), "B");
    EXPECT_FALSE(QFile::exists(s + "/album"));

    // An item that cannot be read (a pipe here, as the tests may run as root): the copy fails,
    // the source stays whole and no partial target is left.
    touch(s + "/bad/a.flac", "A");
    ASSERT_EQ(::mkfifo(QFile::encodeName(s + "/bad/pipe").constData(), 0600), 0);
    EXPECT_FALSE(copyOrMoveInto(s + "/bad", there.path(), true, {}).ok);
    EXPECT_TRUE(QFile::exists(s + "/bad/a.flac"));
    // Hidden entries are listed too, so a partial copy left under a dot name would show up. Only
    // the album from the first move may remain.
    EXPECT_EQ(QDir(there.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"album"});
}

TEST(FileOperations, TrashKeepsTheItemWithItsInfo) {
    QTemporaryDir dir;
    const QString d = dir.path();
    // The data folder does not exist yet: the Trash is made inside it, never beside the
    // current folder.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    // Points the Trash into the temporary folder, so the test leaves the user's own Trash alone.
    qputenv("XDG_DATA_HOME", QFile::encodeName(d + "/data"));
    touch(d + "/a b.mp3", "1");
    touch(d + "/x/a b.mp3", "2");
    const FileOpResult first = moveToTrash(d + "/a b.mp3");
    const FileOpResult second = moveToTrash(d + "/x/a b.mp3");
    // Restored before the first ASSERT, which would leave the test early and keep the changed
    // variable for the tests after it.
    qputenv("XDG_DATA_HOME", old);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(first.path, d + "/data/Trash/files/a b.mp3");
    // The second item has the same name as the first, so a number is put after the whole name,
    // extension included, and neither overwrites the other.
    EXPECT_EQ(second.path, d + "/data/Trash/files/a b.mp3.2");
    EXPECT_EQ(contents(second.path), "2");
    EXPECT_FALSE(QFile::exists(d + "/a b.mp3"));
    const QByteArray info = contents(d + "/data/Trash/info/a b.mp3.trashinfo");
    // The path is written percent-encoded, a blank as %20, while the info file's own name keeps
    // its blank. Only the beginning is compared, as the deletion date changes with each run.
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + QFile::encodeName(d).replace(" ", "%20") +
                                "/a%20b.mp3\nDeletionDate="))
        << info.constData();
    EXPECT_FALSE(moveToTrash(d + "/gone").ok);
}

TEST(FileOperations, RootsHomeAndMountPointsAreProtectedWhereverTheyStand) {
    const QStringList list = protectedPaths();
    EXPECT_TRUE(isProtectedPath("/", list));
    // The paths are compared in cleaned form: a slash at the end or a ".." does not hide a
    // protected folder.
    EXPECT_TRUE(isProtectedPath(QDir::homePath() + "/", list));
    EXPECT_TRUE(isProtectedPath("/proc/../", list));
    QTemporaryDir dir;
    EXPECT_FALSE(isProtectedPath(dir.path(), list));
    ASSERT_TRUE(QFile::link("/", dir.filePath("root")));
    EXPECT_FALSE(isProtectedPath(dir.filePath("root"), list));  // the link itself may go
    // Links in the leading part of a path are followed, so home reached through a link to the root
    // is still home. Only the last component is taken as it stands.
    EXPECT_TRUE(isProtectedPath(dir.filePath("root") + QDir::homePath(), list));
}

TEST(FileOperations, NewFolderRefusesTakenNames) {
    QTemporaryDir dir;
    EXPECT_TRUE(createFolder(dir.path(), "New").ok);
    EXPECT_FALSE(createFolder(dir.path(), "New").ok);
    // A name with a separator is refused rather than creating a chain of folders.
    EXPECT_FALSE(createFolder(dir.path(), "a/b").ok);
    EXPECT_FALSE(createFolder(dir.path(), "").ok);
}

namespace {

// Only the file name and path differ between entries, and no file has to exist, so a test can add
// entries whose files are gone.
void fill(Playlist& p, const QStringList& paths) {
    for (const QString& path : paths)
        p.append(makeTrackEntry("t", "a", "b", "1", "2001", 1, "g", 128, QFileInfo(path).fileName(),
                                path, "mp3", 1));
}

}  // namespace

TEST(EntryFileOperations, MoveUpdatesOnlyTheEntriesWhoseFilesMoved) {
    QTemporaryDir dir;
    const QString d = dir.path();
    touch(d + "/a/one.mp3");
    touch(d + "/a/two.mp3");
    touch(d + "/music/two.mp3", "taken");
    Playlist p;
    fill(p, {d + "/a/one.mp3", d + "/a/two.mp3", d + "/a/gone.mp3"});
    const QStringList failures =
        transferEntryFiles(p, {0, 1, 2}, d + "/music", true, [](const QString&) { return false; });
    // Row 1 fails because its target is taken and the answer is no, row 2 because its file is
    // missing. Neither stops row 0 from moving.
    EXPECT_EQ(failures.size(), 2);
    EXPECT_EQ(p.at(0).path(), d + "/music/one.mp3");
    EXPECT_EQ(p.at(1).path(), d + "/a/two.mp3");
    EXPECT_EQ(p.at(2).path(), d + "/a/gone.mp3");
    EXPECT_EQ(contents(d + "/music/two.mp3"), "taken");

    // A copy leaves every path as it was.
    EXPECT_TRUE(transferEntryFiles(p, {1}, d + "/", false, {}).isEmpty());
    EXPECT_EQ(p.at(1).path(), d + "/a/two.mp3");
    EXPECT_TRUE(QFile::exists(d + "/two.mp3"));
}

TEST(EntryFileOperations, DeleteRemovesOnlyTheEntriesWhoseFilesWent) {
    QTemporaryDir dir;
    const QString d = dir.path();
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(d + "/data"));
    touch(d + "/one.mp3");
    touch(d + "/three.mp3");
    Playlist p;
    fill(p, {d + "/one.mp3", d + "/gone.mp3", d + "/three.mp3", d + "/keep.mp3"});
    // The rows are given out of order on purpose: taking out row 0 shifts those after it, and
    // still the right entries must go. The false sends the files to the Trash.
    const QStringList failures = deleteEntryFiles(p, {2, 0, 1}, false);
    qputenv("XDG_DATA_HOME", old);
    EXPECT_EQ(failures.size(), 1);
    // Rows 0 and 2 went with their files. Row 1 stays because its file could not be deleted, and
    // row 3 because it was not asked for, although it has no file either.
    ASSERT_EQ(p.count(), 2);
    EXPECT_EQ(p.at(0).path(), d + "/gone.mp3");
    EXPECT_EQ(p.at(1).path(), d + "/keep.mp3");
    EXPECT_TRUE(QFile::exists(d + "/data/Trash/files/three.mp3"));
    EXPECT_TRUE(QFile::exists(d + "/data/Trash/info/one.mp3.trashinfo"));
}
