#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// A soft shadow cast by a shape: the shape blurred with a Gaussian whose standard deviation is half the blur
// radius (as drawing tools give shadow radii), in one colour, moved by an offset. Lists paint many equal
// shapes, so the last few blurred images are kept in their colours, keyed by the shape (placed at the origin), the
// radius, the pixel density and the colour.
namespace Shadow {

struct Style
{
    QColor color;
    double radius = 1;
    QPointF offset{0, 1};
};

// Draws the shadow of `shape` under the painter's current opacity; nothing for a clear colour.
void paint(QPainter& painter, const QPainterPath& shape, const Style& style);

// The shadow of `rect` rounded by `corner`, as paint() draws it, at a cost that does not grow with its height.
void paintRounded(QPainter& painter, const QRectF& rect, double corner, const Style& style);

// How far the blur reaches past the shape on every side, in points.
int margin(double radius);
// The blurred shape, black at full strength, with margin(radius) around its bounds, at the pixel ratio.
QImage image(const QPainterPath& shape, double radius, qreal devicePixelRatio);

} // namespace Shadow
