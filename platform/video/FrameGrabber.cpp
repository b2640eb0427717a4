/*
 * Takes a single picture out of a video file by running a playbin only as far as paused.
 * grabFrame() checks the file, prerolls the pipeline, seeks, waits for the second preroll and
 * copies the sample into a QImage. The order matters, since a seek needs a prerolled pipeline.
 */
#include "platform/video/FrameGrabber.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>

#include "platform/video/LocalSource.h"
#include "platform/video/VideoPipeline.h"

namespace kvl::video {

namespace {

// The limit of one wait; each state change and the pull have their own.
constexpr GstClockTime kWait = 5 * GST_SECOND;

// Owns a reference and unrefs it when it goes.
template <typename T>
struct Ref {
    T* p = nullptr;
    ~Ref() {
        if (p) gst_object_unref(p);
    }
};

bool waitPaused(GstElement* pipeline) {
    GstState state = GST_STATE_NULL;
    // A time-out reports ASYNC and a live source NO_PREROLL; both count as failure here.
    return gst_element_get_state(pipeline, &state, nullptr, kWait) == GST_STATE_CHANGE_SUCCESS &&
           state == GST_STATE_PAUSED;
}

QImage imageOf(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    // Only borrows the mapped memory, so the copy must be made before the unmap.
    const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                      GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                      GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    QImage copy = view.copy();  // the buffer goes with the sample
    gst_video_frame_unmap(&frame);
    return copy;
}

}  // namespace

QImage grabFrame(const QString& path, qint64 position, const QSize& bounds) {
    if (!VideoPipeline::ensureInitialised()) return {};
    const LocalSource file(path);
    if (!file.isOpen()) return {};
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    GstElement* audio = gst_element_factory_make("fakesink", nullptr);
    if (!pipeline || !sink || !audio) {
        for (GstElement* e : {pipeline, sink, audio})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        return {};
    }
    Ref<GstElement> owner{static_cast<GstElement*>(gst_object_ref_sink(pipeline))};
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
    // Without sync the sink does not wait on the clock for a frame's time.
    g_object_set(sink, "caps", caps, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    // The playbin takes over both sinks, so only the pipeline needs an owner here.
    g_object_set(pipeline, "video-sink", sink, "audio-sink", audio, nullptr);
    file.attach(pipeline);

    QImage image;
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    if (waitPaused(pipeline)) {
        // Units of 100 ns become nanoseconds: 10,000,000 * 100 is one second. A negative position
        // seeks to the start.
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                std::max<qint64>(position, 0) * 100);
        if (waitPaused(pipeline)) {
            if (GstSample* sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), kWait)) {
                image = imageOf(sample);
                gst_sample_unref(sample);
            }
        }
    }
    // An element must be back in NULL before its last reference goes, which happens when owner
    // leaves scope.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    if (!image.isNull() && !bounds.isEmpty())
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace kvl::video
