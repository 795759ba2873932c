/*
 * Draws the column titles over the links list and places the select-all tick box. Both come from
 * LinksView::rowGeometry(), shifted into the header's coordinates. The header watches the list's
 * viewport. On each paint or resize there, it recomputes titles() and compares them with m_drawn,
 * the titles as last painted. Only a difference moves the tick box and schedules a repaint.
 * paintEvent() refreshes m_drawn, so the check is always against what was last painted.
 */
#include "links/view/LinksColumnHeader.h"

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/controls/TickBox.h"
#include "links/view/LinksView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr const auto& kColumnHeader = DS::Style::linksControls;

QFont titleFont()
{
    return Fonts::rounded(DS::Type::label, QFont::DemiBold);
}

} // namespace

LinksColumnHeader::LinksColumnHeader(LinksView& view, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_view(&view), m_tick(new TickBox(TickBox::State::Off, kit, this))
{
    // With NoFocus, the tick box takes neither tab nor click focus.
    m_tick->setFocusPolicy(Qt::NoFocus);
    connect(m_tick, &TickBox::clicked, this, &LinksColumnHeader::tickClicked);
    // The list repaints its viewport on every frame of a column animation and after every resize: the titles
    // follow then.
    view.viewport()->installEventFilter(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize LinksColumnHeader::sizeHint() const
{
    // The height fits the taller of the tick box and a title line between the top and bottom
    // margins. The width of 400 is only a preference.
    const double line = std::max(DS::Style::tickBox.box, QFontMetricsF(titleFont()).height());
    return {400, int(std::ceil(kColumnHeader.headerTop + line + kColumnHeader.headerBottom))};
}

double LinksColumnHeader::viewportLeft() const
{
    // Row coordinates start at the list viewport's left edge.
    return m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
}

QList<LinksColumnHeader::Title> LinksColumnHeader::titles() const
{
    // With the view gone, there are no titles and nothing is drawn.
    if (!m_view)
        return {};
    const LibraryRow::Geometry g = m_view->rowGeometry();
    const double dx = viewportLeft();
    const QRectF band(0, kColumnHeader.headerTop, width(),
                      height() - kColumnHeader.headerTop - kColumnHeader.headerBottom);
    const auto at = [&](const QRectF& column) {
        return QRectF(column.left() + dx, band.top(), column.width(), band.height());
    };
    QList<Title> out;
    out.append({QStringLiteral("Link"), at(g.text), Qt::AlignLeft, 1});
    // An empty folder or from rect means the rows lay out no such column, so it gets no title.
    // Otherwise the view's folderColumn() or fromColumn() value becomes the title's opacity.
    if (!g.folder.isEmpty())
        out.append({QStringLiteral("Folder"), at(g.folder), Qt::AlignLeft, m_view->folderColumn()});
    if (!g.from.isEmpty())
        out.append({QStringLiteral("From"), at(g.from), Qt::AlignLeft, m_view->fromColumn()});
    out.append({QStringLiteral("Saved"), at(g.saved), Qt::AlignRight, 1});
    return out;
}

bool LinksColumnHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint || event->type() == QEvent::Resize) {
        const QList<Title> now = titles();
        // Only the rects and opacities are compared, since those are what move. The texts are not
        // compared.
        bool same = now.size() == m_drawn.size();
        for (qsizetype i = 0; same && i < now.size(); ++i)
            same = now.at(i).rect == m_drawn.at(i).rect && now.at(i).opacity == m_drawn.at(i).opacity;
        if (!same) {
            placeTick();
            update();
        }
    }
    // The event is passed on, not consumed, so the list still paints and resizes as usual.
    return QWidget::eventFilter(watched, event);
}

void LinksColumnHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTick();
}

void LinksColumnHeader::placeTick()
{
    if (!m_view)
        return;
    const LibraryRow::Geometry g = m_view->rowGeometry();
    const double dx = viewportLeft();
    const QSize size = m_tick->sizeHint();
    // The tick box is centred horizontally on the rows' tick column and vertically in the band
    // between the margins, then rounded to whole pixels.
    const double middle =
        kColumnHeader.headerTop + (height() - kColumnHeader.headerTop - kColumnHeader.headerBottom) / 2;
    m_tick->setGeometry(int(std::round(g.tick.center().x() + dx - size.width() / 2.0)),
                        int(std::round(middle - size.height() / 2.0)), size.width(), size.height());
}

void LinksColumnHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    painter.setFont(titleFont());
    // Stored before drawing, so the viewport filter compares later geometry with what this paint
    // used.
    m_drawn = titles();
    for (const Title& title : std::as_const(m_drawn)) {
        painter.setOpacity(title.opacity);
        painter.setPen(look(DS::label));
        const QString text =
            QFontMetricsF(titleFont()).elidedText(title.text, Qt::ElideRight, std::max(0.0, title.rect.width()));
        painter.drawText(title.rect, title.align | Qt::AlignVCenter, text);
    }
}
