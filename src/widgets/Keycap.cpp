/*
 * Draws key caps either as a widget or, through the static paint(), inside another widget's
 * painting. Both paths size the cap with capSize(), which measures the label in the style's label
 * font.
 */
#include "widgets/Keycap.h"

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/effects/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr const auto& kKeycap = DS::Style::keycap;

QFont capFont()
{
    return kKeycap.label.font();
}

} // namespace

Keycap::Keycap(const QString& label, QWidget* parent) : QWidget(parent), m_label(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF Keycap::capSize(const QString& label)
{
    const qreal text = QFontMetricsF(capFont()).horizontalAdvance(label);
    // The cap is never narrower than it is tall. With a side of 22 and padding of 6, a label 30
    // wide gives a cap 42 wide, while a label 4 wide stays at 22.
    return {std::max(kKeycap.side, text + 2 * kKeycap.padding), kKeycap.side};
}

void Keycap::paint(QPainter& painter, QPointF at, const QString& label, const Look& look)
{
    const QRectF cap(at, capSize(label));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look(DS::border));
    // The shadow is the cap's own shape shifted down and painted first; the face drawn over it
    // leaves only the shadow's lower strip visible.
    painter.drawPath(Shapes::rounded(cap.translated(0, kKeycap.shadow), kKeycap.radius));
    painter.setBrush(look(DS::card));
    painter.drawPath(Shapes::rounded(cap, kKeycap.radius));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look(DS::border), 1));
    // The border is inset by half a pixel, with a radius half a pixel smaller, so the 1-pixel
    // stroke lies inside the cap and follows its corners.
    painter.drawPath(Shapes::rounded(cap.adjusted(0.5, 0.5, -0.5, -0.5), kKeycap.radius - 0.5));
    painter.setFont(capFont());
    painter.setPen(look(DS::body));
    painter.drawText(cap, Qt::AlignCenter, label);
    painter.restore();
}

QSize Keycap::sizeHint() const
{
    const QSizeF cap = capSize(m_label);
    return {int(std::ceil(cap.width())), int(std::ceil(cap.height() + kKeycap.shadow))};
}

void Keycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, {0, 0}, m_label, Look(this));
}
