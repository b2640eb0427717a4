#include "player/shell/MiniPlayer.h"

TForm32* Form32 = nullptr;

TForm32::TForm32(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form32"));
}
