#include "player/playback/RepeatAB.h"

TForm23* Form23 = nullptr;

TForm23::TForm23(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form23"));
}
