#pragma once
// Window messages between the player's processes, in place of FindWindow and SendMessage.
//
// A window that other processes look for listens on a Unix stream socket
//   <runtimeFolder()>/windows/<key>/<pid>
// where <key> is the window class and caption joined by "@", each with every byte outside
// A-Za-z0-9._- written as %XX (upper-case hex of the UTF-8 bytes): the caption "Kelvo Media Player"
// becomes Kelvo%20Media%20Player.
// Finding a window connects to the live socket of its key that was made first (oldest file time,
// then lowest pid); a socket that refuses connections is stale and is removed. A caption change
// moves the socket to the new key.
//
// One message is one request on a new connection, answered by one reply (all little-endian):
//   request: u32 magic 0x314D574B, u32 message, i64 wParam, i64 lParam, u64 data word,
//            u32 byte count N (at most 1 MiB), N bytes of data
//   reply:   i64 result
// The receiver answers on the user-interface thread, and only peers of its own user id
// (SO_PEERCRED); a malformed request is dropped and the connection closed. A message to a window
// of the sender's own process is a direct call, so it works before the event loop runs.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace kvl {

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
    qint64 deliver(const WindowMessage& m) { return handler_ ? handler_(m) : 0; }
    QString socketPath() const { return socketPath_; }

private:
    void listen();
    void stopListening();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    QString className_;
    QString caption_;
    MessageHandler handler_;
    QLocalServer* server_ = nullptr;
    QString socketPath_;
};

struct WindowRef {
    QString socketPath;
    qint64 pid = 0;
    MessageWindow* local = nullptr;  // set when the window lives in this process
};

// caption empty with byClassOnly: any window of that class.
std::optional<WindowRef> findWindow(const QString& className, const QString& caption,
                                    bool byClassOnly = false);
// Blocks until the window answered; 0 when it went away or dropped the message.
qint64 sendMessage(const WindowRef& window, const WindowMessage& m);
// WM_COPYDATA with a code and its data.
qint64 sendCopyData(const WindowRef& window, quint64 code, const QByteArray& data);

}  // namespace kvl
