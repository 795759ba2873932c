#include "toasts/view/SoftShadow.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

void SoftShadow::paint(QPainter& painter, const QRectF& shape, double radius, const QColor& colour, double opacity,
                       double blur, double down)
{
    const int rings = std::max(4, int(blur / 2));
    QColor ring = colour;
    for (int i = rings; i >= 1; --i) {
        const double grow = blur * i / rings;
        ring.setAlphaF(float(opacity * 2.0 / rings * (1 - double(i - 1) / rings)));
        QPainterPath path;
        path.addRoundedRect(shape.translated(0, down).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                            radius + grow / 2, radius + grow / 2);
        painter.fillPath(path, ring);
    }
}
