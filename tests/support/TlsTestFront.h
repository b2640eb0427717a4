#pragma once
// A TLS front for the HTTP test server: it listens on 127.0.0.1, presents a certificate it signed
// itself (made with openssl at test time, for the name 127.0.0.1), and passes each connection on
// to the server behind it once the handshake is done. A client that refuses the certificate never
// gets through, so the server's request list tells whether the client checked it.
// The front is a python3 process of its own; it ends with the object (or with the test program).
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kvltest {

class TlsTestFront {
public:
    // Passes the connections on to the HTTP server at 127.0.0.1:backendPort.
    explicit TlsTestFront(quint16 backendPort);
    ~TlsTestFront();
    TlsTestFront(const TlsTestFront&) = delete;
    TlsTestFront& operator=(const TlsTestFront&) = delete;

    bool running() const { return port_ != 0; }
    quint16 port() const { return port_; }
    QString url(const QString& path) const;  // https://127.0.0.1:<port><path>
    // Whether python3 and openssl are there to run a front.
    static bool available();

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

}  // namespace kvltest
