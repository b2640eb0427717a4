#include "player/playlists/ProgressWindow.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

#include "player/shell/Kelvoplayer.h"

TForm17* Form17 = nullptr;

TForm17::TForm17(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form17"));
    setFixedSize(395, 65);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 8, 379, 17);
    ProgressBar1->setTextVisible(false);
    Button1 = new QPushButton(QStringLiteral("Abort"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(160, 32, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    setTag(this, 0);
}

void TForm17::Button1Click() {
    setTag(this, 1);
}

void TForm17::begin(int steps) {
    setTag(this, 0);
    ProgressBar1->setRange(0, steps);
    ProgressBar1->setValue(0);
    show();
}

bool TForm17::step(int position) {
    ProgressBar1->setValue(position);
    QCoreApplication::processEvents();
    return !abortRequested();
}

void TForm17::finish() {
    close();
}

bool TForm17::abortRequested() const {
    return tagOf(this) == 1;
}
