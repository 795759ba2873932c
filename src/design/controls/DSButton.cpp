/*
 * Sizes and draws the design's push button: an accent-filled rounded shape when primary, otherwise
 * a card with a one-pixel border, holding an optional icon and a title centred as a group. All
 * drawing goes through the static paint, so the same button can be drawn without a widget.
 * paintEvent feeds paint the hover effect's progress, applies the press dip's transform, dims a
 * disabled button and adds the focus ring.
 */
#include "design/controls/DSButton.h"

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/controls/Halo.h"
#include "design/controls/KeyboardFocus.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Dip.h"
#include "design/effects/Hover.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr const auto& kButton = DS::Style::button;

QFont titleFont()
{
    return kButton.title.font();
}

} // namespace

// The hover style's amount is the peak wash opacity, which differs for primary and secondary
// buttons; paintEvent divides by it to get a 0 to 1 progress back.
DSButton::DSButton(const QString& title, const QString& icon, bool primary, bool stretch, const ControlKit& kit,
                   QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_primary(primary),
      m_hover(new Hover(this, kit.clock,
                        {DS::hoverWash, primary ? kButton.primaryHover : kButton.secondaryHover, kButton.radius})),
      m_dip(new Dip(this, kit.motion, kit.clock)), m_focus(new KeyboardFocus(this))
{
    setText(title);
    // Reached with Tab; a click leaves the focus where it was (a field being typed in keeps it).
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (primary) {
        // Only primary buttons cast a shadow, painted by a Halo around the button's rounded shape.
        new Halo(this, 3, [this](QPainter& painter, const QRectF& button) {
            Shadow::paint(painter, Shapes::rounded(button, kButton.radius),
                          DS::Shadows::primaryButton.style(Look(this)));
        });
    }
}

// Padding on both sides, the icon and its gap only when there is an icon, plus the title's
// advance: with padding 12, icon 16, gap 6 and a 40-wide title the width is 86.
double DSButton::contentWidth(const QString& title, const QString& icon)
{
    const double text = QFontMetricsF(titleFont()).horizontalAdvance(title);
    return kButton.padding + (icon.isEmpty() ? 0 : kButton.icon + kButton.iconGap) + text + kButton.padding;
}

QSize DSButton::sizeHint() const
{
    // Rounded up so the integer width is never narrower than the content; the height is always the
    // style's.
    return {int(std::ceil(contentWidth(text(), m_icon))), int(kButton.height)};
}

void DSButton::paint(QPainter& painter, const QRectF& bounds, const Look& look, const QString& title,
                     const QString& icon, bool primary, double hover)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shapes::rounded(bounds, kButton.radius);
    painter.fillPath(shape, primary ? look.accentFill() : look(DS::card));
    // The border is the ring between the shape and the shape inset by one pixel with a radius one
    // smaller.
    if (!primary)
        painter.fillPath(shape - Shapes::rounded(bounds.adjusted(1, 1, -1, -1), kButton.radius - 1), look(DS::border));
    const QColor ink = primary ? look.onAccent() : look(DS::text);
    const QFont font = titleFont();
    // The group's width without paddings centres it: bounds 100 wide and a group 60 wide start 20
    // in from the left.
    const double width = contentWidth(title, icon) - 2 * kButton.padding;
    double x = bounds.center().x() - width / 2;
    if (!icon.isEmpty()) {
        RowPaint::icon(painter, QRectF(x, bounds.center().y() - kButton.icon / 2, kButton.icon, kButton.icon), icon,
                       ink);
        x += kButton.icon + kButton.iconGap;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, bounds.top(), bounds.right() - x, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    // The wash goes over fill and text; hover is a 0 to 1 progress, scaled back up by the peak
    // opacity for the button's kind.
    Hover::paint(painter, bounds, look(DS::hoverWash),
                 hover * (primary ? kButton.primaryHover : kButton.secondaryHover), kButton.radius);
    painter.restore();
}

void DSButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    // Combined with the current transform, so the press dip moves everything painted after it, the
    // focus ring included.
    painter.setTransform(m_dip->transform(rect()), true);
    // A zero amount would divide by zero, so it reads as no hover.
    const double hover = m_hover->style().amount > 0 ? m_hover->opacity() / m_hover->style().amount : 0;
    paint(painter, rect(), look, text(), m_icon, m_primary, hover);
    // The ring follows the rounded outline and is drawn only when the KeyboardFocus helper reports
    // it shown.
    if (m_focus->shown())
        RowPaint::focusRing(painter, Shapes::rounded(rect(), kButton.radius), look);
}
