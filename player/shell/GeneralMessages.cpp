/*
 * Collects message lines in a read-only box and can move playback past a failed entry. addLine
 * brings the window up, and hiding it runs hideEvent, which drops the lines. The skip timer runs
 * independently of the window's visibility, so pressing OK clears the messages but leaves a
 * pending skip to happen.
 */
#include "player/shell/GeneralMessages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/dialogs/MainWindow.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"
#include "player/shell/Kelvoplayer.h"

namespace kvl {

void skipFailedEntry(Transport& transport) {
    transport.skipFailedEntry();
}

}  // namespace kvl

TForm39::TForm39(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Dialog), ctx_(context) {
    setObjectName(QStringLiteral("Form39"));
    setWindowTitle(QStringLiteral("Messages"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setEnabled(false);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedHeight(89);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Memo1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    resize(351, 122);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Button1, &QPushButton::clicked, this, &TForm39::Button1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm39::Timer1Timer);
}

void TForm39::addLine(const QString& line) {
    Memo1->appendPlainText(line);
    if (isVisible()) {
        raise();
    } else {
        // Showing runs showEvent, which centres the window; a window already visible is only
        // raised and keeps its place.
        show();
    }
}

QStringList TForm39::lines() const {
    // Skipping empty parts makes an empty box give an empty list, not one blank string.
    return Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TForm39::startSkipTimer() {
    // Restarting a running QTimer would postpone the skip; a second failure leaves it alone.
    if (!Timer1->isActive()) Timer1->start();
}

void TForm39::Button1Click() {
    hide();
}

void TForm39::Timer1Timer() {
    // Stopping and hiding come before the skip, so if the next entry fails during it, the message
    // starts a fresh list and startSkipTimer finds the timer idle.
    Timer1->stop();
    hide();
    kvl::skipFailedEntry(ctx_.transport());
}

void TForm39::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    kvl::centreOnMainWindow(this);
}

void TForm39::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Memo1->clear();
}
