#include "player/playback/OpenUrl.h"

TForm33* Form33 = nullptr;

TForm33::TForm33(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form33"));
}
