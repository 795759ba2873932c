#pragma once

#include "design/Metrics.h"
#include "store/SavedLink.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

class Clock;
class LibraryNav;
class LinkStore;
class Lift;
class Motion;
class PinDragDrop;
class QMenu;
class SiteIconImages;

// One pinned link as a tile of the sidebar's grid: the site's icon on a faint accent tile 36 points high.
// A click shows the link in the library's viewer; the menu unpins it; dragging it onto another tile
// reorders the pins. Its tooltip is the link's title.
class PinGridTile : public QAbstractButton
{
    Q_OBJECT
public:
    PinGridTile(LinkStore& store, LibraryNav& nav, SiteIconImages* icons, bool onDark, const Motion& motion,
                const Clock& clock, const SavedLink& link, QWidget* parent = nullptr);

    const SavedLink& link() const { return m_link; }
    void setLink(const SavedLink& link);
    // The tile's menu, made afresh; the caller owns it.
    QMenu* makeMenu(QWidget* parent);
    PinDragDrop& dragDrop() const { return *m_dragDrop; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    LinkStore& m_store;
    QPointer<SiteIconImages> m_icons;
    bool m_onDark;
    SavedLink m_link;
    Lift* m_lift;
    PinDragDrop* m_dragDrop;
};

// The pinned links as a grid of four equal columns, 7 points apart both ways, in pin order. `onDark` says the
// grid sits on the always-dark sidebar (rather than in a flyout), which decides how dark site icons draw.
// Each tile belongs to one link: when the order changes the tiles glide to their new places with the snappy
// spring, or jump there under reduced motion.
class PinGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 4;

    PinGrid(LinkStore& store, LibraryNav& nav, SiteIconImages* icons, bool onDark, const Motion& motion,
            const Clock& clock, QWidget* parent = nullptr);

    // Shows these links. Tiles are kept by link, so a drop in progress keeps its target.
    void setLinks(const QList<SavedLink>& links);
    // The tiles in pin order.
    const QList<PinGridTile*>& tiles() const { return m_tiles; }
    // Where the tile at `index` rests.
    QRect cell(qsizetype index) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void glide(PinGridTile* tile, const QRect& to);

    LinkStore& m_store;
    LibraryNav& m_nav;
    SiteIconImages* m_icons;
    bool m_onDark;
    const Motion& m_motion;
    const Clock& m_clock;
    QList<PinGridTile*> m_tiles;
};
