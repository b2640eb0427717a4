/*
 * Runs a converter from its start checks to the end of its event loop. The lock and the argument
 * are tested before any Qt application object exists, so a refused start stays cheap; then the
 * window for the given kind is built, centred and shown.
 */
#include "converters/ConverterStartup.h"

#include <QApplication>
#include <QScreen>
#include <cstring>
#include <memory>

#include "converters/Framesmith.h"
#include "converters/Tonesmith.h"
#include "platform/messaging/NamedMutex.h"

namespace kvl::converter {

int runConverter(ConverterKind kind, int argc, char** argv) {
    // Held until the process ends, however it ends.
    const NamedMutex instance(QString::fromLatin1(kConverterMutexName));
    if (instance.alreadyExisted()) return 0;
    if (argc < 2 || std::strcmp(argv[1], kStartArgument) != 0) return 0;

    QApplication app(argc, argv);
    app.setApplicationName(programName(kind));
    // Declared after app, so the window is destroyed before the QApplication, as widgets require.
    std::unique_ptr<ConverterWindow> main;
    if (kind == ConverterKind::Video) {
        auto video = std::make_unique<framesmith::TForm1>();
        auto* fileInfo = new framesmith::TForm5(video.get());
        video->setFileInfoWindow(fileInfo);
        video->setConsole(new framesmith::TForm2(video.get()));
        main = std::move(video);
    } else {
        auto audio = std::make_unique<tonesmith::TForm1>();
        audio->setFileInfoWindow(new tonesmith::TForm5(audio.get()));
        main = std::move(audio);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Example: a free area of 1920 x 1040 at the origin has its centre at (959, 519); an 800 x
        // 600 window has (399, 299), so it moves to (560, 220).
        main->move(screen->availableGeometry().center() - main->rect().center());
    }
    main->show();
    app.exec();
    return 0;
}

}  // namespace kvl::converter
