#pragma once
// Opens a stream through the engine on a thread of its own and hands the result back to the
// object's thread, so that connecting to a slow or dead server never holds up a window. One open
// at a time: a new one, cancel() or the end of the object gives up the one under way, and a
// stream that still arrives from it is freed unseen.
//
// Giving up never waits for the open's thread: the open is told to stop (its cancel flag, which
// the engine watches while it connects) and is left to end by itself. The thread owns everything
// it touches (its copies of the address, the flags and the open function, and the flag), so an
// open that ends late harms nothing. Only the end of the object waits for opens it gave up, and
// at most kEndingWaitMs, so that none runs on into the engine's end in the usual case.
// No exception leaves the thread: an open that throws is reported as a failed one (ERROR_MEM when
// memory ran out, else ERROR_UNKNOWN).
//
// Threads: open(), cancel() and the destructor run on the object's thread. An open's thread runs
// the open function, then posts its result to the object through the Link they share; the Link's
// lock guards its pointer to the object (cleared by the destructor, so nothing is posted to an
// object that has gone) and the count of opens still running. The result runs on the object's
// thread and is dropped when its generation is not the last one.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/audio/AudioEngine.h"

namespace kvl::audio {

class StreamOpener : public QObject {
    Q_OBJECT
public:
    // How a stream is opened: the engine's StreamCreateURL, or a stand-in of a test.
    using OpenFunction =
        std::function<Handle(const QString& url, quint32 flags, const std::atomic<bool>* cancel)>;
    static constexpr int kEndingWaitMs = 3000;

    explicit StreamOpener(QObject* parent = nullptr, OpenFunction open = {});
    ~StreamOpener() override;

    void open(const QString& url, quint32 flags);
    // Gives up the open under way, without waiting for it.
    void cancel();
    bool busy() const { return busy_; }

    struct Link;

signals:
    // On the object's thread: the new stream, or 0 and the engine's error code.
    void opened(kvl::audio::Handle handle, int error);

private:
    void deliver(Handle handle, int error, quint64 generation);

    OpenFunction openStream_;
    std::shared_ptr<Link> link_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    quint64 generation_ = 0;
    bool busy_ = false;
};

}  // namespace kvl::audio
