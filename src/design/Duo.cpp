/*
 * Paints one named duotone icon from the shared DuoIcon cache, centred in a square of m_size
 * points. Its colour is a Shade asked again at every paint, so it follows appearance and accent
 * changes.
 */
#include "design/Duo.h"

#include "design/DuoIcon.h"
#include "design/Look.h"

#include <QPainter>
#include <cmath>

Duo::Duo(const QString& name, qreal size, ColorPair color, QWidget* parent)
    : QWidget(parent), m_name(name), m_size(size)
{
    setColor(color);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Duo::setName(const QString& name)
{
    if (name != m_name) {
        m_name = name;
        update();
    }
}

void Duo::setColor(ColorPair color)
{
    // A fixed colour pair becomes a Shade that resolves it against each paint's Look.
    setColor([color](const Look& look) { return look(color); });
}

void Duo::setColor(Shade shade)
{
    m_shade = std::move(shade);
    update();
}

QSize Duo::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void Duo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    DuoIcon::shared().paint(painter, square, m_name, m_shade(look));
}
