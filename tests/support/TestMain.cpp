// The test programs' main: a headless application and a private data and runtime folder per
// process, so no test touches the real configuration or another test's sockets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Leak detection is off in every test program: the toolkits (GStreamer, the sound server's client)
// keep memory on purpose until the process ends. The test properties cannot carry a second
// environment variable through test discovery, so the sanitizer is told here.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The programs the tests start (the player, the converters) inherit the same choice.
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS",
            asan.isEmpty() ? QByteArray("detect_leaks=0") : asan + ":detect_leaks=0");
    QTemporaryDir home;
    QTemporaryDir runtime;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // The desktop folder of the XDG user folders lies in the private home too, so that what makes
    // it when it is missing (the converters) never touches the real one.
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    if (dirs.open(QIODevice::WriteOnly)) {
        dirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(home.filePath("Desktop")) + "\"\n");
        dirs.close();
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
