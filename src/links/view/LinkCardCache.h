#pragma once

#include "links/view/LinkCard.h"

#include <QHash>
#include <QPixmap>
#include <QUuid>

// The grid's cards as drawn, shadow and all, kept as pictures at the screen's density: a scroll then copies
// each card whole, at whole pixels, instead of drawing its shadow, cover and texts again. A picture keeps the
// card's place between pixels, which a scroll by whole points leaves as it is. A card is drawn
// afresh when anything it shows changes, and drawn directly while it moves by itself (a shimmer, a hover or
// a border coming in). Cards not drawn for a while go once more are kept than about two screens need.
class LinkCardCache
{
public:
    // Draws the card as LinkCard::paint() does.
    void paint(QPainter& painter, const QRectF& card, const SavedLink& link, const LinkCard::State& state,
               const Look& look);
    // Call once a frame is drawn: forgets the cards drawn longest ago beyond the frame's own and as many more.
    void frameDone();
    void clear() { m_entries.clear(); }
    qsizetype size() const { return m_entries.size(); }
    // Pictures drawn so far, for tests.
    int drawn() const { return m_drawn; }

private:
    // Everything a card's picture depends on.
    struct Key
    {
        SavedLink link;
        QSizeF size;
        QPointF fraction; // where the picture starts within its first device pixel
        qreal ratio = 1;
        bool selected = false, ticked = false, hovering = false, tickBox = true, highlightUnread = true;
        double hover = 0, lift = 0;
        QString date;
        qint64 cover = 0, icon = 0, appIcon = 0;
        bool iconDark = false, loading = false;
        int scheme = 0, accent = 0;
        QRgb folder = 0;

        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry
    {
        Key key;
        QPixmap picture;
        quint64 used = 0;
    };

    static bool moving(const LinkCard::State& state);

    QHash<QUuid, Entry> m_entries;
    quint64 m_frame = 1;
    qsizetype m_usedThisFrame = 0;
    int m_drawn = 0;
};
