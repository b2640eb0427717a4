#include "platform/audio/StreamOpener.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace kvl::audio {

struct StreamOpener::Link {
    std::mutex lock;
    std::condition_variable ended;
    StreamOpener* owner = nullptr;  // null once the object has gone
    int running = 0;                // opens whose thread has not posted its result yet
};

namespace {

// The stream, or 0 with the engine's code in *error; an exception is a failure with its code.
Handle openGuarded(const StreamOpener::OpenFunction& open, const QString& url, quint32 flags,
                   const std::atomic<bool>* cancel, int* error) {
    try {
        const Handle handle = open(url, flags, cancel);
        *error = ErrorGetCode();
        return handle;
    } catch (const std::bad_alloc&) {
        *error = ERROR_MEM;
    } catch (...) {
        *error = ERROR_UNKNOWN;
    }
    return 0;
}

}  // namespace

StreamOpener::StreamOpener(QObject* parent, OpenFunction open)
    : QObject(parent),
      openStream_(open ? std::move(open)
                       : OpenFunction([](const QString& url, quint32 flags,
                                         const std::atomic<bool>* cancel) {
                             return StreamCreateURL(url, flags, cancel);
                         })),
      link_(std::make_shared<Link>()) {
    link_->owner = this;
}

StreamOpener::~StreamOpener() {
    cancel();
    std::unique_lock lock(link_->lock);
    link_->owner = nullptr;
    link_->ended.wait_for(lock, std::chrono::milliseconds(kEndingWaitMs),
                          [this] { return link_->running == 0; });
}

void StreamOpener::cancel() {
    ++generation_;
    busy_ = false;
    if (cancel_) *cancel_ = true;
    cancel_.reset();
}

void StreamOpener::deliver(Handle handle, int error, quint64 generation) {
    if (generation != generation_) {
        if (handle) StreamFree(handle);
        return;
    }
    busy_ = false;
    emit opened(handle, error);
}

void StreamOpener::open(const QString& url, quint32 flags) {
    cancel();
    busy_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const quint64 generation = generation_;
    {
        const std::lock_guard lock(link_->lock);
        ++link_->running;
    }
    try {
        std::thread([link = link_, open = openStream_, url, flags, generation, cancel = cancel_] {
            int error = OK;
            const Handle handle = openGuarded(open, url, flags, cancel.get(), &error);
            const std::lock_guard lock(link->lock);
            --link->running;
            link->ended.notify_all();
            StreamOpener* owner = link->owner;
            bool posted = false;
            if (owner) {
                // Runs later on the object's thread, unless the object goes first (a stream it
                // carries is then the engine's to free when it is freed itself).
                try {
                    posted = QMetaObject::invokeMethod(
                        owner,
                        [owner, handle, error, generation] {
                            owner->deliver(handle, error, generation);
                        },
                        Qt::QueuedConnection);
                } catch (...) {
                }
            }
            if (!posted && handle) StreamFree(handle);
        }).detach();
    } catch (const std::system_error&) {  // no thread to be had: a failed open
        {
            const std::lock_guard lock(link_->lock);
            --link_->running;
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { deliver(0, ERROR_MEM, generation); }, Qt::QueuedConnection);
    }
}

}  // namespace kvl::audio
