/*
 * Starts an X server that picks its own display number, reads that number from its output and runs
 * openbox on it. The display name is stored only after the window manager has announced itself, so
 * an early return leaves it empty. The destructor ends both processes in either case.
 */
#include "Desktop.h"

#include <QTest>

#include "TestSupport.h"

namespace kvltest {

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}
}  // namespace

Desktop::Desktop(QSize screen) {
    if (!haveProgram(S("Xvfb")) || !haveProgram(S("openbox")) || !haveProgram(S("xprop"))) return;
    const QString geometry = S("%1x%2x24").arg(screen.width()).arg(screen.height());
    // With -displayfd 1 the server writes its number to standard output once it is ready, so the
    // first output also means it can be used.
    server_.start(S("Xvfb"), {S("-displayfd"), S("1"), S("-screen"), S("0"), geometry,
                              S("-nolisten"), S("tcp")});
    if (!server_.waitForReadyRead(30000)) return;
    const QString number = QString::fromLatin1(server_.readLine().trimmed());
    if (number.isEmpty()) return;
    const QString display = S(":") + number;
    wm_.setProcessEnvironment(environment(display));
    wm_.start(S("openbox"), {});
    // The window manager is there once it announces itself on the root window.
    const bool managed = QTest::qWaitFor(
        [&] {
            return xprop(display, {S("-root"), S("_NET_SUPPORTING_WM_CHECK")});
        },
        30000);
    if (managed) display_ = display;
}

Desktop::~Desktop() {
    // The window manager goes first, while its server still runs.
    for (QProcess* p : {&wm_, &server_}) {
        p->terminate();
        if (!p->waitForFinished(5000)) p->kill();
        p->waitForFinished();
    }
}

QProcessEnvironment Desktop::environment(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("DISPLAY"), display);
    env.insert(S("QT_QPA_PLATFORM"), S("xcb"));
    return env;
}

bool Desktop::xprop(const QString& display, const QStringList& args) {
    QByteArray out;
    const int code = run(S("xprop"), QStringList{S("-display"), display} + args, &out, 10000);
    // A missing property is told by xprop's text, so the exit code alone does not settle it.
    return code == 0 && !out.contains("not found") && !out.contains("no such");
}

bool Desktop::windowManagerRuns() {
    const QString display = qEnvironmentVariable("DISPLAY");
    return !display.isEmpty() && haveProgram(S("xprop")) &&
           xprop(display, {S("-root"), S("_NET_SUPPORTING_WM_CHECK")});
}

}  // namespace kvltest
