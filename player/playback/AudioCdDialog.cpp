#include "player/playback/AudioCdDialog.h"

TForm16* Form16 = nullptr;

TForm16::TForm16(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form16"));
}
