/*
 * Defines a bare top-level window and its global pointer, null at first.
 */
#include "player/playback/SleepTimer.h"

TForm12* Form12 = nullptr;

TForm12::TForm12(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form12"));
}
