/*
 * Paints the grid's new-folder tile and reports a left click released over it. Its height is built
 * from the card style's padding and outline and from the card's name and subtitle font heights.
 * These are laid out the way paintEvent draws them, so the tile lines up with folder cards.
 */
#include "folders/view/NewFolderTile.h"

#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Shapes.h"
#include "folders/view/FolderCard.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const auto& kTileCard = DS::Style::folderCard;

} // namespace

NewFolderTile::NewFolderTile(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QString::fromUtf8(kTitle));
}

// The width is ignored: the height is fixed by the outline and two text lines, with the same 12
// and 1 point gaps paintEvent uses between them.
int NewFolderTile::heightForWidth(int) const
{
    const QMarginsF padding = kTileCard.padding;
    return int(std::ceil(padding.top() + kTileCard.newOutlineTop + kTileCard.newOutline.height() + 12 +
                         QFontMetricsF(FolderCard::nameFont()).height() + 1 +
                         QFontMetricsF(FolderCard::subtitleFont()).height() + padding.bottom()));
}

void NewFolderTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    // Centred horizontally at any width; the outline keeps its style size and never stretches with
    // the tile.
    const QRectF outline(
        QPointF((width() - kTileCard.newOutline.width()) / 2, kTileCard.padding.top() + kTileCard.newOutlineTop),
        kTileCard.newOutline);
    const QPainterPath shape = Shapes::rounded(outline, DS::Radius::card);
    QColor fill = look(DS::card);
    // The card colour at 60% of its own opacity, so an opaque card colour ends up at alpha 0.6.
    fill.setAlphaF(fill.alphaF() * 0.6);
    painter.fillPath(shape, fill);
    QPen dash(look(DS::newFolderDash), 2);
    dash.setDashPattern({3, 2.5}); // 6 on, 5 off, in units of the pen's width
    painter.setPen(dash);
    painter.setBrush(Qt::NoBrush);
    // With a 2 point pen, insetting by 1 keeps the whole stroke inside the outline; the radius
    // shrinks by 1 to stay concentric with the fill.
    painter.drawPath(Shapes::rounded(outline.adjusted(1, 1, -1, -1), DS::Radius::card - 1));
    const QRectF icon(outline.center().x() - 14, outline.center().y() - 14, 28, 28);
    RowPaint::icon(painter, icon, QStringLiteral("folder-plus-duotone"), look(DS::faint));

    const double inner = width() - kTileCard.padding.left() - kTileCard.padding.right();
    const QFontMetricsF titleMetrics(FolderCard::nameFont());
    const QRectF title(kTileCard.padding.left(), outline.bottom() + 12, inner, titleMetrics.height());
    painter.setFont(FolderCard::nameFont());
    painter.setPen(look(DS::quiet));
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(kTitle));
    const QFontMetricsF subMetrics(FolderCard::subtitleFont());
    painter.setFont(FolderCard::subtitleFont());
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(title.left(), title.bottom() + 1, inner, subMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     subMetrics.elidedText(QString::fromUtf8(kSubtitle), Qt::ElideRight, inner));
}

void NewFolderTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Requiring the release inside the tile lets a press be cancelled by dragging off before
    // letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
