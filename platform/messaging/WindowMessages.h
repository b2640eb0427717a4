#pragma once
// Window messages between the player's processes, in place of FindWindow and SendMessage.
//
// A window that other processes look for listens on a Unix stream socket
//   <runtimeFolder()>/windows/<key>/<pid>
// where <key> is the window class and caption joined by "@", each with every byte outside
// A-Za-z0-9._- written as %XX (upper-case hex of the UTF-8 bytes): the caption "Kelvo Media Player"
// becomes Kelvo%20Media%20Player. A socket address holds at most 107 bytes of path, less than a
// long caption under a deep runtime folder needs; such a path is bound and connected through the
// descriptor of its folder (/proc/self/fd/<n>/<pid>), which names the same file in a few bytes.
// A key longer than a file name holds cannot be bound: the window says so on the error output and
// is then found only from its own process. Without a private runtime folder (see runtimeFolder())
// nothing is bound either.
// Finding a window connects to the live socket of its key that was made first (oldest file time,
// then lowest pid); a socket that refuses connections is stale and is removed. A caption change
// moves the socket to the new key.
//
// One message is one request on a new connection, answered by one reply (all little-endian):
//   request: u32 magic 0x314D574B, u32 message, i64 wParam, i64 lParam, u64 data word,
//            u32 byte count N (at most 1 MiB), N bytes of data
//   reply:   i64 result
// The receiver answers on the user-interface thread, and only peers of its own user id
// (SO_PEERCRED); the sender, likewise, sends only to a socket of its own user. A malformed
// request, or one whose bytes do not all arrive within the request deadline, is dropped and the
// connection closed. Once a request is whole the deadline ends: the handler may take as long as it
// needs (a folder hand-over scans inside it and runs the event loop meanwhile), and the sender
// waits for the reply. The handler runs from the event loop, not from inside the connection's
// signals, and the connection is kept until the handler returns, whatever happens meanwhile (the
// sender ends, the caption changes); a window deleted by its own handler answers 0. A message to
// a window of the sender's own process is a direct call, so it works before the event loop runs.
#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QSocketNotifier;

namespace kvl {

class IncomingRequest;

constexpr quint32 WM_CLOSE = 0x0010;
constexpr quint32 WM_COPYDATA = 0x004A;
constexpr quint32 WM_COMMAND = 0x0111;
constexpr quint32 WM_USER = 0x0400;

constexpr quint32 kMessageMagic = 0x314D574B;
constexpr quint32 kMaxMessageData = 1024 * 1024;

struct WindowMessage {
    quint32 message = 0;
    qint64 wParam = 0;
    qint64 lParam = 0;
    quint64 dataWord = 0;  // WM_COPYDATA: the record's code
    QByteArray data;       // WM_COPYDATA: the record's bytes as the sender holds them
};

QByteArray encodeRequest(const WindowMessage& m);
// Parses one whole request; nullopt when it is malformed or incomplete.
std::optional<WindowMessage> decodeRequest(const QByteArray& bytes);

// Collects one request from a connection's bytes as they arrive. Malformed as soon as the header
// shows a wrong magic or a byte count over the limit, or more bytes come than the request holds.
class RequestReader {
public:
    enum class State { Incomplete, Complete, Malformed };
    State append(QByteArrayView bytes);
    State state() const { return state_; }
    // The request, once it is complete.
    std::optional<WindowMessage> message() const;

private:
    QByteArray buffer_;
    State state_ = State::Incomplete;
};

QString windowKey(const QString& className, const QString& caption);

using MessageHandler = std::function<qint64(const WindowMessage&)>;

// A window that can be found and sent messages. Owned by the window it stands for.
class MessageWindow : public QObject {
    Q_OBJECT
public:
    MessageWindow(QString className, QString caption, MessageHandler handler,
                  QObject* parent = nullptr);
    ~MessageWindow() override;

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    const QString& className() const { return className_; }
    qint64 deliver(const WindowMessage& m);
    QString socketPath() const { return socketPath_; }
    bool isListening() const { return listenFd_ >= 0; }
    // How long a peer may take to send its whole request (10 s); later connections use it.
    void setRequestDeadline(int ms) { requestDeadlineMs_ = ms; }

private:
    friend class IncomingRequest;
    void listen();
    void stopListening();
    void acceptConnections();
    void answer(IncomingRequest* request);

    QString className_;
    QString caption_;
    MessageHandler handler_;
    int listenFd_ = -1;
    QSocketNotifier* acceptNotifier_ = nullptr;
    QString socketPath_;
    int requestDeadlineMs_ = 10000;
};

struct WindowRef {
    QString socketPath;
    qint64 pid = 0;
    MessageWindow* local = nullptr;  // set when the window lives in this process
};

// caption empty with byClassOnly: any window of that class.
std::optional<WindowRef> findWindow(const QString& className, const QString& caption,
                                    bool byClassOnly = false);
// Blocks until the window answered; 0 when it went away or dropped the message. answered, when
// given, tells which: true once the window's reply came (or its handler ran, for a window of this
// process).
qint64 sendMessage(const WindowRef& window, const WindowMessage& m, bool* answered = nullptr);
// WM_COPYDATA with a code and its data.
qint64 sendCopyData(const WindowRef& window, quint64 code, const QByteArray& data,
                    bool* answered = nullptr);

}  // namespace kvl
