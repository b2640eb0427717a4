#pragma once
// FFmpeg's input for a local file. The file is opened by us, only when it is a regular file
// (platform/core/RegularFile.h), and FFmpeg reads it through an I/O context of our own: FFmpeg
// never opens the name itself, so a FIFO or a device is refused before anything waits on it, and
// the path is never parsed as a URL.
//
// What a local file holds reaches nothing beyond that file. Demuxers whose input is a list of
// further files or addresses (DASH and HLS manifests, concat scripts, IMF compositions, SDP and
// RTSP descriptions) and those that read no file at all are refused before they parse anything;
// every further open that a demuxer asks for fails, and the protocols are limited to files. So a
// manifest named *.mp3 neither connects to a server it names nor opens a FIFO it points at.
//
// Threads: an object and the format contexts made from it belong to one thread at a time.
#include <QString>
#include <cstdint>
#include <utility>

#include "platform/core/RegularFile.h"

struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;
struct AVInputFormat;

namespace kvl {

class FfmpegFileInput {
public:
    explicit FfmpegFileInput(const QString& path);
    ~FfmpegFileInput();
    FfmpegFileInput(const FfmpegFileInput&) = delete;
    FfmpegFileInput& operator=(const FfmpegFileInput&) = delete;

    // False when the path is not a regular file that can be read.
    bool isOpen() const { return file_.isOpen(); }
    qint64 size() const { return file_.size(); }
    // Hands the open file over to a caller that reads more of it, once every format context made
    // from this object is closed; nothing can be opened from the object afterwards.
    RegularFile takeFile() { return std::move(file_); }

    // Opens a format context on the file from its start, with the demuxer given or the one that
    // probing the contents (and the name's extension) finds. nullptr when none takes the file or
    // the one found is refused. The context reads through this object, which must outlive it;
    // each call starts a new context, and the previous one must be closed by then.
    AVFormatContext* openFormat(const AVInputFormat* demuxer = nullptr,
                                AVDictionary** options = nullptr);

    // True for a demuxer that a local file may not use (see above).
    static bool refusedDemuxer(const AVInputFormat* demuxer);

private:
    AVIOContext* rewound();
    static int read(void* self, uint8_t* buffer, int size);
    static int64_t seek(void* self, int64_t offset, int whence);

    QString path_;
    RegularFile file_;
    AVIOContext* io_ = nullptr;
};

}  // namespace kvl
