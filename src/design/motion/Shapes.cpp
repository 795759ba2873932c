#include "design/motion/Shapes.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

namespace {

// One corner's points, as fractions of the radius, measured from the corner along its two edges.
constexpr double kReach = 1.52866483;
constexpr double kA = 1.08849296;
constexpr double kB = 0.86840694;
constexpr double kC = 0.63149379;
constexpr double kD = 0.07491139;
constexpr double kE = 0.37282383;
constexpr double kF = 0.16906001;

} // namespace

QPainterPath Shapes::rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    const double shorter = std::min(rect.width(), rect.height());
    if (radius <= 0 || shorter <= 0) {
        path.addRect(rect);
        return path;
    }
    if (radius * kReach > shorter / 2) {
        const double r = std::min(radius, shorter / 2);
        path.addRoundedRect(rect, r, r);
        return path;
    }
    const double r = radius;
    // A corner at `c`, walked from the edge along `in` (a unit step toward the corner) to the edge along
    // `out` (a unit step away from it).
    const auto corner = [&](QPointF c, QPointF in, QPointF out) {
        const auto at = [&](double along, double across) { return c - in * along + out * across; };
        const auto at2 = [&](double across, double along) { return c - in * across + out * along; };
        path.lineTo(at(kReach * r, 0));
        path.cubicTo(at(kA * r, 0), at(kB * r, 0), at(kC * r, kD * r));
        path.cubicTo(at(kE * r, kF * r), at(kF * r, kE * r), at2(kD * r, kC * r));
        path.cubicTo(at2(0, kB * r), at2(0, kA * r), at2(0, kReach * r));
    };
    path.moveTo(rect.left() + kReach * r, rect.top());
    corner(rect.topRight(), {1, 0}, {0, 1});
    corner(rect.bottomRight(), {0, 1}, {-1, 0});
    corner(rect.bottomLeft(), {-1, 0}, {0, -1});
    corner(rect.topLeft(), {0, -1}, {1, 0});
    path.closeSubpath();
    return path;
}

void Shapes::fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double opacity)
{
    if (opacity <= 0)
        return;
    QColor fill = color;
    fill.setAlphaF(float(color.alphaF() * std::min(opacity, 1.0)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, radius), fill);
    painter.restore();
}
