#include "tools/klvRadio/StreamOpener.h"

#include <QMetaObject>

namespace klvRadio {

StreamOpener::StreamOpener(QObject* parent) : QObject(parent) {}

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
        const kvl::audio::Handle handle = kvl::audio::StreamCreateURL(url, flags, cancel.get());
        const int error = kvl::audio::ErrorGetCode();
        // The object joins this thread before it goes, so it is alive here. The call runs later
        // on the object's thread (not at all once the object is gone: the engine frees the stream
        // when it is freed itself), where a newer open or a cancel may have overtaken this one.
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
    });
}

}  // namespace klvRadio
