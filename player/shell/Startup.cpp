#include "player/shell/Startup.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <thread>

#include "platform/core/CommandLine.h"
#include "platform/core/Drives.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/messaging/NamedMutex.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/PlayerContext.h"
#include "player/settings/Settings.h"
#include "player/shell/Forms.h"
#include "player/shell/IconLists.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/StartupSettings.h"
#include "player/tags/StreamTags.h"

namespace kvl {

namespace {
// How long a "RELOAD" start waits for the instance that started it to finish its exit work.
constexpr int kReloadWaitMs = 10000;

std::optional<WindowRef> findPlayerWindow() {
    return findWindow(QStringLiteral("TForm1"), QString::fromLatin1(TForm1::kCaption));
}

class MainWindowCloseWatcher : public QObject {
public:
    explicit MainWindowCloseWatcher(const QObject* mainWindow) : mainWindow_(mainWindow) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mainWindow_ && event->type() == QEvent::Close && event->isAccepted()) {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QObject* mainWindow_;
};

void sendToPlayer(const WindowRef& window, quint64 code, const QList<QByteArray>& args) {
    sendCopyData(window, code, handOverData(args));
}

int nothingHandedOver(const char* why) {
    std::fprintf(stderr, "KelvoMediaPlayer: %s; nothing was handed over.\n", why);
    return 1;
}

// A second start's hand-over to the running main window. The exit code tells whether it went:
// 0 once the window has answered, else 1, with the reason on the error output.
int handOverToRunningPlayer(quint64 code, const QList<QByteArray>& args) {
    const auto window = findPlayerWindow();
    if (!window) return nothingHandedOver("no running player window was found");
    const QByteArray data = handOverData(args);
    if (data.size() > static_cast<qsizetype>(kMaxMessageData)) {
        const QByteArray why = QByteArray("the arguments (") + QByteArray::number(data.size()) +
                               " bytes) are more than a window message takes (" +
                               QByteArray::number(kMaxMessageData) + " bytes)";
        return nothingHandedOver(why.constData());
    }
    bool answered = false;
    sendCopyData(*window, code, data, &answered);
    return answered ? 0 : nothingHandedOver("the running player did not answer");
}

// Lists the audio renderers on a worker thread once the event loop runs, so that setting up
// GStreamer (its registry, a plug-in scan after an update, the device monitor) never delays the
// window; the names go back to the settings window on the user-interface thread, unless something
// needed the list earlier and made it itself. The worker touches no window, and it is joined
// before the application object goes.
// Threads: made and destroyed on the user-interface thread; worker_ runs the audio renderer list
// (the device monitor) with its own copies and hands the names back by a queued call, checked
// against the settings window still being there. No lock; the destructor joins the worker.
class RendererLister {
public:
    explicit RendererLister(TForm3* settings) : settings_(settings) {
        QTimer::singleShot(0, qApp, [this] { start(); });
    }
    ~RendererLister() {
        if (worker_.joinable()) worker_.join();
    }

private:
    void start() {
        const auto list = TForm3::services().audioRenderers;
        if (!settings_ || settings_->audioRenderersListed() || !list) return;
        const QPointer<TForm3> form = settings_;
        worker_ = std::thread([list, form] {
            const QStringList names = list();
            QMetaObject::invokeMethod(
                qApp,
                [form, names] {
                    if (form && !form->audioRenderersListed()) form->listAudioRenderers(names);
                },
                Qt::QueuedConnection);
        });
    }
    QPointer<TForm3> settings_;
    std::thread worker_;
};
}  // namespace

quint64 chooseMessageCode(const QStringList& args, bool ownStart,
                          const std::function<bool(const QString&)>& isCdRomRoot) {
    const QString second = args.value(1);
    if (second == QLatin1String("/F")) return CopyDataFolder;
    if (ownStart && second == QLatin1String("/MF")) return CopyDataMusicFiles;
    if (!args.isEmpty() && isCdRomRoot(args.first())) return CopyDataAudioCd;
    return CopyDataFile;
}

QByteArray handOverData(const QList<QByteArray>& args) {
    QByteArray data = buildHandOverText(args);
    data.append('\0');
    return data;
}

bool isSecondStart(bool mutexExisted, const QStringList& args) {
    const QString first = args.value(0);
    return mutexExisted && first != QLatin1String("RELOAD") && first != QLatin1String("/N");
}

int runPlayer(int argc, char** argv) {
    QStringList args;
    QList<QByteArray> handedOver;  // the arguments' own bytes: a file name need not be UTF-8
    for (int i = 1; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
        handedOver.append(QByteArray(argv[i]));
    }
    const auto isCdRom = [](const QString& path) { return isCdRomDriveRoot(path); };

    NamedMutex mutex(QString::fromLatin1(kInstanceMutexName));
    if (isSecondStart(mutex.alreadyExisted(), args)) {
        // A second start creates no window: it hands its command line over, or without
        // arguments ends at once.
        if (args.isEmpty()) return 0;
        return handOverToRunningPlayer(chooseMessageCode(args, false, isCdRom), handedOver);
    }
    if (args.value(0) == QLatin1String("RELOAD")) mutex.waitUntilSoleHolder(kReloadWaitMs);

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KelvoMediaPlayer"));
    app.setQuitOnLastWindowClosed(false);
    QApplication::setStyle(deferredIconStyle());
    // The core's shared objects stand before the windows and outlive them.
    PlayerContext context;
    try {
        const shell::Windows windows(context);
        RendererLister renderers(windows.settings());
        if (!args.isEmpty() && args.first() != QLatin1String("/N")) {
            if (const auto window = findPlayerWindow()) {
                sendToPlayer(*window, chooseMessageCode(args, true, isCdRom), handedOver);
            }
        }
        TForm1* mainWindow = windows.mainWindow();
        if (mainWindowShowsAtStart()) mainWindow->show();
        QTimer::singleShot(0, qApp, [] { preloadStreamReader(); });
        // The event loop runs until the main window closes; the windows go in reverse order when
        // their owner does.
        MainWindowCloseWatcher watcher(mainWindow);
        mainWindow->installEventFilter(&watcher);
        app.exec();
        mainWindow->removeEventFilter(&watcher);
    } catch (const std::exception& e) {
        showMessageBox(nullptr, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showMessageBox(nullptr, QString());
    }
    return 0;
}

}  // namespace kvl
