#pragma once

#include <QRectF>

class QColor;
class QPainter;

// The soft shadow under the floating surfaces (the classic toast card, the notice capsule): a rounded
// rectangle's shape moved down and spread over its blur radius as stacked rings, so no image blur runs per
// frame.
namespace SoftShadow {

// `opacity` is the shadow's strength at its core, `blur` how far it spreads, `down` how far it falls.
void paint(QPainter& painter, const QRectF& shape, double radius, const QColor& colour, double opacity, double blur,
           double down);

} // namespace SoftShadow
