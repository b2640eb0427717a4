/*
 * Defines an empty top-level window and a global pointer, initially null.
 */
#include "player/playlists/PlayQueue.h"

TForm21* Form21 = nullptr;

TForm21::TForm21(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form21"));
}
