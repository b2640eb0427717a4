#include "player/playback/VolumePopup.h"

TForm20* Form20 = nullptr;

TForm20::TForm20(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form20"));
}
