/*
 * Works out by plain arithmetic which file extensions pass a mask list and where windows may lie,
 * with no stored state. placeSizePreset ties the geometry together: it shifts a frame to
 * coordinates that begin at the work area's corner, lets windowSizePreset size the inner area,
 * adds the decorations back and has keepInsideWorkArea correct the result.
 */
#include "player/core/VideoMasksAndWindowSizes.h"

#include <QStringList>
#include <cstdlib>

namespace kvl {

// Tokens are trimmed, so the blank in "*.avi; *.mkv" does no harm. There is no wildcard matching:
// "*.*" does not match "avi".
bool maskMatches(const QString& extension, const QString& masks) {
    if (extension.isEmpty()) return false;
    const QString wanted = QStringLiteral("*.") + extension;
    const QStringList tokens = masks.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        if (token.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QRect windowSizePreset(SizePreset preset, QRect window, QSize workArea) {
    const int W = workArea.width(), H = workArea.height();
    QRect r = window;
    // Fractions in tenths, so that the product truncates exactly.
    auto scaled = [](int length, int tenths) { return length * tenths / 10; };
    switch (preset) {
        case SizePreset::Mini:
            r.setSize(QSize(550, 98));
            return r;
        case SizePreset::X03:
            r.setSize(QSize(550, scaled(H, 3)));
            break;
        case SizePreset::X04:
        case SizePreset::X05:
        case SizePreset::X06:
        case SizePreset::X07:
        case SizePreset::X08:
        case SizePreset::X09: {
            // Relies on X04 to X09 being consecutive: X06 lies 2 after X04, giving 6 tenths, so a
            // work area 1920 wide gives 1152.
            const int tenths = static_cast<int>(preset) - static_cast<int>(SizePreset::X04) + 4;
            r.setSize(QSize(scaled(W, tenths), scaled(H, tenths)));
            break;
        }
        case SizePreset::Grow:
            r.setSize(r.size() + QSize(4, 4));
            break;
        case SizePreset::Shrink:
            r.setSize(r.size() - QSize(4, 4));
            break;
    }
    if (r.left() < 0) r.moveLeft(0);
    if (r.left() + r.width() > W) r.moveLeft(W - r.width());
    if (r.top() < 0) r.moveTop(0);
    if (r.top() + r.height() > H) r.moveTop(H - r.height());
    return r;
}

// Left and top are corrected last so that they win when the frame is too large for both edges to
// fit.
QRect keepInsideWorkArea(QRect r, const QRect& area) {
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

PlacedWindow placeSizePreset(SizePreset preset, const QRect& frame, QSize inner, QSize least,
                             const QRect& area) {
    // What the frame adds around the inner area: a frame of 810x640 around 800x600 gives 10x40,
    // added back once the inner size is known.
    const QSize decorations = frame.size() - inner;
    const QRect sized =
        windowSizePreset(preset, QRect(frame.topLeft() - area.topLeft(), inner), area.size());
    const QSize newInner = sized.size().expandedTo(least);
    if (preset == SizePreset::Mini) return {newInner, frame.topLeft()};
    const QRect placed(area.topLeft() + sized.topLeft(), newInner + decorations);
    return {newInner, keepInsideWorkArea(placed, area).topLeft()};
}

// The distance is inclusive: with 10, an edge 10 pixels away snaps and one 11 away does not. The
// else branches keep a window almost as wide or high as the area from being moved twice on one
// axis.
QRect snapToEdges(QRect r, const QRect& area, int distance) {
    const auto near = [distance](int a, int b) { return std::abs(a - b) <= distance; };
    if (near(r.left(), area.left())) {
        r.moveLeft(area.left());
    } else if (near(r.right(), area.right())) {
        r.moveRight(area.right());
    }
    if (near(r.top(), area.top())) {
        r.moveTop(area.top());
    } else if (near(r.bottom(), area.bottom())) {
        r.moveBottom(area.bottom());
    }
    return r;
}

}  // namespace kvl
