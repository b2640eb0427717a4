#pragma once
// A name server for the engine's lookups (HostLookup.h) while the object lives: the names it knows
// answer at once; any other name waits, as with a name server that never answers, until the
// object goes (or, for a window that would wait for it, eight seconds, when a real resolver would
// have given up on its tries).
#include <QByteArray>
#include <QList>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/audio/HostLookup.h"

namespace audiotest {

class SlowNameServer {
public:
    explicit SlowNameServer(std::map<QByteArray, QByteArray> known = {})
        : state_(std::make_shared<State>()) {
        kvl::audio::setHostLookupForTests([state = state_,
                                           known = std::move(known)](const QByteArray& host) {
            if (const auto it = known.find(host); it != known.end())
                return QList<QByteArray>{it->second};
            std::unique_lock lock(state->mutex);
            state->changed.wait_for(lock, std::chrono::seconds(8), [&] { return state->released; });
            return QList<QByteArray>{};
        });
    }
    ~SlowNameServer() {
        kvl::audio::setHostLookupForTests({});
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    SlowNameServer(const SlowNameServer&) = delete;
    SlowNameServer& operator=(const SlowNameServer&) = delete;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace audiotest
