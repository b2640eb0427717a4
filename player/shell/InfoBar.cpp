#include "player/shell/InfoBar.h"

#include <QLabel>

TForm15* Form15 = nullptr;

TForm15::TForm15(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form15"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
}
