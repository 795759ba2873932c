/*
 * Paints a button face filled in the danger colour with its title centred on it, at 40 % opacity
 * while disabled and with a light wash while held down. The width follows the title's advance plus
 * 14 on each side, and the height is always kHeight. Focus starts off, so the accent ring appears
 * only after a caller grants a focus policy.
 */
#include "design/controls/DangerButton.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

DangerButton::DangerButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setFont(Fonts::rounded(DS::Type::body, QFont::DemiBold));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize DangerButton::sizeHint() const
{
    // A title advancing 60.3 gives ceil(14 + 60.3 + 14) = 89, so the hint is 89 by 32.
    return {int(std::ceil(14 + QFontMetricsF(font()).horizontalAdvance(text()) + 14)), kHeight};
}

void DangerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    painter.setOpacity(isEnabled() ? 1 : 0.4);
    const QRectF face(rect());
    painter.fillPath(Shapes::rounded(face, DS::Radius::control), look(DS::danger));
    if (isDown())
        painter.fillPath(Shapes::rounded(face, DS::Radius::control), look(DS::hoverWash.withOpacity(0.12f)));
    // The constructor sets NoFocus, so this ring draws only once a caller has changed the policy
    // and the button then holds the focus.
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        painter.setPen(QPen(look.accent(), 2));
        painter.drawPath(Shapes::rounded(face.adjusted(1, 1, -1, -1), DS::Radius::control - 1));
    }
    painter.setFont(font());
    painter.setPen(look(DS::onDanger));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
