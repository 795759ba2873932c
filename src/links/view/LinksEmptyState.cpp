/*
 * Paints the empty list's placeholder: setState stores the title, hint and icon, names the widget
 * for accessibility and asks for a repaint, and each paint measures the title and hint wrapped to
 * the width between the side margins, then stacks icon, title and hint as one block centred
 * vertically. The Bob owned by the widget moves only the icon, through a transform applied while
 * it is drawn.
 */
#include "links/view/LinksEmptyState.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Bob.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr const auto& kEmptyState = DS::Style::linksEmptyState;

// Used both to measure and to draw the hint, so the measured box and the drawn text always agree.
QFont hintFont()
{
    QFont font;
    Fonts::setSize(font, DS::Type::callout);
    return font;
}

} // namespace

LinksEmptyState::LinksEmptyState(const Motion& motion, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_bob(new Bob(this, motion, clock))
{}

void LinksEmptyState::setState(const LinksHeader::EmptyState& state)
{
    m_state = state;
    setAccessibleName(state.title);
    setAccessibleDescription(state.hint);
    update();
}

void LinksEmptyState::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QFont titleFont = Fonts::rounded(DS::Type::title3, QFont::Black);
    // Clamped at zero so a widget narrower than both side margins measures the text against no
    // width rather than a negative one.
    const double room = std::max(0.0, width() - 2 * kEmptyState.side);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // The huge height leaves word wrap unbounded, so the box's height is the wrapped text's full
    // height.
    const QRectF titleBox = QFontMetricsF(titleFont).boundingRect(QRectF(0, 0, room, 1e6), flags, m_state.title);
    const QRectF hintBox = m_state.hint.isEmpty()
                               ? QRectF()
                               : QFontMetricsF(hintFont()).boundingRect(QRectF(0, 0, room, 1e6), flags, m_state.hint);
    const double total = kEmptyState.icon + kEmptyState.spacing + titleBox.height() +
                         (m_state.hint.isEmpty() ? 0 : kEmptyState.spacing + hintBox.height());
    // When the block is taller than the widget, y goes negative and the block overflows top and
    // bottom equally.
    double y = (height() - total) / 2;

    const QRectF icon((width() - kEmptyState.icon) / 2, y, kEmptyState.icon, kEmptyState.icon);
    // Set on every paint, so the bob follows the icon when a resize or new text moves it.
    m_bob->setArea(icon);
    painter.save();
    painter.setTransform(m_bob->transform(icon), true);
    RowPaint::icon(painter, icon, m_state.icon, look.accent());
    painter.restore();
    y += kEmptyState.icon + kEmptyState.spacing;
    // The bob repaints only around the icon; the texts below stay as drawn.
    if (event->rect().bottom() < y)
        return;

    painter.setFont(titleFont);
    painter.setPen(look(DS::ink));
    painter.drawText(QRectF(kEmptyState.side, y, room, titleBox.height()), flags, m_state.title);
    y += titleBox.height() + kEmptyState.spacing;
    if (!m_state.hint.isEmpty()) {
        painter.setFont(hintFont());
        painter.setPen(look(DS::muted));
        painter.drawText(QRectF(kEmptyState.side, y, room, hintBox.height()), flags, m_state.hint);
    }
}
