#include "sidebar/view/PinGrid.h"

#include "design/Look.h"
#include "design/motion/Lift.h"
#include "design/motion/Shapes.h"
#include "media/SiteIconImages.h"
#include "previews/view/Favicon.h"
#include "sidebar/view/PinDragDrop.h"
#include "sidebar/view/PlainTip.h"
#include "store/LibraryNav.h"
#include "store/LinkStore.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>

PinGridTile::PinGridTile(LinkStore& store, LibraryNav& nav, SiteIconImages* icons, bool onDark, const Motion& motion,
                         const Clock& clock, const SavedLink& link, QWidget* parent)
    : QAbstractButton(parent), m_store(store), m_icons(icons), m_onDark(onDark), m_link(link),
      m_lift(new Lift(this, motion, clock)), m_dragDrop(new PinDragDrop(this, store.pins(), link))
{
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(10);
    setLink(link);
    connect(this, &QAbstractButton::clicked, this, [this, &nav] { nav.setViewing(m_link.id); });
    if (m_icons)
        connect(m_icons, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
}

void PinGridTile::setLink(const SavedLink& link)
{
    m_link = link;
    m_dragDrop->setLink(link);
    setToolTip(plainTip(link.title));
    setAccessibleName(link.title);
    update();
}

QMenu* PinGridTile::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    connect(menu->addAction(QStringLiteral("Unpin")), &QAction::triggered, this,
            [this] { m_store.pins().togglePin(m_link); });
    return menu;
}

QSize PinGridTile::sizeHint() const
{
    return {36, kHeight};
}

void PinGridTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF bounds(rect());
    const QPainterPath shape = Shapes::rounded(bounds, kRadius);
    m_lift->paintShadow(painter, shape);
    painter.setTransform(m_lift->transform(), true);
    Shapes::fillRounded(painter, bounds, kRadius, look.accentFill(), 0.08);
    QColor border = look.accentFill();
    border.setAlphaF(border.alphaF() * 0.1f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Shapes::rounded(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));

    std::optional<SiteIconImages::Icon> icon;
    if (m_icons)
        icon = m_icons->icon(m_link.url);
    const QRectF box(bounds.center() - QPointF(13, 13), QSizeF(26, 26));
    Favicon::paint(painter, box, 16, Qt::transparent, icon, m_onDark, look);
}

void PinGridTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

PinGrid::PinGrid(LinkStore& store, LibraryNav& nav, SiteIconImages* icons, bool onDark, const Motion& motion,
                 const Clock& clock, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_icons(icons), m_onDark(onDark), m_motion(motion), m_clock(clock),
      m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kGap);
    for (int column = 0; column < kColumns; ++column)
        m_layout->setColumnStretch(column, 1);
}

void PinGrid::setLinks(const QList<SavedLink>& links)
{
    while (m_tiles.size() > links.size()) {
        PinGridTile* tile = m_tiles.takeLast();
        m_layout->removeWidget(tile);
        tile->hide();
        // Its menu or a drop may still be running inside it.
        tile->deleteLater();
    }
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (i < m_tiles.size()) {
            m_tiles[i]->setLink(links[i]);
            continue;
        }
        auto* tile = new PinGridTile(m_store, m_nav, m_icons, m_onDark, m_motion, m_clock, links[i], this);
        m_layout->addWidget(tile, int(i / kColumns), int(i % kColumns));
        m_tiles.append(tile);
    }
}
