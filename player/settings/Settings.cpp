#include "player/settings/Settings.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "player/shell/Kelvoplayer.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    CheckBox23 = new QCheckBox(QStringLiteral("Remember the play position "), this);
    CheckBox23->setObjectName(QStringLiteral("CheckBox23"));
    CheckBox47 = new QCheckBox(QStringLiteral("Autosave playlists"), this);
    CheckBox47->setObjectName(QStringLiteral("CheckBox47"));
    CheckBox47->setChecked(true);
    UseBASS = new QCheckBox(QStringLiteral("Enable"), this);
    UseBASS->setObjectName(QStringLiteral("UseBASS"));
    UseBASS->setChecked(true);
    layout->addWidget(CheckBox23);
    layout->addWidget(CheckBox47);
    layout->addWidget(UseBASS);
    for (int i = 0; i < 20; ++i) Messages.append(QString());
    connect(CheckBox47, &QCheckBox::toggled, this, [](bool on) {
        if (Form1) Form1->AutosavePlaylists = on;
    });
    if (Form1) Form1->AutosavePlaylists = CheckBox47->isChecked();
}
