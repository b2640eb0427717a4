#include "player/core/PlaylistReader.h"

namespace kvl {

class PlaylistReader::Read {
public:
    enum class State { Queued, Reading, Finished, Taken };
    explicit Read(ReadFunction function) : function(std::move(function)) {}

    const ReadFunction function;
    // Guarded by the reader's mutex.
    State state = State::Queued;
    bool cancelled = false;
    Result result;
};

PlaylistReader::PlaylistReader(std::function<void()> finished)
    : finished_(std::move(finished)), owner_(QThread::currentThread()) {}

PlaylistReader::~PlaylistReader() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<PlaylistReader::Read> PlaylistReader::queue(ReadFunction read) {
    auto queued = std::make_shared<Read>(std::move(read));
    const std::lock_guard lock(mutex_);
    queue_.push_back(queued);
    return queued;
}

void PlaylistReader::start() {
    {
        const std::lock_guard lock(mutex_);
        if (running_ || stopping_ || queue_.empty()) return;
        running_ = true;
    }
    // A worker that ran out of reads has ended or is about to.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this] { work(); });
}

PlaylistReader::Result PlaylistReader::run(const ReadFunction& read) {
    Result result;
    try {
        result.playlist = read(&result.asWritten);
    } catch (...) {
        result = {};
    }
    if (!result.playlist) {
        result.playlist = std::make_unique<Playlist>();
        result.asWritten = false;
    }
    return result;
}

void PlaylistReader::work() {
    for (;;) {
        std::shared_ptr<Read> read;
        {
            const std::lock_guard lock(mutex_);
            // Reads the owner took over or cancelled meanwhile are passed by.
            while (!queue_.empty() && queue_.front()->state != Read::State::Queued)
                queue_.pop_front();
            if (stopping_ || queue_.empty()) {
                running_ = false;
                return;
            }
            read = std::move(queue_.front());
            queue_.pop_front();
            read->state = Read::State::Reading;
        }
        Result result = run(read->function);
        {
            const std::lock_guard lock(mutex_);
            read->state = Read::State::Finished;
            if (!read->cancelled) {
                // From here the playlist is the owner's: the last reference to the read may go on
                // either thread, and the playlist must be the owner's before it can be deleted
                // there. The worker's reference goes while the lock still keeps the owner's (the
                // owner cancels a read before it lets it go).
                result.playlist->moveToThread(owner_);
                read->result = std::move(result);
                read.reset();
            }
        }
        // A cancelled read's playlist still lives on the worker and goes here.
        result = {};
        read.reset();
        readDone_.notify_all();
        if (finished_) finished_();
    }
}

PlaylistReader::Result PlaylistReader::take(const std::shared_ptr<Read>& read) {
    std::unique_lock lock(mutex_);
    if (read->state == Read::State::Queued) {
        read->state = Read::State::Taken;
        lock.unlock();
        return run(read->function);
    }
    readDone_.wait(lock, [&read] { return read->state != Read::State::Reading; });
    read->state = Read::State::Taken;
    Result result = std::move(read->result);
    if (!result.playlist) result.playlist = std::make_unique<Playlist>();  // taken twice
    return result;
}

bool PlaylistReader::isFinished(const std::shared_ptr<Read>& read) const {
    const std::lock_guard lock(mutex_);
    return read->state == Read::State::Finished;
}

void PlaylistReader::cancel(const std::shared_ptr<Read>& read) {
    const std::lock_guard lock(mutex_);
    read->cancelled = true;
    if (read->state == Read::State::Queued) read->state = Read::State::Taken;
}

}  // namespace kvl
