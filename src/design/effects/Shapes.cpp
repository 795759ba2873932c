#include "design/effects/Shapes.h"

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
    const double shorter = std::min(rect.width(), rect.height());
    if (radius > 0 && shorter > 0 && radius * kReach > shorter / 2) {
        // A capsule, or nearly: Qt's own circular corners are exact and cheaper.
        QPainterPath path;
        const double r = std::min(radius, shorter / 2);
        path.addRoundedRect(rect, r, r);
        return path;
    }
    return uneven(rect, {radius, radius, radius, radius});
}

QPainterPath Shapes::uneven(const QRectF& rect, const Radii& radii)
{
    QPainterPath path;
    const double shorter = std::min(rect.width(), rect.height());
    if (shorter <= 0 ||
        (radii.topLeft <= 0 && radii.topRight <= 0 && radii.bottomRight <= 0 && radii.bottomLeft <= 0)) {
        path.addRect(rect);
        return path;
    }
    // A corner at `c`, walked from the edge along `in` (a unit step toward the corner) to the edge along
    // `out` (a unit step away from it). A corner whose ease would reach past the middle of the shorter side
    // is a quarter circle of at most half that side.
    const auto corner = [&](QPointF c, QPointF in, QPointF out, double radius, bool firstPoint) {
        const auto at = [&](double along, double across) { return c - in * along + out * across; };
        const auto at2 = [&](double across, double along) { return c - in * across + out * along; };
        const auto start = [&](QPointF p) {
            if (firstPoint)
                path.moveTo(p);
            else
                path.lineTo(p);
        };
        if (radius <= 0) {
            start(c);
            return;
        }
        if (radius * kReach > shorter / 2) {
            const double r = std::min(radius, shorter / 2);
            // The circle's control points: 0.5523 of the radius along each tangent.
            constexpr double kArc = 0.55228475;
            start(at(r, 0));
            path.cubicTo(at(r * (1 - kArc), 0), at2(0, r * (1 - kArc)), at2(0, r));
            return;
        }
        const double r = radius;
        start(at(kReach * r, 0));
        path.cubicTo(at(kA * r, 0), at(kB * r, 0), at(kC * r, kD * r));
        path.cubicTo(at(kE * r, kF * r), at(kF * r, kE * r), at2(kD * r, kC * r));
        path.cubicTo(at2(0, kB * r), at2(0, kA * r), at2(0, kReach * r));
    };
    corner(rect.topRight(), {1, 0}, {0, 1}, radii.topRight, true);
    corner(rect.bottomRight(), {0, 1}, {-1, 0}, radii.bottomRight, false);
    corner(rect.bottomLeft(), {-1, 0}, {0, -1}, radii.bottomLeft, false);
    corner(rect.topLeft(), {0, -1}, {1, 0}, radii.topLeft, false);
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
