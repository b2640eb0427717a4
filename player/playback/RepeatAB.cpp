/*
 * Builds a small tool window that marks two points of the open item and has the transport repeat
 * between them. The text of the start field is the only record of the start point here:
 * Button2Click writes it, and Button3Click reads it back as a number, starts the repeat and seeks.
 * Both take the time from the transport and change nothing when it has none to give.
 */
#include "player/playback/RepeatAB.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dialogs/MainWindow.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"

TForm23::TForm23(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool), ctx_(context) {
    transport_ = &context.transport();
    setObjectName(QStringLiteral("Form23"));
    kvl::centreOnMainWindowWhenShown(this);
    setWindowTitle(QStringLiteral("Repeat A-B"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Button2 = button(QStringLiteral("S"), "Button2");
    Button3 = button(QStringLiteral("E"), "Button3");
    Button1 = button(QStringLiteral("Stop"), "Button1");
    // There is nothing to stop until Button3Click has started a repeat.
    Button1->setEnabled(false);
    auto* layout = new QGridLayout(this);
    auto* start = new QLabel(QStringLiteral("Start point"), this);
    start->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(start, 0, 0);
    layout->addWidget(Edit2, 0, 1);
    layout->addWidget(Button2, 0, 2);
    auto* end = new QLabel(QStringLiteral("End point"), this);
    end->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(end, 1, 0);
    layout->addWidget(Edit3, 1, 1);
    layout->addWidget(Button3, 1, 2);
    layout->addWidget(Button1, 2, 2);
    connect(Button2, &QPushButton::clicked, this, &TForm23::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm23::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TForm23::Button1Click);
}

void TForm23::Button2Click() {
    if (!transport_) return;
    if (const auto now = transport_->wholeSecondsPlayed()) Edit2->setText(QString::number(*now));
}

void TForm23::Button3Click() {
    if (!transport_) return;
    const auto now = transport_->wholeSecondsPlayed();
    if (!now) return;
    bool ok = false;
    const int pointA = Edit2->text().toInt(&ok);
    if (!ok) return;  // no start point taken yet
    // The end is shown before it is checked, so a refused one stays in the field beside the
    // message.
    Edit3->setText(QString::number(*now));
    if (!transport_->abRepeat().start(pointA, int(*now))) {
        if (reportMessage) reportMessage(EndBeforeStartText);
        return;
    }
    // Playback stands at the end point now, so the first pass begins with this seek: with a start
    // of 12 and a press at 30, it jumps from 30 to 12.
    transport_->seekToSeconds(pointA);
    Button1->setEnabled(true);
}

void TForm23::Button1Click() {
    // Both fields keep their text, so a new end point can be taken against the same start.
    if (transport_) transport_->abRepeat().stop();
    Button1->setEnabled(false);
}
