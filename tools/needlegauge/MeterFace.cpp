/*
 * Paints a meter's face into an image and its needle through a painter the caller supplies. Scale,
 * marks and needle share onArc, which turns a fraction of full scale into a point around one
 * pivot, so a reading and its mark line up. Changing the pivot or the sweep moves all of them
 * together.
 */
#include "tools/needlegauge/MeterFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "tools/needlegauge/Ballistics.h"

namespace needlegauge {

namespace {

// The needle turns about a pivot below the face, from -48 to +48 degrees off upright.
constexpr double kPivotX = 190.0;
// This is 22 below the face's bottom edge at 240, so the pivot itself is out of sight.
constexpr double kPivotY = 262.0;
constexpr double kNeedleLength = 200.0;
constexpr double kScaleRadius = 176.0;
constexpr double kSweepDegrees = 96.0;

// Radians from upright, negative to the left: fraction 0 gives -48 degrees, 0.5 gives 0 and 1
// gives +48.
double angleOf(double fraction) {
    return (fraction - 0.5) * kSweepDegrees * M_PI / 180.0;
}

QPointF onArc(double fraction, double radius) {
    const double a = angleOf(fraction);
    // The cosine is subtracted because y grows downwards.
    return {kPivotX + radius * std::sin(a), kPivotY - radius * std::cos(a)};
}

// The scale's marks: the fraction of full scale and its label.
struct Mark {
    double fraction;
    const char* label;
};
constexpr Mark kMarks[] = {{0.0, "-20"}, {0.1, "-10"}, {0.2, "-7"},  {0.3, "-5"}, {0.45, "-3"},
                           {0.6, "-1"},  {0.75, "0"},  {0.87, "+1"}, {1.0, "+3"}};
constexpr double kRedZone = 0.75;

}  // namespace

QImage meterFace() {
    QImage face(kMeterWidth, kMeterHeight, QImage::Format_RGB32);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, 0, kMeterHeight);
    paper.setColorAt(0.0, QColor(250, 240, 200));
    paper.setColorAt(1.0, QColor(225, 205, 150));
    p.fillRect(face.rect(), paper);
    p.setPen(QPen(QColor(60, 50, 40), 3));
    p.drawRect(face.rect().adjusted(1, 1, -2, -2));

    // The arc of the scale, black up to the red zone.
    const QRectF arc(kPivotX - kScaleRadius, kPivotY - kScaleRadius, 2 * kScaleRadius,
                     2 * kScaleRadius);
    // Qt counts degrees anticlockwise from three o'clock: fraction 0 becomes 138, 0.75 becomes 66
    // and 1 becomes 42. drawArc takes sixteenths of a degree, and the negative spans run
    // clockwise.
    const auto qtAngle = [](double fraction) { return (90.0 - angleOf(fraction) * 180 / M_PI); };
    p.setPen(QPen(Qt::black, 2));
    p.drawArc(arc, int(qtAngle(0.0) * 16), int((qtAngle(kRedZone) - qtAngle(0.0)) * 16));
    p.setPen(QPen(QColor(200, 20, 20), 6, Qt::SolidLine, Qt::FlatCap));
    // The pen is 6 wide, so moving the arc in by 3 puts its outer edge on the scale radius.
    p.drawArc(arc.adjusted(3, 3, -3, -3), int(qtAngle(kRedZone) * 16),
              int((qtAngle(1.0) - qtAngle(kRedZone)) * 16));

    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    for (const Mark& m : kMarks) {
        // The comparison is strict, so the "0" mark at 0.75 itself stays black.
        p.setPen(QPen(m.fraction > kRedZone ? QColor(200, 20, 20) : Qt::black, 2));
        p.drawLine(onArc(m.fraction, kScaleRadius), onArc(m.fraction, kScaleRadius + 12));
        const QPointF at = onArc(m.fraction, kScaleRadius + 26);
        p.drawText(QRectF(at.x() - 20, at.y() - 9, 40, 18), Qt::AlignCenter,
                   QString::fromLatin1(m.label));
    }
    // Both ends are included: 41 short ticks, 0.025 of full scale apart.
    for (int i = 0; i <= 40; ++i) {
        const double f = i / 40.0;
        p.setPen(QPen(f > kRedZone ? QColor(200, 20, 20) : Qt::black, 1));
        p.drawLine(onArc(f, kScaleRadius), onArc(f, kScaleRadius + 6));
    }
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(QColor(60, 50, 40));
    p.drawText(QRectF(0, 120, kMeterWidth, 40), Qt::AlignCenter, QStringLiteral("VU"));
    // The painter has to let go of the image before it is returned.
    p.end();
    return face;
}

void drawNeedle(QPainter& painter, int frame) {
    const double fraction = double(std::clamp(frame, 0, kNeedleFrames - 1)) / 192.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 20, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The needle's lower end, 40 from the pivot, lies between y 222 and about 235. The cover
    // starts at 214 and is drawn afterwards, so it hides that end in every frame.
    painter.drawLine(onArc(fraction, 40), onArc(fraction, kNeedleLength));
    // The pivot's cover along the bottom edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 50, 40));
    painter.drawRect(QRectF(0, kMeterHeight - 26, kMeterWidth, 26));
    painter.restore();
}

}  // namespace needlegauge
