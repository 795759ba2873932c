#pragma once

#include "design/Metrics.h"
#include "media/SiteIconImages.h"
#include "store/SavedLink.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

class Clock;
class Defaults;
class Look;
class MenuContent;
class Motion;

// Draws one link of the popover's list: the site icon, the title (semibold ink while unread), the host, and
// either the "Sorting…" badge of a link waiting for filing (with a sweeping shimmer) or the link's short
// age. The row under the pointer gets a faint wash; the highlight of the current row is the list's, so it
// can slide. A link saved moments ago lights up when it first comes on screen.
class LinkRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // What one row shows besides its link.
    struct Row
    {
        bool selected = false;
        bool hovering = false;
        bool showSiteIcons = true;
        bool highlightUnread = true;
        bool autoSort = true;
        QDateTime now;
        std::optional<SiteIconImages::Icon> icon;
        double shimmerPhase = -1; // -1: the band rests out of sight
        double flash = 0;         // the new-item light, 0 to 1
    };

    LinkRowDelegate(const MenuContent& content, const Motion& motion, SiteIconImages* icons, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static void paintRow(QPainter& painter, const QRectF& rect, const SavedLink& link, const Row& row,
                         const Look& look);
    // What a link's row shows now, apart from its selection and hover.
    Row row(const SavedLink& link) const;
    // The link's row has just come into the list: it moves in from above while fading in.
    void enter(const QUuid& id);
    // How far a row that came into the list has come in, 0 to 1; 1 for every other row.
    double entered(const QUuid& id) const;
    // Whether a row needs more frames: a shimmer runs or a light fades.
    bool animating() const { return m_animating; }
    // Starts a new frame count: animating() then tells whether any row painted since needs more frames.
    void beginFrame() const { m_animating = false; }
    // Rows painted since the list was made, for the check that only visible rows are drawn.
    int rowsPainted() const { return m_rowsPainted; }

private:
    const MenuContent& m_content;
    const Motion& m_motion;
    QPointer<SiteIconImages> m_icons;
    mutable QHash<QUuid, QDateTime> m_shownAt;
    mutable QHash<QUuid, QDateTime> m_entering; // rows moving in, by when they started // when each row first came on
                                                // screen, for the new-item light
    mutable bool m_animating = false;
    mutable int m_rowsPainted = 0;
};
