#pragma once
// Replacing a tagged file whole. The new file is written complete beside the old one (in the same
// folder, so that the rename stays on one file system) and then renamed over it, so that a crash
// or a kill at any moment leaves either the old file or the new one, never a mixture. The new file
// takes the old one's mode, its owner where the process may set it, and on request its times.
// A symbolic link is followed: the file it names is replaced and the link stays. A hard-linked
// file gets a new inode, so its other names keep the old contents. The new file is hidden
// (".name.XXXXXX"); a process killed before the rename leaves it behind, the old file intact.
#include <sys/stat.h>

#include <QString>

namespace kvl {

class FileReplacement {
public:
    explicit FileReplacement(const QString& target);
    ~FileReplacement();  // removes a new file that was not committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the new file beside the target; with copyContents it starts as a copy of the
    // target's bytes, otherwise empty. False when the target is not a regular file this process
    // may write, or the new file cannot be made.
    bool begin(bool copyContents);

    QString newPath() const { return newPath_; }
    int newFile() const { return fd_; }  // open for reading and writing until commit

    // Makes the new file durable, gives it the target's mode and owner (and its access and
    // modification times when keepTimes) and renames it over the target.
    bool commit(bool keepTimes);

private:
    void discard();

    QString target_;
    QString newPath_;
    int fd_ = -1;
    struct stat old_ {};
};

}  // namespace kvl
