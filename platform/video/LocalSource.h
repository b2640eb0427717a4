#pragma once
// A local file played through a `playbin` (the video engine's pipeline and the thumbnails' one).
//
// The file is opened first, only when it is a regular file (platform/core/RegularFile.h): the
// file source would otherwise open a FIFO and wait for a writer for good, on the thread that
// starts the pipeline. The pipeline's file source then reads the file that was checked, through
// the descriptor's name (/proc/self/fd/N), while it tells downstream the file's own address, so
// that the format is still found by the name's extension where the contents leave it open.
//
// What a local file holds reaches nothing beyond the file: an element that would fetch what the
// file names (the adaptive demuxers of DASH, HLS and Smooth Streaming manifests) or that works on
// the network (an SDP session) is refused as it is set up, before any data reaches it; the
// pipeline gets an error instead, which the pipeline's owner reports as any file that cannot be
// played.
//
// Threads: GStreamer calls the hooks on its own threads; they share only the opened file, which
// lives as long as the playbin holds the hooks.
#include <QByteArray>
#include <QString>
#include <memory>

typedef struct _GstElement GstElement;

namespace kvl::video {

class LocalSource {
public:
    explicit LocalSource(const QString& path);
    // False when the path is not a regular file that can be read.
    bool isOpen() const;
    // Why it is not open, in the words GStreamer's file source uses.
    QString errorText() const;
    // The file's own address (file://...).
    const QByteArray& uri() const { return uri_; }
    // Gives the playbin this file to play (its "uri") with the hooks above; the file stays open
    // as long as the playbin.
    void attach(GstElement* playbin) const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    QByteArray uri_;
};

}  // namespace kvl::video
