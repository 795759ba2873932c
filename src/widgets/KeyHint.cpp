/*
 * Lays out and paints a key combination followed by its label. sizeHint() and paintEvent() both
 * measure the keys with the same bold copy of the widget's font, so the label starts exactly where
 * the hint reserved room for it.
 */
#include "widgets/KeyHint.h"

#include "design/ControlStyles.h"
#include "design/Look.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

KeyHint::KeyHint(const QString& keys, const QString& label, ColorPair labelColor, QWidget* parent)
    : QWidget(parent), m_keys(keys), m_label(label), m_labelColor(labelColor)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont KeyHint::keysFont() const
{
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    return bold;
}

QSize KeyHint::sizeHint() const
{
    const QFontMetricsF keys(keysFont());
    const QFontMetricsF label(font());
    const qreal width = keys.horizontalAdvance(m_keys) + DS::Style::keyHint.gap + label.horizontalAdvance(m_label);
    // The height is the taller of the two fonts' line heights, and both texts are centred
    // vertically within it.
    return {int(std::ceil(width)), int(std::ceil(std::max(keys.height(), label.height())))};
}

void KeyHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look look(this);
    const QFontMetricsF keys(keysFont());
    painter.setFont(keysFont());
    painter.setPen(look(DS::body));
    const qreal keysWidth = keys.horizontalAdvance(m_keys);
    // The keys' rectangle is one pixel wider than their measured advance, so a fractional width
    // does not clip the last glyph.
    painter.drawText(QRectF(0, 0, keysWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_keys);
    painter.setFont(font());
    painter.setPen(look(m_labelColor));
    painter.drawText(
        QRectF(keysWidth + DS::Style::keyHint.gap, 0, width() - keysWidth - DS::Style::keyHint.gap, height()),
        Qt::AlignLeft | Qt::AlignVCenter, m_label);
}
