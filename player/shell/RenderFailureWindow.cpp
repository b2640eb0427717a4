#include "player/shell/RenderFailureWindow.h"

TForm31* Form31 = nullptr;

TForm31::TForm31(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form31"));
}
