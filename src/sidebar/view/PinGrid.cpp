/*
 * Draws each pinned link as a lifted tile with a faint accent wash and lays the tiles out in a
 * four-column grid. PinGridTile is a button that paints its link's site icon, or a glyph when
 * there is none. A click opens the link in the library's viewer, its menu unpins it, and it
 * carries a PinDragDrop for reordering. PinGrid keeps one tile per link id: setLinks reuses the
 * tiles of links that stay, creates tiles for new links and retires the rest. A reused tile whose
 * place changed glides there through an animation it owns, and a resize snaps every tile to its
 * cell.
 */
#include "sidebar/view/PinGrid.h"

#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/effects/Lift.h"
#include "design/effects/Shapes.h"
#include "media/SiteIconImages.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "sidebar/view/PinDragDrop.h"
#include "sidebar/view/PlainTip.h"
#include "store/LinkStore.h"
#include "widgets/Favicon.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr const auto& kPinGrid = DS::Style::pinGrid;

} // namespace

PinGridTile::PinGridTile(LinkStore& store, LibraryNav& nav, SiteIconImages* icons, bool onDark, const Motion& motion,
                         const Clock& clock, const SavedLink& link, QWidget* parent)
    : QAbstractButton(parent), m_store(store), m_icons(icons), m_onDark(onDark), m_link(link),
      m_lift(new Lift(this, motion, clock)), m_dragDrop(new PinDragDrop(this, store.pins(), link))
{
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kPinGrid.tileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(10);
    setLink(link);
    // The lambda reads m_link at click time, so a tile reused for an updated link opens the
    // current one. nav is captured by reference and must outlive the tile.
    connect(this, &QAbstractButton::clicked, this, [this, &nav] { nav.setViewing(m_link.id); });
    // With an image source, each change it announces repaints the tile. Without one, the tile
    // never repaints for icons.
    if (m_icons)
        connect(m_icons, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
}

void PinGridTile::setLink(const SavedLink& link)
{
    m_link = link;
    m_dragDrop->setLink(link);
    // plainTip keeps a title that looks like markup literal in the tooltip.
    setToolTip(plainTip(link.title));
    setAccessibleName(link.title);
    update();
}

QMenu* PinGridTile::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The tile does not remove itself here; it goes once setLinks no longer lists its link.
    connect(menu->addAction(QStringLiteral("Unpin")), &QAction::triggered, this,
            [this] { m_store.pins().togglePin(m_link); });
    return menu;
}

QSize PinGridTile::sizeHint() const
{
    return {36, kPinGrid.tileHeight};
}

void PinGridTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF bounds(rect());
    const QPainterPath shape = Shapes::rounded(bounds, kPinGrid.tileRadius);
    // The shadow is drawn before the lift's transform is applied, so only the tile body moves with
    // the lift.
    m_lift->paintShadow(painter, shape);
    painter.setTransform(m_lift->transform(), true);
    Shapes::fillRounded(painter, bounds, kPinGrid.tileRadius, look.accentFill(), 0.08);
    QColor border = look.accentFill();
    // The border takes a tenth of the accent's alpha. The half-point inset below keeps the 1-point
    // stroke inside the tile's bounds.
    border.setAlphaF(border.alphaF() * 0.1f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Shapes::rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kPinGrid.tileRadius - 0.5));

    std::optional<SiteIconImages::Icon> icon;
    if (m_icons)
        icon = m_icons->icon(m_link.url);
    // The icon box is centred on the tile whatever the tile's width.
    const QRectF box(bounds.center() - QPointF(kPinGrid.icon / 2, kPinGrid.icon / 2),
                     QSizeF(kPinGrid.icon, kPinGrid.icon));
    Favicon::paint(painter, box, kPinGrid.glyph, Qt::transparent, icon, m_onDark, look);
}

void PinGridTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

