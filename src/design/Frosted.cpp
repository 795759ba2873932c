/*
 * Paints the frosted surface, the panel token's fill with the tint laid over it. The widget paints
 * its own rectangle, and other widgets use the static paint for their own shapes.
 */
#include "design/Frosted.h"

#include "design/Look.h"

#include <QPainter>
#include <QPainterPath>

Frosted::Frosted(ColorPair tint, QWidget* parent) : QWidget(parent), m_tint(tint)
{
    // The panel fill covers every pixel of the rectangle, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Frosted::paint(QPainter& painter, const QPainterPath& shape, const Look& look, ColorPair tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, look(DS::panel));
    painter.fillPath(shape, look(tint));
    painter.restore();
}

void Frosted::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPainterPath shape;
    shape.addRect(rect());
    paint(painter, shape, Look(this), m_tint);
}
