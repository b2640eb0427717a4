#include "player/playback/VideoWindow.h"

TForm13* Form13 = nullptr;

TForm13::TForm13(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form13"));
}
