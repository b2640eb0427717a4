#include "player/playlists/ScanOptions.h"

TForm28* Form28 = nullptr;

TForm28::TForm28(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form28"));
}
