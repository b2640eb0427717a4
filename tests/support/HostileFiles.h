#pragma once
// Files whose names promise media, covers or playlists and that are something else: a FIFO (its
// open waits for a writer for good), a link to /dev/zero (its reads never end) and a DASH manifest
// that names a server (a local file that would make the player connect). The test's server is
// an HttpTestServer that records every request, so a test can show that nothing was fetched.
//
// A FIFO watchdog turns a reader that hangs on a FIFO into a failed check rather than a test that
// never ends: once its time is up it keeps opening the FIFOs' writing ends and closing them, which
// lets a reader waiting in open() or read() go on (it sees an empty file).
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

#include "HttpTestServer.h"

namespace kvltest {

class HostileFiles {
public:
    // Files are made in folder (created when missing). The server answers every request with 404.
    explicit HostileFiles(const QString& folder);
    ~HostileFiles();

    QString fifo(const QString& name);
    QString zeroLink(const QString& name);
    // A DASH manifest whose media lie on the server.
    QString manifest(const QString& name);
    // Every FIFO made so far.
    const QStringList& fifos() const { return fifos_; }

    // The requests the server has seen (none, unless something fetched what a file names).
    qsizetype serverRequests() const { return server_.requests().size(); }

    // The kinds, for tables of cases: each makes a file of that kind under the name given.
    enum class Kind { Fifo, ZeroLink, Manifest };
    static constexpr Kind kKinds[] = {Kind::Fifo, Kind::ZeroLink, Kind::Manifest};
    QString make(Kind kind, const QString& name);
    static const char* kindName(Kind kind);

private:
    QString folder_;
    QStringList fifos_;
    HttpTestServer server_;
};

// Releases readers stuck on the FIFOs once `milliseconds` have passed, until it is destroyed.
class FifoWatchdog {
public:
    FifoWatchdog(QStringList fifos, int milliseconds);
    ~FifoWatchdog();
    // True when a reader had to be released.
    bool fired() const { return fired_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace kvltest
