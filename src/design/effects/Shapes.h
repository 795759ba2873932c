#pragma once

#include <QPainterPath>
#include <QRectF>

class QColor;
class QPainter;

namespace Shapes {

// A rounded rectangle with continuous corners: each corner eases out of the straight edge over about 1.53
// times the radius instead of meeting a quarter circle abruptly. A radius too large for that (a capsule)
// falls back to circular corners of at most half the shorter side.
QPainterPath rounded(const QRectF& rect, double radius);

// Corner radii, clockwise from the top left.
struct Radii
{
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
};

// A rectangle whose four corners are each rounded with continuous corners of their own radius (0: square).
QPainterPath uneven(const QRectF& rect, const Radii& radii);

// Fills `rounded(rect, radius)` with `color` at `opacity` times its own alpha; nothing at opacity 0.
void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double opacity);

} // namespace Shapes
