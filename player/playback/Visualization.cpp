/*
 * Fills two channels with random levels on each step and paints them as bars over whichever widget
 * hosts the view. step only changes the data and schedules a repaint, while follow may be called
 * repeatedly because it changes parent, visibility and geometry only where they differ.
 */
#include "player/playback/Visualization.h"

#include <QPainter>

namespace kvl {

VisualizationView::VisualizationView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Visualization"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks still reach the panel
    random_.seed(std::random_device{}());
}

void VisualizationView::step() {
    // The distribution yields int because the standard does not allow 8-bit types here; both
    // bounds are included, so the cast to quint8 loses nothing.
    std::uniform_int_distribution<int> level(0, 254);
    for (auto& channel : levels_)
        for (quint8& value : channel) value = static_cast<quint8>(level(random_));
    update();
}

void VisualizationView::follow(QWidget* host) {
    if (!host) return;
    if (parentWidget() != host) setParent(host);
    if (isHidden()) show();  // a child made or moved after its host was shown starts hidden
    const QRect area(QPoint(0, 0), host->size());
    if (geometry() != area) setGeometry(area);
    raise();
}

void VisualizationView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // 64 bars, each the mean of 16 levels of both channels.
    constexpr int bars = 64;
    constexpr int group = kLevelCount / bars;
    const double barWidth = double(width()) / bars;
    for (int b = 0; b < bars; ++b) {
        int sum = 0;
        for (int i = b * group; i < (b + 1) * group; ++i) sum += levels_[0][i] + levels_[1][i];
        // mean runs from 0 to 1: a sum of 4064 over 32 levels gives 127, and 127 / 254 = 0.5, a
        // bar of half the height.
        const double mean = sum / (2.0 * group) / 254.0;
        const int h = int(mean * height());
        // The hue falls from green (0.33) for a silent bar to red (0) for a full one.
        const QColor colour = QColor::fromHsvF(0.33 * (1.0 - mean), 0.9, 0.95);
        p.fillRect(QRectF(b * barWidth + 1, height() - h, barWidth - 2, h), colour);
    }
}

}  // namespace kvl
