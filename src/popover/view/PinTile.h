#pragma once

#include "design/Metrics.h"
#include "store/SavedLink.h"

#include <QAbstractButton>
#include <QPointer>

class Clock;
class Dip;
class Lift;
class Motion;
class QMenu;
class SiteIconImages;

// One pinned link of the popover's pin strip: the site's icon on a card-coloured tile 42 points high that
// takes an equal share of the strip's width, numbered in its bottom trailing corner. It lifts under the
// pointer; its tooltip names the link and its key; its menu offers "Unpin".
class PinTile : public QAbstractButton
{
    Q_OBJECT
public:
    PinTile(const SavedLink& link, int number, SiteIconImages* icons, const Motion& motion, const Clock& clock,
            QWidget* parent = nullptr);

    const SavedLink& link() const { return m_link; }
    // The tile's menu, made afresh; the caller owns it.
    QMenu* makeMenu(QWidget* parent);

    QSize sizeHint() const override;

signals:
    void unpinRequested(const SavedLink& link);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SavedLink m_link;
    int m_number;
    QPointer<SiteIconImages> m_icons;
    Dip* m_dip;
    Lift* m_lift;
};
