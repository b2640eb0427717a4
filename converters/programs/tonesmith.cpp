// Entry point of tonesmith. Its window comes with its own work; for now it starts and ends cleanly.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tonesmith"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("tonesmith"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
