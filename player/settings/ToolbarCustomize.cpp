#include "player/settings/ToolbarCustomize.h"

TForm40* Form40 = nullptr;

TForm40::TForm40(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form40"));
}
