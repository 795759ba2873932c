/*
 * Decides for each grid card whether to draw it directly through LinkCard::paint() or through
 * ItemPictures, under the link's id with a Key of everything the card's drawing reads. moving()
 * picks out the states that change every frame. reach() gives the margins the picture needs
 * outside the card for the shadow and the lift.
 */
#include "links/view/LinkCardCache.h"

#include "design/Look.h"
#include "design/effects/Shadow.h"
#include "linkactions/LinkDates.h"

#include <QPainter>

namespace {

// How far the card's shadow and lift reach past it, in points; as LinkCard::paint() casts them.
QMarginsF reach(const LinkCard::State& state)
{
    const double h = state.hover;
    // The side margin follows the shadow's blur, 6 at rest and 14 at full hover, plus one point.
    // The top adds the lift, and the bottom adds room for the offset, which grows from 3 to 8.
    const double side = Shadow::margin(6 + 8 * h) + 1;
    return {side, side + state.lift, side, side + 3 + 5 * h};
}

} // namespace

bool LinkCardCache::moving(const LinkCard::State& state)
{
    // A set border means it is animating, a hover strictly between 0 and 1 is mid-fade, and a
    // loading cover with a non-negative shimmer phase is shimmering. A picture of any of these
    // would be used for one frame only.
    return state.border.has_value() || (state.hover > 0 && state.hover < 1) ||
           (state.cover.loading && state.cover.shimmerPhase >= 0);
}

void LinkCardCache::paint(QPainter& painter, const QRectF& card, const SavedLink& link, const LinkCard::State& state,
                          const Look& look)
{
    if (moving(state)) {
        LinkCard::paint(painter, card, link, state, look);
        return;
    }
    Key key;
    key.link = link;
    key.selected = state.selected;
    key.ticked = state.ticked;
    key.hovering = state.hovering;
    key.tickBox = state.tickBox;
    key.highlightUnread = state.highlightUnread;
    key.hover = state.hover;
    key.lift = state.lift;
    // Keyed as the shown text, so the card is drawn again only when the date text changes.
    key.date = LinkDates::libraryDate(link.savedAt, state.now);
    key.cover = state.cover.image.cacheKey();
    key.loading = state.cover.loading;
    key.icon = state.icon ? state.icon->image.cacheKey() : 0;
    key.iconDark = state.icon && state.icon->dark;
    key.appIcon = state.appIcon.cacheKey();
    key.scheme = int(look.scheme());
    key.accent = int(look.choice());
    key.folder = look.folder(link.folder).rgba();
    m_pictures.paint(painter, link.id, card, reach(state), std::move(key),
                     [&](QPainter& into) { LinkCard::paint(into, card, link, state, look); });
}
