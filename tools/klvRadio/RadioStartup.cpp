/*
 * Runs the radio's main window behind two checks, the instance lock and the argument. Both come
 * before QApplication is built, so a refused start sets up no user interface.
 */
#include "tools/klvRadio/RadioStartup.h"

#include <QApplication>
#include <cstring>

#include "platform/messaging/NamedMutex.h"
#include "tools/klvRadio/Radio.h"

namespace klvRadio {

int runRadio(int argc, char** argv) {
    // Held until the process ends, however it ends.
    const kvl::NamedMutex instance(QString::fromLatin1(kRadioMutexName));
    if (instance.alreadyExisted()) return 0;
    if (argc < 2 || std::strcmp(argv[1], "-start") != 0) return 0;

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("klvRadio"));
    TForm1 window;
    window.show();
    app.exec();
    return 0;
}

}  // namespace klvRadio
