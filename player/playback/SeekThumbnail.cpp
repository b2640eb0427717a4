#include "player/playback/SeekThumbnail.h"

TForm34* Form34 = nullptr;

TForm34::TForm34(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form34"));
}
