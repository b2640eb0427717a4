/*
 * Builds a small tool window of four sliders and passes their positions to the video player. A
 * slider's change signal runs its TrackBar handler, which goes through showPosition() to refresh
 * the label and then through applyToPlayer() to send all four values together. The player is
 * looked up in the transport at each change, so moves made while there is no player alter only the
 * labels. Playercore also calls Button1Click() when a video opens.
 */
#include "player/playback/ImageAdjust.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <array>

#include "platform/dialogs/MainWindow.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"

TForm4::TForm4(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ctx_(context) {
    setObjectName(QStringLiteral("Form4"));
    kvl::centreOnMainWindowWhenShown(this);
    setWindowTitle(QStringLiteral("Image Adjustment"));
    auto* grid = new QGridLayout(this);
    struct Row {
        const char* caption;
        QSlider* TForm4::*slider;
        QLabel* TForm4::*value;
        const char* sliderName;
        const char* valueName;
        void (TForm4::*handler)();
    };
    // Each row ties a caption to the members and the handler of one slider. The order fixes the
    // caption names as well: row 0 gets the caption Label1, next to the slider TrackBar1 and the
    // value label Label5.
    static constexpr std::array<Row, 4> kRows = {{
        {"Brightness", &TForm4::TrackBar1, &TForm4::Label5, "TrackBar1", "Label5",
         &TForm4::TrackBar1Change},
        {"Contrast", &TForm4::TrackBar2, &TForm4::Label6, "TrackBar2", "Label6",
         &TForm4::TrackBar2Change},
        {"Hue", &TForm4::TrackBar3, &TForm4::Label7, "TrackBar3", "Label7",
         &TForm4::TrackBar3Change},
        {"Saturation", &TForm4::TrackBar4, &TForm4::Label8, "TrackBar4", "Label8",
         &TForm4::TrackBar4Change},
    }};
    for (int i = 0; i < static_cast<int>(kRows.size()); ++i) {
        const Row& row = kRows[static_cast<size_t>(i)];
        auto* caption = new QLabel(QString::fromLatin1(row.caption), this);
        caption->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        grid->addWidget(caption, i, 0);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString::fromLatin1(row.sliderName));
        slider->setRange(0, 100);
        slider->setValue(50);
        auto* value = new QLabel(QStringLiteral("50"), this);
        value->setObjectName(QString::fromLatin1(row.valueName));
        value->setMinimumWidth(24);
        grid->addWidget(slider, i, 1);
        grid->addWidget(value, i, 2);
        this->*row.slider = slider;
        this->*row.value = value;
        // Connected last, so setValue(50) above runs no handler while later sliders are still
        // null; applyToPlayer() reads all four.
        connect(slider, &QSlider::valueChanged, this, row.handler);
    }
    Button1 = new QPushButton(QStringLiteral("Reset"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(Button1, 4, 1, 1, 2, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    resize(360, 170);
}

void TForm4::applyToPlayer() {
    Playercore* player = ctx_.transport().player();
    if (!player) return;
    int b = TrackBar1->value(), c = TrackBar2->value(), h = TrackBar3->value(),
        s = TrackBar4->value();
    // The player takes pointers and answers -1 when one of them is null. It only reads the values,
    // so locals are enough.
    player->SetImageAdjustment(&b, &c, &h, &s);
}

void TForm4::showPosition(QSlider* slider, QLabel* value) {
    value->setText(QString::number(slider->value()));
    applyToPlayer();
}

void TForm4::TrackBar1Change() {
    showPosition(TrackBar1, Label5);
}
void TForm4::TrackBar2Change() {
    showPosition(TrackBar2, Label6);
}
void TForm4::TrackBar3Change() {
    showPosition(TrackBar3, Label7);
}
void TForm4::TrackBar4Change() {
    showPosition(TrackBar4, Label8);
}

void TForm4::Button1Click() {
    // setValue() signals only a real change: from 70, 50, 50 and 30 just the first and the last
    // slider run their handlers.
    for (QSlider* s : {TrackBar1, TrackBar2, TrackBar3, TrackBar4}) s->setValue(50);
    // A pipeline opened since the last change starts neutral even when no slider moved.
    applyToPlayer();
}
