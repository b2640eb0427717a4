#include "platform/dialogs/MainWindow.h"

#include <QPointer>
#include <QWidget>

namespace kvl {

namespace {

QPointer<QWidget>& registered() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

void setMainWindow(QWidget* window) {
    registered() = window;
}

QWidget* mainWindow() {
    return registered().data();
}

void centreOnMainWindow(QWidget* window) {
    const QWidget* main = mainWindow();
    if (!main || !window || main == window) return;
    const QRect frame = main->frameGeometry();
    window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace kvl
