// The plain baseline of the process start-up measurement: the least a Qt widgets program must do
// to show a window and answer a window message from another process. It links the toolkit and the
// messaging layer only, answers query 0 as the player does and ends on WM_CLOSE.
#include <QApplication>
#include <QWidget>

#include "platform/messaging/WindowMessages.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Start-up floor"));
    window.resize(900, 600);
    kvl::MessageWindow messages(QStringLiteral("KvlStartupFloor"), window.windowTitle(),
                                [&window](const kvl::WindowMessage& m) -> qint64 {
                                    if (m.message == kvl::WM_CLOSE) window.close();
                                    return m.message == kvl::WM_USER && m.lParam == 0 ? 20496 : 0;
                                });
    window.show();
    return app.exec();
}
