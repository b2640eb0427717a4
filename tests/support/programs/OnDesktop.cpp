// Runs a test program on a desktop of its own: a private X server with openbox on it, the screen
// of the size given, so that its windows are framed, placed and stacked by a real window manager.
//
//   on_desktop <width>x<height> <program> [arguments...]
//
// Exits with the program's exit code (1 when it did not end normally); 77 when there is no
// desktop to run on (Xvfb, openbox or xprop missing), which CTest counts as skipped.
#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

#include "tests/support/Desktop.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList size = args.size() > 2 ? args[1].split(QLatin1Char('x')) : QStringList();
    if (size.size() != 2) {
        std::fprintf(stderr, "usage: on_desktop <width>x<height> <program> [arguments...]\n");
        return 2;
    }
    const kvltest::Desktop desktop({size[0].toInt(), size[1].toInt()});
    if (desktop.display().isEmpty()) {
        std::fprintf(stderr, "on_desktop: no X server with a window manager\n");
        return 77;
    }
    QProcess program;
    program.setProcessEnvironment(kvltest::Desktop::environment(desktop.display()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(args[2], args.mid(3));
    if (!program.waitForStarted()) return 1;
    program.waitForFinished(-1);
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 1;
}