PinGrid::PinGrid(LinkStore& store, LibraryNav& nav, SiteIconImages* icons, bool onDark, const Motion& motion,
                 const Clock& clock, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_icons(icons), m_onDark(onDark), m_motion(motion), m_clock(clock)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRect PinGrid::cell(qsizetype index) const
{
    const int column = int(index % kColumns);
    const int row = int(index / kColumns);
    // The three gaps come off the width and the rest is split evenly, never below 10. At a width
    // of 200 with 7-point gaps, each column is (200 − 21) / 4 = 44. Index 5 falls in column 1, row
    // 1.
    const int width = std::max(10, (this->width() - (kColumns - 1) * kPinGrid.gap) / kColumns);
    return {column * (width + kPinGrid.gap), row * (kPinGrid.tileHeight + kPinGrid.gap), width, kPinGrid.tileHeight};
}

QSize PinGrid::sizeHint() const
{
    // The row count rounds up, so 5 tiles need 2 rows and no tiles give a height of 0. The width
    // hint is four 10-wide columns plus their gaps.
    const int rows = int((m_tiles.size() + kColumns - 1) / kColumns);
    return {kColumns * 10 + (kColumns - 1) * kPinGrid.gap,
            rows == 0 ? 0 : rows * kPinGrid.tileHeight + (rows - 1) * kPinGrid.gap};
}

void PinGrid::setLinks(const QList<SavedLink>& links)
{
    // Indexing the current tiles by id lets a link that stays keep its widget, together with any
    // menu or drop in progress on it.
    QHash<QUuid, PinGridTile*> byId;
    for (PinGridTile* tile : std::as_const(m_tiles))
        byId.insert(tile->link().id, tile);
    QList<PinGridTile*> next;
    for (qsizetype i = 0; i < links.size(); ++i) {
        // take removes the tile from the map, so whatever is left afterwards belongs to links that
        // are gone. A second entry with the same id gets a fresh tile.
        PinGridTile* tile = byId.take(links[i].id);
        if (tile) {
            tile->setLink(links[i]);
            // Only a kept tile whose cell moved glides; new tiles appear in place at once.
            if (tile->pos() != cell(i).topLeft())
                glide(tile, cell(i));
        } else {
            tile = new PinGridTile(m_store, m_nav, m_icons, m_onDark, m_motion, m_clock, links[i], this);
            tile->setGeometry(cell(i));
            tile->show();
        }
        next.append(tile);
    }
    for (PinGridTile* gone : std::as_const(byId)) {
        gone->hide();
        // Its menu or a drop may still be running inside it.
        gone->deleteLater();
    }
    // The size hint depends only on the tile count, so the layout is asked again only when the
    // count changes.
    const bool sizeChanged = next.size() != m_tiles.size();
    m_tiles = next;
    if (sizeChanged)
        updateGeometry();
}

void PinGrid::glide(PinGridTile* tile, const QRect& to)
{
    // The animation is a named child of the tile, so later calls find and reuse it, and it is
    // deleted with the tile.
    auto* animation = tile->findChild<QVariantAnimation*>(QStringLiteral("glide"));
    if (!animation) {
        animation = new QVariantAnimation(tile);
        animation->setObjectName(QStringLiteral("glide"));
        connect(animation, &QVariantAnimation::valueChanged, tile,
                [tile](const QVariant& at) { tile->move(at.toPoint()); });
    }
    // An idle animation is first set to the tile's current position. A running one keeps its
    // values, so Motion::animate carries on from where it is.
    if (animation->state() != QAbstractAnimation::Running) {
        animation->setStartValue(tile->pos());
        animation->setEndValue(tile->pos());
    }
    // Only the position glides; the size jumps at once.
    tile->resize(to.size());
    m_motion.animate(*animation, to.topLeft(), Motion::snappy());
}

void PinGrid::resizeEvent(QResizeEvent*)
{
    // A resize moves every cell, so running glides, which would head for the old places, are
    // stopped, and each tile is set to its new cell at once.
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        if (auto* animation = m_tiles[i]->findChild<QVariantAnimation*>(QStringLiteral("glide")))
            animation->stop();
        m_tiles[i]->setGeometry(cell(i));
    }
}
