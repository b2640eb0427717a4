/*
 * Feeds a playbin from a file that is already open and keeps the pipeline from going beyond it.
 * The constructor opens the file and works out two addresses, one to show and one to read from.
 * attach() then hooks two playbin signals: onSourceSetup() points the source at the open
 * descriptor and corrects its URI answers, while onElementSetup() refuses elements by their class.
 * The hooks share ownership of the open file, so it outlives the LocalSource that set them.
 */
#include "platform/video/LocalSource.h"

#include <gst/gst.h>

#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "platform/core/RegularFile.h"

namespace kvl::video {

struct LocalSource::Shared {
    RegularFile file;
    QByteArray uri;       // the file's own address
    QByteArray readFrom;  // the address of the opened descriptor
};

namespace {

using SharedPtr = std::shared_ptr<LocalSource::Shared>;

// GLib's callback data is a bare pointer, so each hook gets a heap copy of the shared_ptr;
// dropShared() deletes it, and the last one to go closes the file.
gpointer holdShared(const SharedPtr& shared) {
    return new SharedPtr(shared);
}
void dropShared(gpointer data, GClosure* = nullptr) {
    delete static_cast<SharedPtr*>(data);
}
const LocalSource::Shared& sharedOf(gpointer data) {
    return **static_cast<SharedPtr*>(data);
}

// After the source has answered: the address downstream asks for is the file's own.
GstPadProbeReturn answerOwnUri(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (GST_QUERY_TYPE(query) == GST_QUERY_URI)
        gst_query_set_uri(query, sharedOf(data).uri.constData());
    return GST_PAD_PROBE_OK;
}

void onSourceSetup(GstElement*, GstElement* source, gpointer data) {
    const LocalSource::Shared& shared = sharedOf(data);
    // Without the URI interface there is no address to replace, so such a source is left as it is.
    if (!GST_IS_URI_HANDLER(source)) return;
    gst_uri_handler_set_uri(GST_URI_HANDLER(source), shared.readFrom.constData(), nullptr);
    if (GstPad* pad = gst_element_get_static_pad(source, "src")) {
        // For queries, PULL selects the moment after the pad has handled them; before it, the
        // source would overwrite the address set by the probe.
        gst_pad_add_probe(pad,
                          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_QUERY_UPSTREAM |
                                                       GST_PAD_PROBE_TYPE_PULL),
                          &answerOwnUri, holdShared(*static_cast<SharedPtr*>(data)),
                          [](gpointer d) { dropShared(d); });
        gst_object_unref(pad);
    }
}

// Whether an element of this kind would reach past the file: it fetches what a manifest names,
// or it works on the network.
bool reachesPastTheFile(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory) return false;
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    // The class is a path of words such as "Codec/Demuxer/Adaptive", so a match anywhere in it
    // counts.
    return klass && (std::strstr(klass, "Adaptive") || std::strstr(klass, "Network"));
}

GstPadProbeReturn dropData(GstPad*, GstPadProbeInfo*, gpointer) {
    // The dropped data looks delivered to the element upstream, so the error that refuse() posts
    // is what tells of the refusal.
    return GST_PAD_PROBE_DROP;
}

// Such an element gets no data at all, and the pipeline an error. The error comes from the
// pipeline itself: decodebin keeps back the errors of an element it is still trying out.
void refuse(GstElement* pipeline, GstElement* element) {
    GstIterator* pads = gst_element_iterate_sink_pads(element);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
        gst_pad_add_probe(GST_PAD(g_value_get_object(&item)),
                          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                       GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          &dropData, nullptr, nullptr);
        // Gives back the pad's reference before the iterator fills the value again.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
    GError* error = g_error_new_literal(
        GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE,
        "The file names further files or addresses; a local file is played only by itself.");
    // The message holds its own copy of the error, so ours is freed afterwards.
    gst_element_post_message(pipeline, gst_message_new_error(GST_OBJECT(pipeline), error, nullptr));
    g_error_free(error);
}

void onElementSetup(GstElement* pipeline, GstElement* element, gpointer) {
    if (reachesPastTheFile(element)) refuse(pipeline, element);
}

}  // namespace

LocalSource::LocalSource(const QString& path) : shared_(std::make_shared<Shared>()) {
    shared_->file = RegularFile(path);
    uri_ = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
               .toString(QUrl::FullyEncoded)
               .toUtf8();
    shared_->uri = uri_;
    // Needs the file opened above, since the path names its descriptor.
    shared_->readFrom = "file://" + shared_->file.descriptorPath();
}

bool LocalSource::isOpen() const {
    return shared_->file.isOpen();
}

QString LocalSource::errorText() const {
    switch (shared_->file.error()) {
        // The cases are errno values kept from the attempt to open.
        case ENOENT:
            return QStringLiteral("Resource not found.");
        case EINVAL:
            return QStringLiteral("The file is not a regular file.");
        default:
            return QStringLiteral("Could not open resource for reading.");
    }
}

void LocalSource::attach(GstElement* playbin) const {
    g_object_set(playbin, "uri", uri_.constData(), nullptr);
    // The closure owns this copy and runs dropShared() when the playbin goes, so the caller may
    // drop its LocalSource straight after attach().
    g_signal_connect_data(playbin, "source-setup", G_CALLBACK(&onSourceSetup), holdShared(shared_),
                          &dropShared, GConnectFlags(0));
    g_signal_connect_data(playbin, "element-setup", G_CALLBACK(&onElementSetup), nullptr, nullptr,
                          GConnectFlags(0));
}

}  // namespace kvl::video
