/*
 * Builds and paints the setup window's own buttons from a Style value. The two presets set only a
 * few fields and take the rest from the struct's defaults. sizeHint measures the title, both
 * paddings and the optional arrow. paintEvent draws the fill, then the border, then the centred
 * title and arrow. setStyle asks for new geometry and a repaint by itself, and setDip attaches the
 * press effect at most once.
 */
#include "onboarding/SetupButton.h"

#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/effects/Dip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr const auto& kSetupButton = DS::Style::setupButton;

} // namespace

SetupButton::Style SetupButton::primary()
{
    // Primary keeps the default height, padding and ink text. Its nonzero radius and lime fill
    // give it a background, and arrow adds the glyph's width to sizeHint.
    return {.radius = DS::Radius::setupButton, .fill = OB::lime, .arrow = true};
}

SetupButton::Style SetupButton::ghost()
{
    // Ghost has no fill or border, so paintEvent draws only its text. The narrower padding keeps
    // Back and Skip compact.
    return {.padding = 8, .text = OB::mute};
}

SetupButton::SetupButton(const QString& title, Style style, QWidget* parent)
    : QAbstractButton(parent), m_style(std::move(style))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void SetupButton::setStyle(const Style& style)
{
    m_style = style;
    updateGeometry();
    update();
}

void SetupButton::setDip(const Motion& motion, const Clock& clock)
{
    // Only the first call creates the effect; later calls, even with another motion or clock, keep
    // the existing one.
    if (!m_dip)
        m_dip = new Dip(this, motion, clock);
}

QFont SetupButton::font() const
{
    return Fonts::rounded(m_style.fontSize, QFont::DemiBold);
}

QSize SetupButton::sizeHint() const
{
    // Width is the title's advance plus padding on each side, plus the gap and arrow when shown,
    // rounded up. For example, a 60.3-wide title with padding 18 gives 96.3, so the hint is 97.
    double width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * m_style.padding;
    if (m_style.arrow)
        width += kSetupButton.arrowGap + kSetupButton.arrowWidth;
    return {int(std::ceil(width)), int(m_style.height)};
}

void SetupButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opacity is set before anything is drawn, so the fill, border, text and arrow all fade
    // together.
    if (!isEnabled())
        painter.setOpacity(m_style.disabledOpacity);
    if (m_dip)
        painter.setTransform(m_dip->transform(rect()), true);
    const QRectF box = QRectF(rect());
    if (m_style.fill || m_style.border) {
        painter.setPen(Qt::NoPen);
        if (m_style.fill) {
            painter.setBrush(OB::color(*m_style.fill));
            painter.drawRoundedRect(box, m_style.radius, m_style.radius);
        }
        if (m_style.border) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(OB::color(*m_style.border), 1));
            // The 1-point border is inset half a point so its stroke lies inside the rect. The
            // radius shrinks by the same amount so the border follows the fill's corners.
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_style.radius - 0.5, m_style.radius - 0.5);
        }
    }
    const QFont f = font();
    const QFontMetricsF metrics(f);
    const double textWidth = metrics.horizontalAdvance(text());
    const double contentWidth = textWidth + (m_style.arrow ? kSetupButton.arrowGap + kSetupButton.arrowWidth : 0);
    // Text and arrow are centred as one block; when the button has exactly its hint width, left
    // equals the padding.
    const double left = (width() - contentWidth) / 2;
    const QColor ink = OB::color(m_style.text);
    painter.setFont(f);
    painter.setPen(ink);
    // The box is one point wider than the measured advance, leaving room for fractional rounding
    // at the last glyph.
    painter.drawText(QRectF(left, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_style.arrow) {
        // The arrow of the system's symbol set, drawn: a shaft and a head, bold.
        const double x = left + textWidth + kSetupButton.arrowGap;
        const double y = height() / 2.0;
        QPen pen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawLine(QPointF(x + 1, y), QPointF(x + kSetupButton.arrowWidth - 1, y));
        QPainterPath head;
        // The head is two strokes meeting at the shaft's tip, 4 back and 4 above and below. The
        // shaft stops a point short of each end so its round caps stay within the arrow's width.
        head.moveTo(x + kSetupButton.arrowWidth - 5, y - 4);
        head.lineTo(x + kSetupButton.arrowWidth - 1, y);
        head.lineTo(x + kSetupButton.arrowWidth - 5, y + 4);
        painter.drawPath(head);
    }
}
