#pragma once

#include "links/view/ItemPictures.h"
#include "links/view/LinkCard.h"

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
    void frameDone() { m_pictures.frameDone(); }
    void clear() { m_pictures.clear(); }
    qsizetype size() const { return m_pictures.size(); }
    // Pictures drawn so far, for tests.
    int drawn() const { return m_pictures.drawn(); }

private:
    // Everything a card's picture depends on besides its size and place.
    struct Key
    {
        SavedLink link;
        bool selected = false, ticked = false, hovering = false, tickBox = true, highlightUnread = true;
        double hover = 0, lift = 0;
        QString date;
        qint64 cover = 0, icon = 0, appIcon = 0;
        bool iconDark = false, loading = false;
        int scheme = 0, accent = 0;
        QRgb folder = 0;

        friend bool operator==(const Key&, const Key&) = default;
    };

    static bool moving(const LinkCard::State& state);

    ItemPictures<Key> m_pictures;
};
