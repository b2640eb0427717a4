/*
 * Decides whether this process should run at all, then shows the window and stays in the event
 * loop until it closes.
 */
#include "tools/sleevefetch/SleevefetchStartup.h"

#include <QApplication>
#include <cstring>

#include "platform/messaging/NamedMutex.h"
#include "tools/sleevefetch/Sleevefetch.h"

namespace sleevefetch {

int runSleevefetch(int argc, char** argv) {
    // Held in a local until return, so the name stays taken while the window is open.
    const kvl::NamedMutex instance(QString::fromLatin1(kCoverMutexName));
    if (instance.alreadyExisted()) return 0;
    if (argc < 2 || std::strcmp(argv[1], "-start") != 0) return 0;

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("sleevefetch"));
    const QStringList args = app.arguments();
    // value() gives an empty string for a missing argument.
    TForm1 window(args.value(2), args.value(3));
    window.show();
    app.exec();
    return 0;
}

}  // namespace sleevefetch
