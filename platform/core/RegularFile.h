#pragma once
// Opening files that come from outside (media, covers, playlists, subtitles, tags) for reading.
//
// Any name can stand for something that is not a file of data: a FIFO whose open waits for a
// writer for good, a link to /dev/zero whose reads never end, a terminal or another device. Such a
// name is opened without waiting (O_NONBLOCK, O_NOCTTY), the descriptor that was opened is checked
// with fstat, and only a regular file is kept; its reads are then made blocking again (the reads of
// a regular file always end). Links are followed, so a link to a regular file is that file. The
// check is made on the opened descriptor, never on the name alone, so that the name cannot be
// swapped for something else between a check and the open.
//
// A library that opens files by name is handed descriptorPath(): /proc/self/fd/N names the very
// file that was checked.
//
// What it cannot do: a regular file on a network file system whose server has gone away can still
// hold up a read.
#include <QByteArray>
#include <QString>

class QFile;

namespace kvl {

// An open descriptor of a regular file, closed with the object.
class RegularFile {
public:
    RegularFile() = default;
    // Opens path for reading; invalid when it cannot be opened or is not a regular file.
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    explicit operator bool() const { return isOpen(); }
    int descriptor() const { return fd_; }
    // The file's size when it was opened.
    qint64 size() const { return size_; }
    // Why it could not be opened: the open's errno, EINVAL when it is not a regular file.
    int error() const { return error_; }
    // "/proc/self/fd/N": a name of this very file for as long as the object is open.
    QByteArray descriptorPath() const;
    // Hands the descriptor over; the object is invalid afterwards.
    int release();

private:
    int fd_ = -1;
    qint64 size_ = 0;
    int error_ = 0;
};

// Opens file read-only on a regular file at path; the QFile owns the descriptor and closes it.
// False, with the QFile closed, when path is not a regular file that can be read.
bool openRegularFile(QFile& file, const QString& path);

// True when path opens as a regular file now (for code that only tells files from the rest).
bool isRegularFile(const QString& path);

// The most a picture file (a cover, a logo, an icon) is read of: far beyond any real one.
inline constexpr qint64 kPictureReadCap = qint64(64) << 20;

// Reads a whole regular file of at most maxBytes bytes; false when it is not one or is larger.
// *tooLarge (when given) tells the second case apart.
bool readRegularFile(const QString& path, QByteArray* out, qint64 maxBytes,
                     bool* tooLarge = nullptr);
// The same on a file already open, read from where it stands.
bool readRegularFile(const RegularFile& file, QByteArray* out, qint64 maxBytes,
                     bool* tooLarge = nullptr);

}  // namespace kvl
