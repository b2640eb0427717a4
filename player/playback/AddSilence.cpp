/*
 * Builds a small tool window whose number box passes the silence length to the transport on each
 * edit. The button only closes the window, since the value has already been handed over by then.
 */
#include "player/playback/AddSilence.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dialogs/MainWindow.h"
#include "player/core/ABRepeat.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"

TForm22::TForm22(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool), ctx_(context) {
    transport_ = &context.transport();
    setObjectName(QStringLiteral("Form22"));
    kvl::centreOnMainWindowWhenShown(this);
    setWindowTitle(QStringLiteral("Add Silense"));
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Limits typing to 0 to 86400 seconds, which is one day. An emptied box is still reported
    // through textChanged, so Edit1Change must cope with empty text.
    Edit1->setValidator(new QIntValidator(0, 86400, Edit1));
    auto* unit = new QLabel(QStringLiteral("sec"), this);
    Button1 = new QPushButton(QStringLiteral("Add"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addWidget(unit);
    layout->addWidget(Button1);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm22::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm22::Button1Click);
    // The starting "0" was set before the signal was connected, so it is passed on by hand here.
    Edit1Change();
}

void TForm22::Edit1Change() {
    if (transport_)
        transport_->setSilenceSeconds(kvl::SilencePause::secondsFromText(Edit1->text()));
}

void TForm22::Button1Click() {
    close();
}
