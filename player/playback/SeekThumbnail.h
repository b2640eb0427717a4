#pragma once
// The seek-bar thumbnail window (`TForm34`): a small borderless window over the seek bar showing
// the frame under the mouse, its caption the time there. The frames are grabbed on a worker
// thread the window owns (one request at a time, a new one only when the mouse has moved more
// than 2 pixels); the worker hands each image back by a queued call, and the window joins it when
// it goes. A file without frames leaves the last picture and says nothing.
//
// Threads: every member of the window runs on the user-interface thread; grabber_ lives in
// worker_ and runs grabFrame there, one request at a time, handing the image back by a queued
// call (takeFrame). running_ and lastX_ are the user-interface thread's alone, so no lock is
// needed. The destructor quits worker_ and joins it before the window goes.
#include <QImage>
#include <QWidget>

class QLabel;
class QThread;

namespace kvl {
class PlayerContext;
}

class TForm34 : public QWidget {
    Q_OBJECT
public:
    explicit TForm34(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm34() override;

    // The picture's size: the window's client area.
    static constexpr QSize kFrameSize{223, 109};

    QLabel* Image1 = nullptr;
    void showWithoutActivating();
    // Asks for the frame of `path` at `position` (100-ns units) for the bar's X; nothing while a
    // grab runs or when X is within 2 pixels of the last request's.
    void requestFrame(const QString& path, qint64 position, int x);
    bool grabRunning() const { return running_; }

signals:
    // A grab ended; the image is null when the file gave none.
    void frameShown(const QImage& image);

private:
    void takeFrame(const QImage& image);

    QThread* worker_ = nullptr;
    QObject* grabber_ = nullptr;  // lives in worker_
    bool running_ = false;        // was the running thread count
    int lastX_ = -1000;           // the bar X of the last request

private:
    kvl::PlayerContext& ctx_;
};
