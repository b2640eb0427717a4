#include "player/shell/TrayPopup.h"

TForm38* Form38 = nullptr;

TForm38::TForm38(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form38"));
}
