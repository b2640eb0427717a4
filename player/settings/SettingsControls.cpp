/*
 * Three widgets that each hold a value and keep what they draw in step with it. A setter returns
 * early when the value is unchanged; otherwise it stores the value, updates the display and only
 * then emits the change signal, so a handler that reads the widget back gets the new state. In the
 * radio group the button ids equal the positions in the item list, which lets an index serve as
 * both. The swatch and the font sample never change their value on a click: they emit clicked and
 * wait for a setter call.
 */
#include "player/settings/SettingsControls.h"

#include <QButtonGroup>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "player/core/SettingsConversions.h"

namespace kvl {

RadioGroup::RadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    buttons_ = new QButtonGroup(this);
    layout_ = new QVBoxLayout(this);
    layout_->setSpacing(2);
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        // A click on the button that is already chosen also arrives here and must not count as a
        // change.
        if (id == index_) return;
        index_ = id;
        emit indexChanged(index_);
    });
}

// Reuses existing buttons by changing their text, adds the missing ones and deletes the surplus,
// so the chosen index survives if it still exists. Going from three items to two keeps index 1,
// but index 2 falls back to -1 and emits indexChanged.
void RadioGroup::setItems(const QStringList& items) {
    const QList<QAbstractButton*> old = buttons_->buttons();
    for (int i = 0; i < items.size(); ++i) {
        if (i < old.size()) {
            old[i]->setText(items[i]);
            continue;
        }
        auto* b = new QRadioButton(items[i], this);
        buttons_->addButton(b, i);
        layout_->addWidget(b);
    }
    for (qsizetype i = items.size(); i < old.size(); ++i) {
        buttons_->removeButton(old[i]);
        delete old[i];
    }
    if (index_ >= items.size()) setItemIndex(-1);
}

QStringList RadioGroup::items() const {
    QStringList out;
    for (QAbstractButton* b : buttons_->buttons()) out.append(b->text());
    return out;
}

void RadioGroup::setItemIndex(int index) {
    // Every index out of range means "none": with three items, 3 becomes -1.
    if (index < -1 || index >= buttons_->buttons().size()) index = -1;
    if (index == index_) return;
    index_ = index;
    if (index < 0) {
        // An exclusive group refuses to uncheck its chosen button, so exclusivity is lifted while
        // all are cleared.
        buttons_->setExclusive(false);
        for (QAbstractButton* b : buttons_->buttons()) b->setChecked(false);
        buttons_->setExclusive(true);
    } else {
        // Checking from code raises no idClicked, so the signal below is the only one sent.
        buttons_->button(index)->setChecked(true);
    }
    emit indexChanged(index_);
}

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFixedSize(40, 18);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    paintValue();
}

void ColorSwatch::setColorValue(qint32 value) {
    if (value == value_) return;
    value_ = value;
    paintValue();
    emit colorValueChanged(value_);
}

QColor ColorSwatch::color() const {
    return settings::colourFromValue(value_);
}

void ColorSwatch::paintValue() {
    QPalette p = palette();
    p.setColor(QPalette::Window, color());
    setPalette(p);
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void ColorSwatch::changeEvent(QEvent* event) {
    // A system colour follows the desktop's palette.
    if (event->type() == QEvent::ApplicationPaletteChange) paintValue();
    QFrame::changeEvent(event);
}

void ColorSwatch::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Filling contentsRect leaves the sunken frame drawn by the base class visible.
    painter.fillRect(contentsRect(), color());
}

FontSample::FontSample(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(110, 24);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // Starting from the label's own font makes setting that same font a no-op.
    font_ = font();
}

void FontSample::setSampleFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    paintSample();
    emit sampleFontChanged();
}

void FontSample::setColorValue(qint32 value) {
    if (value == colour_) return;
    colour_ = value;
    paintSample();
    emit colorValueChanged(colour_);
}

void FontSample::paintSample() {
    setFont(font_);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, settings::colourFromValue(colour_));
    setPalette(p);
}

void FontSample::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

}  // namespace kvl
