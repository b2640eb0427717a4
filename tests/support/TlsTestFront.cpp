/*
 * Runs a python3 child process that ends TLS on a free local port and passes plain bytes to and
 * from a server behind it. The constructor makes a throwaway certificate in the temporary folder,
 * starts the script and reads the port from its first output line. A failure on the way returns
 * early and leaves port_ at 0, which is what running() tests. The destructor ends the child by
 * closing the input it reads from, and kills it if that takes too long.
 */
#include "TlsTestFront.h"

#include "TestSupport.h"

namespace kvltest {

namespace {

// Argument 1 and 2: the certificate and its key; 3: the port of the server behind. Prints the
// port it listens on, then serves until its standard input closes (its parent has gone).
constexpr const char* kFront = R"(
import os, socket, ssl, sys, threading
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
backend = int(sys.argv[3])
listener = socket.socket()
listener.bind(('127.0.0.1', 0))
listener.listen(16)
print(listener.getsockname()[1], flush=True)

def pump(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    for s in (source, target):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

def serve(raw):
    # The server behind is reached only once the client sends through the finished handshake: a
    # client that refuses the certificate after the handshake never gets there either.
    try:
        outer = context.wrap_socket(raw, server_side=True)
        first = outer.recv(65536)
    except (ssl.SSLError, OSError):
        raw.close()
        return
    if not first:
        outer.close()
        return
    inner = socket.create_connection(('127.0.0.1', backend))
    inner.sendall(first)
    threading.Thread(target=pump, args=(outer, inner), daemon=True).start()
    pump(inner, outer)

def accept():
    while True:
        raw, _ = listener.accept()
        threading.Thread(target=serve, args=(raw,), daemon=True).start()

threading.Thread(target=accept, daemon=True).start()
sys.stdin.read()
os._exit(0)
)";

}  // namespace

bool TlsTestFront::available() {
    return haveProgram(QStringLiteral("python3")) && haveProgram(QStringLiteral("openssl"));
}

TlsTestFront::TlsTestFront(quint16 backendPort) {
    if (!dir_.isValid() || !available()) return;
    const QString cert = dir_.filePath(QStringLiteral("cert.pem"));
    const QString key = dir_.filePath(QStringLiteral("key.pem"));
    // -nodes leaves the key without a passphrase, so the script can load it unattended. The
    // address is also given as a subjectAltName, because TLS clients commonly match the host
    // against that and not against the CN.
    const int made =
        run(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    if (made != 0) return;
    // Standard error goes through to the test's own output, while standard output stays piped
    // because the port is read from it.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kFront),
                                               cert, key, QString::number(backendPort)});
    if (!process_.waitForStarted(10000)) return;
    // Waits for a whole line, since output may come in pieces. The loop also ends when a wait
    // times out or the script has exited; the line read is then no number, ok stays false and
    // port_ keeps its 0.
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    bool ok = false;
    const quint16 port = process_.readLine().trimmed().toUShort(&ok);
    if (ok) port_ = port;
}

TlsTestFront::~TlsTestFront() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();  // the front ends when its input closes
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        // Waits again after the kill, so that process_ is not destroyed while its child still
        // runs.
        process_.waitForFinished(5000);
    }
}

QString TlsTestFront::url(const QString& path) const {
    // The path goes in last: a "%20" in it would otherwise be taken for a place marker by the next
    // arg().
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path);
}

}  // namespace kvltest
