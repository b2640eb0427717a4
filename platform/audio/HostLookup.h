#pragma once
// Name lookup for the engine's network opens, bounded by the open's deadline and its cancel.
//
// Linux facility: getaddrinfo, which blocks until the system's resolver answers or gives up (with
// a name server that never answers, after its tries: ten seconds and more) and cannot be
// interrupted. So each lookup runs on a thread of its own that owns everything it touches, and
// the caller only waits for it, as long as its stop test allows (the open's deadline has passed,
// or the user gave up). A lookup left behind ends when the resolver does; its answer then goes
// nowhere. At most kMaxLookupsUnderway run at a time, so that a name server that never answers
// cannot make threads pile up: an open beyond them fails at once.
// An address that is already numeric (IPv4, IPv6) is taken as it stands.
//
// Threads: lookUpHost runs on the opening thread; the lookup's thread and the caller share one
// small state under its own lock. The lookup function of setHostLookupForTests is read under a
// lock of its own when a lookup starts.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace kvl::audio {

inline constexpr int kMaxLookupsUnderway = 16;

// A blocking lookup: the numeric addresses of a host name ("192.0.2.1", "2001:db8::1"), in the
// order to try them; empty when the name is unknown.
using HostLookup = std::function<QList<QByteArray>(const QByteArray& host)>;

// The addresses of host into *addresses and OK; ERROR_FILEOPEN for a name that is unknown (or
// when too many lookups are under way); ERROR_UNKNOWN when stopped() turned true first. stopped
// is asked every few milliseconds while the lookup runs.
int lookUpHost(const QString& host, const std::function<bool()>& stopped,
               QList<QByteArray>* addresses);

// Whether a host is a numeric address already.
bool isNumericHost(const QString& host);

// Test seam: every lookup goes through `lookup` (a name server that answers late or never); an
// empty function restores getaddrinfo.
void setHostLookupForTests(HostLookup lookup);

}  // namespace kvl::audio
