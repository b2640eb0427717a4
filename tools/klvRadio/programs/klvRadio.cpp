// Entry point of klvRadio. Its window comes with its own work; for now it starts and ends cleanly.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("klvRadio"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("klvRadio"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
