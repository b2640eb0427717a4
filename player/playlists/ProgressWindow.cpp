#include "player/playlists/ProgressWindow.h"

TForm17* Form17 = nullptr;

TForm17::TForm17(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form17"));
}
