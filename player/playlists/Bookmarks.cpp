#include "player/playlists/Bookmarks.h"

TForm35* Form35 = nullptr;

TForm35::TForm35(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form35"));
}
