/*
 * Builds a small tool window whose button and Enter key both lead to one handler, which reads the
 * box as a number and passes it on in a signal. The number is not compared with the size of a list
 * here.
 */
#include "player/playlists/JumpToTrack.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/dialogs/MainWindow.h"

TForm18::TForm18(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ctx_(context) {
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("Jump to"));
    resize(260, 81);
    auto* column = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Jump to track"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* row = new QHBoxLayout;
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // At most nine digits keep typed input within int: 999999999 is below 2147483647. The pattern
    // also matches no digits, so Enter in an empty box still sends 0.
    Edit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), Edit1));
    Button1 = new QPushButton(QStringLiteral("Jump to track"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    row->addWidget(Edit1, 1);
    row->addWidget(Button1);
    column->addWidget(Label1);
    column->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &TForm18::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm18::Button1Click);
}

int TForm18::number() const {
    return Edit1->text().toInt();
}

void TForm18::Button1Click() {
    emit jumpRequested(number());
}

void TForm18::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as on restoring; centring then would move a
    // window the user has placed.
    if (!event->spontaneous()) kvl::centreOnMainWindow(this);
    QWidget::showEvent(event);
}
