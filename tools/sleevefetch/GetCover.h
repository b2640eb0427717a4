#pragma once
// The search worker: downloads the result page, scans it for picture addresses and downloads up
// to `Wanted` JPEG covers, one after another, on a thread of its own. Each cover is read and
// checked here; the window gets the picture and its bytes through queued calls (coverReady,
// progress) and builds its image controls itself. Working files go to a private temporary folder
// inside the data folder, which goes with the search, so nothing is left behind.
// Threads: start(), stop() and the destructor run on the object's thread (the user-interface
// thread); Execute() runs on thread_ and touches only its copies of the search, stop_ (an
// atomic, also handed to the download as its cancel flag) and the files it writes; each result
// goes back by a queued call (post) that does nothing once the object has gone. No lock.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace sleevefetch {

class GetCover : public QObject {
    Q_OBJECT
public:
    // Starts at once. url and wanted are fixed for the worker's life.
    GetCover(QString url, int wanted, QObject* parent = nullptr);
    // Ends the search: a download under way is given up and the thread joined.
    ~GetCover() override;

    const QString Url;
    const int Wanted;

    bool running() const { return !finished_; }

signals:
    // On the object's thread. count: the slot of the new cover (its number among those shown).
    void coverReady(int count, const QImage& picture, const QByteArray& jpeg);
    void progress(int position);
    void finished(int count);

private:
    void Execute();
    // Runs fn on the object's thread later, unless the object has gone by then.
    template <typename Fn>
    void post(Fn fn);

    std::atomic<bool> stop_{false};
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace sleevefetch
