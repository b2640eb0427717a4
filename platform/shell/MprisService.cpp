/*
 * Offers the player to desktop media controls over D-Bus. Two adaptors translate incoming calls
 * into the supplied commands and read status and metadata from the service; in the other
 * direction, the setters store a new value and announce it as a property change. start exports the
 * object and claims a bus name, and stop undoes both. The setters may be used before start: the
 * values are kept and clients can read them once the service is offered.
 */
#include "platform/shell/MprisService.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace kvl::shell {

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A command may be left unset; calling an empty std::function would throw, so such a request does
// nothing.
void run(const std::function<void()>& command) {
    if (command) command();
}

}  // namespace

// org.mpris.MediaPlayer2: the application itself.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // The service is the QObject parent, so it owns the adaptor and s_ stays valid for the
    // adaptor's lifetime.
    explicit MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), s_(service) {}
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Kelvo Media Player"); }
    QString desktopEntry() const { return QStringLiteral("kelvomediaplayer"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise() { run(s_->commands().raise); }
    void Quit() { run(s_->commands().quit); }

private:
    MprisService* s_;
};

// org.mpris.MediaPlayer2.Player: the transport.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit MprisPlayerAdaptor(MprisService* service)
        : QDBusAbstractAdaptor(service), s_(service) {}
    QString playbackStatus() const { return s_->playbackStatus(); }
    // Also serves as MinimumRate and MaximumRate; with all three at 1.0, clients see that the
    // speed cannot be changed.
    double rate() const { return 1.0; }
    QVariantMap metadata() const { return s_->metadata(); }
    qlonglong position() const { return 0; }
    // yes() and no() back the fixed capability properties, which do not depend on the current
    // track or on which commands are set.
    bool yes() const { return true; }
    bool no() const { return false; }

public slots:
    // The transport slots only pass the request on. The reported status changes when
    // setPlaybackStatus is called, not here.
    void Next() { run(s_->commands().next); }
    void Previous() { run(s_->commands().previous); }
    void Pause() { run(s_->commands().pause); }
    void PlayPause() { run(s_->commands().playPause); }
    void Stop() { run(s_->commands().stop); }
    void Play() { run(s_->commands().play); }
    // Seeking through the service is not offered (CanSeek is false); the calls do nothing.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong position);

private:
    MprisService* s_;
};

// The bus starts as an unconnected placeholder and is replaced in start().
MprisService::MprisService(Commands commands, QObject* parent)
    : QObject(parent), commands_(std::move(commands)), bus_(QString()) {
    // The adaptors are children of the service, which deletes them. They must exist before
    // registerObject, which exports the adaptors it finds on the object.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    // Takes the object and the name off the bus while the members they rely on still exist.
    stop();
}

bool MprisService::start() {
    // The bus a desktop session announces, or the user bus of a systemd session.
    const bool announced =
        qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ||
        (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") &&
         QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus")).exists());
    // The short circuit means the session bus is not even opened when neither sign of one was
    // found.
    return announced && start(QDBusConnection::sessionBus());
}

bool MprisService::start(const QDBusConnection& bus) {
    // A second start keeps the existing registration and ignores the bus passed in.
    if (isOffered()) return true;
    if (!bus.isConnected() || !bus.interface()) return false;
    bus_ = bus;
    // The object is exported before a name is claimed, so a client that sees the name appear can
    // call it at once.
    if (!bus_.registerObject(QString::fromLatin1(kObjectPath), this,
                             QDBusConnection::ExportAdaptors))
        return false;
    const QString base = QString::fromLatin1(kServiceName);
    // The plain name is tried first. If another instance holds it, a process with id 4321 falls
    // back to the same name with ".instance4321" added.
    const QString names[] = {base, base + QStringLiteral(".instance") +
                                       QString::number(QCoreApplication::applicationPid())};
    for (const QString& name : names) {
        // Without queueing, a taken name is refused at once and the next can be tried; a name once
        // obtained cannot be taken over by another program.
        const auto reply =
            bus_.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            serviceName_ = name;
            return true;
        }
    }
    // No name was obtained, so the export is undone and a later start() begins afresh.
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    return false;
}

void MprisService::stop() {
    if (!isOffered()) return;
    // Releases whichever of the two names start() obtained.
    bus_.unregisterService(serviceName_);
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    serviceName_.clear();
}

void MprisService::setPlaybackStatus(const QString& status) {
    // An unchanged status sends no signal, so callers may set it as often as they like.
    if (status == status_) return;
    status_ = status;
    announce(kPlayerInterface, {{QStringLiteral("PlaybackStatus"), status_}});
}

void MprisService::setTrack(const QString& title, const QString& artist, const QString& album,
                            qint64 lengthUs, const QString& location) {
    QVariantMap m;
    // An empty location means no track: the map stays empty, and announcing it clears what clients
    // show.
    if (!location.isEmpty()) {
        // Counts across all calls, so each track set gets its own id, even the same file played
        // again: first track/1, then track/2.
        static int track = 0;
        m.insert(QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(
                     QStringLiteral("/org/kelvomediaplayer/track/%1").arg(++track))));
        if (!title.isEmpty()) m.insert(QStringLiteral("xesam:title"), title);
        // MPRIS defines the artist as a list of strings, so the single name is wrapped in one.
        if (!artist.isEmpty()) m.insert(QStringLiteral("xesam:artist"), QStringList{artist});
        if (!album.isEmpty()) m.insert(QStringLiteral("xesam:album"), album);
        // In microseconds, as MPRIS expects: a three-minute track is 180000000. An unknown length
        // is left out, not sent as 0.
        if (lengthUs > 0) m.insert(QStringLiteral("mpris:length"), lengthUs);
        const QUrl url = location.contains(QLatin1String("://")) ? QUrl(location)
                                                                 : QUrl::fromLocalFile(location);
        m.insert(QStringLiteral("xesam:url"), QString::fromUtf8(url.toEncoded()));
    }
    // The whole map is replaced, so no field of the previous track remains.
    metadata_ = m;
    announce(kPlayerInterface, {{QStringLiteral("Metadata"), metadata_}});
}

void MprisService::announce(const QString& interface, const QVariantMap& changed) {
    // Nothing is sent while the service is off the bus; the setters have already stored the value.
    if (!isOffered()) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The last argument lists properties whose new value is not included. It is empty because the
    // changed values themselves are sent.
    signal << interface << changed << QStringList();
    bus_.send(signal);
}

}  // namespace kvl::shell

#include "MprisService.moc"
