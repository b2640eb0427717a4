#pragma once
// One frame of a video file at a position, for the seek bar's thumbnails: a private GStreamer
// pipeline (playbin with an appsink for the picture and a fakesink for the sound) opened paused,
// seeked to the nearest key frame before the position, and the frame it prerolls taken as an
// image. Each call builds and frees its own pipeline, so calls may run on any thread; a call waits
// for the file at most a few seconds.
//
// A file that cannot be read, is not a regular file, has no video or does not preroll in time
// gives a null image and nothing else: no message, no log. The file plays only by itself
// (LocalSource.h).
//
// Threads: grabFrame may run on any thread; each call's pipeline is its own and shares no state,
// and GStreamer's streaming threads only hand the sample to that call through its appsink.
#include <QImage>
#include <QString>

namespace kvl::video {

// The frame at `position` (100-ns units) of `path`, scaled to fit `bounds` with its proportions
// kept (an empty size keeps the frame's own size).
QImage grabFrame(const QString& path, qint64 position, const QSize& bounds);

}  // namespace kvl::video
