#include "player/playback/AddSilence.h"

TForm22* Form22 = nullptr;

TForm22::TForm22(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form22"));
}
