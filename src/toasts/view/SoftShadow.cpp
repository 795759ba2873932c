#include "toasts/view/SoftShadow.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

void SoftShadow::paint(QPainter& painter, const QRectF& shape, double radius, const QColor& colour, double opacity,
                       double blur, double down)
{
    // Rings from half the blur inside the shape's edge to the whole blur outside it, each adding an equal
    // share: full strength well inside, about half at the edge, fading to nothing outside, as a blur does.
    const int rings = std::max(6, int(blur));
    QColor ring = colour;
    ring.setAlphaF(float(colour.alphaF() * opacity / rings));
    const QRectF moved = shape.translated(0, down);
    for (int i = 0; i < rings; ++i) {
        const double grow = -blur / 2 + 1.5 * blur * (i + 0.5) / rings;
        QPainterPath path;
        const double r = std::max(radius + grow, 0.0);
        path.addRoundedRect(moved.adjusted(-grow, -grow, grow, grow), r, r);
        painter.fillPath(path, ring);
    }
}
