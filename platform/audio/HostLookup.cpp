/*
 * Resolves a host name without tying the caller to a blocking resolver call. Numeric hosts are
 * answered at once; other names go to a detached thread, which leaves its result in a shared
 * Lookup while the caller polls its stop test. A global counter limits the threads under way, and
 * each slot taken is given back on every path.
 */
#include "platform/audio/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/AudioEngine.h"

namespace kvl::audio {
namespace {

using namespace std::chrono_literals;

constexpr auto kStopTestInterval = 20ms;

std::mutex gLookupMutex;
HostLookup gLookupForTests;  // guarded by gLookupMutex
std::atomic<int> gUnderway{0};

QList<QByteArray> systemLookup(const QByteArray& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    QList<QByteArray> addresses;
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (a->ai_family == AF_INET)
            raw = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
        else if (a->ai_family == AF_INET6)
            raw = &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
        // One address can come back in several entries, so repeats are dropped and the resolver's
        // order is kept.
        if (raw && inet_ntop(a->ai_family, raw, text, sizeof text) &&
            !addresses.contains(QByteArray(text)))
            addresses.append(QByteArray(text));
    }
    freeaddrinfo(found);
    return addresses;
}

// What a lookup's thread and its caller share; the thread owns it with the caller.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QList<QByteArray> addresses;
};

}  // namespace

bool isNumericHost(const QString& host) {
    const QByteArray text = host.toLatin1();
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.constData(), address) == 1 ||
           inet_pton(AF_INET6, text.constData(), address) == 1;
}

void setHostLookupForTests(HostLookup lookup) {
    const std::lock_guard lock(gLookupMutex);
    gLookupForTests = std::move(lookup);
}

int lookUpHost(const QString& host, const std::function<bool()>& stopped,
               QList<QByteArray>* addresses) {
    addresses->clear();
    if (isNumericHost(host)) {
        addresses->append(host.toLatin1());
        return OK;
    }
    HostLookup lookup;
    {
        const std::lock_guard lock(gLookupMutex);
        lookup = gLookupForTests ? gLookupForTests : HostLookup(&systemLookup);
    }
    // fetch_add returns the count before this call: at 15 the lookup goes ahead as the sixteenth,
    // at 16 it is refused and the increment undone. Adding and testing in one step keeps two
    // callers from both taking the last slot.
    if (gUnderway.fetch_add(1) >= kMaxLookupsUnderway) {
        --gUnderway;
        return ERROR_FILEOPEN;
    }
    const auto state = std::make_shared<Lookup>();
    try {
        std::thread([state, lookup = std::move(lookup), name = host.toUtf8()] {
            QList<QByteArray> found;
            // An exception leaving a thread's function would end the process; caught here, it
            // leaves found empty, which the caller reports as ERROR_FILEOPEN.
            try {
                found = lookup(name);
            } catch (...) {  // no answer, as from a resolver that failed
            }
            // The slot is freed before finished is set, so a caller that has its answer no longer
            // counts against the limit.
            --gUnderway;
            const std::lock_guard lock(state->mutex);
            state->addresses = std::move(found);
            state->finished = true;
            state->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {  // no thread to be had
        --gUnderway;
        return ERROR_FILEOPEN;
    }
    std::unique_lock lock(state->mutex);
    while (!state->finished) {
        if (stopped()) return ERROR_UNKNOWN;
        // Waiting releases the lock so the thread can store its answer; a wake-up without one just
        // repeats both tests.
        state->done.wait_for(lock, kStopTestInterval);
    }
    *addresses = state->addresses;
    return addresses->isEmpty() ? ERROR_FILEOPEN : OK;
}

}  // namespace kvl::audio
