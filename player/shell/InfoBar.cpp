#include "player/shell/InfoBar.h"

TForm15* Form15 = nullptr;

TForm15::TForm15(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form15"));
}
