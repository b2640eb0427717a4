#pragma once
// Replacing a file whole, the one way the player and its companions rewrite a file (tags, settings,
// playlists, lists, pictures). The new file is written complete beside the old one (in the same
// folder, so that the rename stays on one file system) and then renamed over it, so that a crash,
// a kill, a full disk or a file-size limit at any moment leaves either the old file or the new
// one, never a mixture. The new file takes the old one's owner and group (as far as the process
// may set them: the group only where it is one of the user's), its mode, its extended attributes
// (the access control list among them; a namespace the process may not write, such as trusted.*
// for a user, is passed over), and on request its times. A file that did not exist is made with
// the mode the umask and the folder give a new file.
// A symbolic link is followed: the file it names is replaced (or made, when it names none) and
// the link stays. A hard-linked file gets a new inode, so its other names keep the old contents.
//
// The new file is hidden, ".<name>.kelvo-XXXXXX" (six random letters and digits), and holds an
// exclusive flock() from its creation to its rename. A process killed in between leaves it
// behind, the old file intact; the next replacement of the same file removes every such copy that
// no process holds any more (removeAbandonedCopies), and only those: regular files of this user by
// that name.
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace kvl {

class FileReplacement {
public:
    enum class IfMissing { Refuse, Create };

    explicit FileReplacement(const QString& target);
    ~FileReplacement();  // removes a new file that was not committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the new file beside the target; with copyContents it starts as a copy of the
    // target's bytes, otherwise empty. False when the target is not a regular file this process
    // may write (or, with IfMissing::Refuse, is not there), or the new file cannot be made.
    bool begin(bool copyContents, IfMissing ifMissing = IfMissing::Refuse);

    QString newPath() const { return newPath_; }
    int newFile() const { return fd_; }  // open for reading and writing until commit

    // Writes all of data at the new file's position; false on a short write that cannot go on
    // (a full disk, the file-size limit).
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }

    // Makes the new file durable, gives it the target's owner, mode and extended attributes (and
    // its access and modification times when keepTimes) and renames it over the target.
    bool commit(bool keepTimes);

    // The system's text for the failure of the last begin, write or commit.
    QString errorString() const { return error_; }

    // Removes the hidden copies of target that processes killed while replacing it left behind.
    static void removeAbandonedCopies(const QString& target);

private:
    void discard();
    bool fail(int error);

    QString target_;
    QString newPath_;
    QString error_;
    int fd_ = -1;
    bool existed_ = false;
    struct stat old_ {};
    std::vector<std::pair<QByteArray, QByteArray>> attributes_;  // name, value
};

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, as a write to a full disk
// fails, instead of ending the process with SIGXFSZ: the writer then keeps the old file and says
// so. Every program calls it first thing; programs it starts inherit the setting.
void failWritesPastFileSizeLimit();

}  // namespace kvl
