#include "player/playback/FiltersDialog.h"

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form14"));
}
