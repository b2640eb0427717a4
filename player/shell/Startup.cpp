#include "player/shell/Startup.h"

#include <QApplication>
#include <exception>

#include "platform/core/CommandLine.h"
#include "platform/core/Drives.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/messaging/NamedMutex.h"
#include "platform/messaging/WindowMessages.h"
#include "player/shell/Forms.h"
#include "player/shell/Kelvoplayer.h"

namespace kvl {

namespace {
// How long a "RELOAD" start waits for the instance that started it to finish its exit work.
constexpr int kReloadWaitMs = 10000;

std::optional<WindowRef> findPlayerWindow() {
    return findWindow(QStringLiteral("TForm1"), QString::fromLatin1(TForm1::kCaption));
}

class MainWindowCloseWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Form1 && event->type() == QEvent::Close && event->isAccepted()) {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }
};

void sendToPlayer(const WindowRef& window, quint64 code, const QStringList& args) {
    sendCopyData(window, code, handOverData(args));
}
}  // namespace

quint64 chooseMessageCode(const QStringList& args, bool ownStart,
                          const std::function<bool(const QString&)>& isCdRomRoot) {
    const QString second = args.value(1);
    if (second == QLatin1String("/F")) return CopyDataFolder;
    if (ownStart && second == QLatin1String("/MF")) return CopyDataMusicFiles;
    if (!args.isEmpty() && isCdRomRoot(args.first())) return CopyDataAudioCd;
    return CopyDataFile;
}

QByteArray handOverData(const QStringList& args) {
    QByteArray data = buildHandOverText(args).toUtf8();
    data.append('\0');
    return data;
}

bool isSecondStart(bool mutexExisted, const QStringList& args) {
    const QString first = args.value(0);
    return mutexExisted && first != QLatin1String("RELOAD") && first != QLatin1String("/N");
}

int runPlayer(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    const auto isCdRom = [](const QString& path) { return isCdRomDriveRoot(path); };

    NamedMutex mutex(QString::fromLatin1(kInstanceMutexName));
    if (isSecondStart(mutex.alreadyExisted(), args)) {
        // A second start creates no window: it hands its command line over, or ends silently.
        if (args.isEmpty()) return 0;
        if (const auto window = findPlayerWindow()) {
            sendToPlayer(*window, chooseMessageCode(args, false, isCdRom), args);
        }
        return 0;
    }
    if (args.value(0) == QLatin1String("RELOAD")) mutex.waitUntilSoleHolder(kReloadWaitMs);

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KelvoMediaPlayer"));
    app.setQuitOnLastWindowClosed(false);
    try {
        createAutoForms();
        if (!args.isEmpty() && args.first() != QLatin1String("/N")) {
            if (const auto window = findPlayerWindow()) {
                sendToPlayer(*window, chooseMessageCode(args, true, isCdRom), args);
            }
        }
        Form1->show();
        // The event loop runs until the main window closes.
        MainWindowCloseWatcher watcher;
        Form1->installEventFilter(&watcher);
        app.exec();
        Form1->removeEventFilter(&watcher);
        destroyAutoForms();
    } catch (const std::exception& e) {
        showMessageBox(nullptr, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showMessageBox(nullptr, QString());
    }
    return 0;
}

}  // namespace kvl
