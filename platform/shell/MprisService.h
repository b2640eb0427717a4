#pragma once
// The player's MPRIS 2 service on the session bus: desktops hand the keyboard's multimedia keys
// (play, pause, stop, next, previous) to media players this way, and hold the keys themselves, so
// this is how those keys reach the player. It offers org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2 and announces the changes of its
// properties with PropertiesChanged.
//
// Several players may run at once ("/N", "RELOAD"): the first takes the bus name
// org.mpris.MediaPlayer2.kelvomediaplayer, a further one the same name followed by
// ".instance<process id>", as MPRIS names a second instance. Without a session bus nothing is
// offered; the service never has a bus launched for itself (D-Bus autolaunch), since only a
// desktop session listens to it. The commands it receives are handed to the callbacks given at
// construction; it knows nothing of the player's windows.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace kvl::shell {

class MprisService : public QObject {
    Q_OBJECT
public:
    struct Commands {
        std::function<void()> play, pause, playPause, stop, next, previous, raise, quit;
    };

    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.kelvomediaplayer";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    explicit MprisService(Commands commands, QObject* parent = nullptr);
    ~MprisService() override;

    // Offers the service on the session bus; false when the bus is not there or no name could be
    // taken. A session without a bus address (no desktop) gets none: no bus is launched for it.
    bool start();
    // The same on a given connection (tests use a private bus).
    bool start(const QDBusConnection& bus);
    // Withdraws it (the name is released).
    void stop();
    bool isOffered() const { return !serviceName_.isEmpty(); }
    // The bus name taken; empty while not offered.
    const QString& serviceName() const { return serviceName_; }

    // "Playing", "Paused" or "Stopped".
    void setPlaybackStatus(const QString& status);
    const QString& playbackStatus() const { return status_; }
    // What plays: the title, the artist, the album, the length in microseconds (0 unknown) and
    // the path or URL; all empty when nothing is open.
    void setTrack(const QString& title, const QString& artist, const QString& album,
                  qint64 lengthUs, const QString& location);
    const QVariantMap& metadata() const { return metadata_; }

    // The commands, as the adaptors receive them.
    const Commands& commands() const { return commands_; }

private:
    void announce(const QString& interface, const QVariantMap& changed);

    Commands commands_;
    QDBusConnection bus_;
    QString serviceName_;
    QString status_ = QStringLiteral("Stopped");
    QVariantMap metadata_;
};

}  // namespace kvl::shell
