#include "player/playback/MovieSearch.h"

TForm24* Form24 = nullptr;

TForm24::TForm24(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form24"));
}
