#pragma once
// Reads playlists on one worker thread, one after the other in the order they were queued, so that
// the window's thread reads none of them unless it needs one before the worker is done with it.
// Each read is taken once by the thread that made the reader: finished already (at once), under
// way on the worker (it waits for the worker to finish it), or not yet begun (it reads it itself,
// at once, and the worker passes it by).
//
// Threads: every member runs on the thread that made the reader (the window's), and the worker
// thread runs the queued reads. mutex_ guards the queue, each read's state and result, and
// running_; it is the only lock, and it is not held while a playlist is read. The worker touches
// nothing but the read it runs: a read function must only use what it holds (an open file), and
// the playlist it makes is moved to the owner's thread before it is handed over, or deleted on the
// worker when nobody wants it any more. No exception leaves the worker: a read that throws gives
// an empty playlist. After each read the worker calls `finished`, which may only post a queued
// call. The destructor lets the read under way finish and joins the worker.
#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "player/core/Playlist.h"

namespace kvl {

class PlaylistReader {
public:
    // Reads one playlist; asWritten as readKvlBytes gives it.
    using ReadFunction = std::function<std::unique_ptr<Playlist>(bool* asWritten)>;
    struct Result {
        std::unique_ptr<Playlist> playlist;  // never null
        bool asWritten = false;
    };
    class Read;

    explicit PlaylistReader(std::function<void()> finished = {});
    ~PlaylistReader();
    PlaylistReader(const PlaylistReader&) = delete;
    PlaylistReader& operator=(const PlaylistReader&) = delete;

    // Queues a read behind the others.
    std::shared_ptr<Read> queue(ReadFunction read);
    // The worker begins with the first queued read (again, after it ran out of reads).
    void start();
    // The read's result, taken once; waits while the worker reads it.
    Result take(const std::shared_ptr<Read>& read);
    // True once the worker has finished the read (take then returns at once).
    bool isFinished(const std::shared_ptr<Read>& read) const;
    // The read is no longer wanted: the worker does not begin it, or throws away what it read.
    void cancel(const std::shared_ptr<Read>& read);

private:
    void work();
    static Result run(const ReadFunction& read);

    const std::function<void()> finished_;
    QThread* const owner_;
    mutable std::mutex mutex_;
    std::condition_variable readDone_;
    std::deque<std::shared_ptr<Read>> queue_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace kvl
