#include "tools/klvRadio/StreamOpener.h"

#include <QMetaObject>
#include <new>

namespace klvRadio {

namespace {

// The stream, or 0 with the engine's code in *error; an exception is a failure with its code.
kvl::audio::Handle openGuarded(const StreamOpener::OpenFunction& open, const QString& url,
                               quint32 flags, const std::atomic<bool>* cancel, int* error) {
    try {
        const kvl::audio::Handle handle = open(url, flags, cancel);
        *error = kvl::audio::ErrorGetCode();
        return handle;
    } catch (const std::bad_alloc&) {
        *error = kvl::audio::ERROR_MEM;
    } catch (...) {
        *error = kvl::audio::ERROR_UNKNOWN;
    }
    return 0;
}

}  // namespace

StreamOpener::StreamOpener(QObject* parent, OpenFunction open)
    : QObject(parent),
      openStream_(open ? std::move(open)
                       : OpenFunction([](const QString& url, quint32 flags,
                                         const std::atomic<bool>* cancel) {
                             return kvl::audio::StreamCreateURL(url, flags, cancel);
                         })) {}

StreamOpener::~StreamOpener() {
    cancel();
}

void StreamOpener::cancel() {
    ++generation_;
    busy_ = false;
    if (cancel_) *cancel_ = true;
    if (worker_.joinable()) worker_.join();
    cancel_.reset();
}

void StreamOpener::open(const QString& url, quint32 flags) {
    cancel();
    busy_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = generation_;
    worker_ = std::thread([this, url, flags, generation, cancel = cancel_] {
        int error = kvl::audio::OK;
        const kvl::audio::Handle handle =
            openGuarded(openStream_, url, flags, cancel.get(), &error);
        // The object joins this thread before it goes, so it is alive here. The call runs later
        // on the object's thread (not at all once the object is gone: the engine frees the stream
        // when it is freed itself), where a newer open or a cancel may have overtaken this one.
        try {
            QMetaObject::invokeMethod(
                this,
                [this, handle, error, generation] {
                    if (generation != generation_) {
                        if (handle) kvl::audio::StreamFree(handle);
                        return;
                    }
                    busy_ = false;
                    emit opened(handle, error);
                },
                Qt::QueuedConnection);
        } catch (...) {
            if (handle) kvl::audio::StreamFree(handle);  // no result can be handed back
        }
    });
}

}  // namespace klvRadio
