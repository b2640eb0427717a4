#include "player/playlists/AdvancedSearch.h"

TForm19* Form19 = nullptr;

TForm19::TForm19(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form19"));
}
