#pragma once
// Opens a radio stream through the audio engine on a thread of its own and hands the result back
// to the user-interface thread. One open at a time: a new one, cancel() or the end of the object
// gives up the one under way, and a stream that still arrives from it is freed unseen. No
// exception leaves the thread: an open that throws is reported as a failed one (ERROR_MEM when
// memory ran out, else ERROR_UNKNOWN).
// Threads: open(), cancel() and the destructor run on the user-interface thread; the worker runs
// only StreamCreateURL with its copy of the address, the flags and the generation, and watches
// cancel_ (an atomic shared with it, so it outlives the object). The result comes back by a
// queued call and is dropped when its generation is not the last one. No lock; the destructor
// cancels and joins the worker.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/audio/AudioEngine.h"

namespace klvRadio {

class StreamOpener : public QObject {
    Q_OBJECT
public:
    // How a stream is opened: the engine's StreamCreateURL, or a stand-in of a test.
    using OpenFunction = std::function<kvl::audio::Handle(const QString& url, quint32 flags,
                                                          const std::atomic<bool>* cancel)>;

    explicit StreamOpener(QObject* parent = nullptr, OpenFunction open = {});
    ~StreamOpener() override;

    void open(const QString& url, quint32 flags);
    void cancel();
    bool busy() const { return busy_; }

signals:
    // On the user-interface thread: the new stream, or 0 and the engine's error code.
    void opened(kvl::audio::Handle handle, int error);

private:
    OpenFunction openStream_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    quint64 generation_ = 0;
    bool busy_ = false;
};

}  // namespace klvRadio
