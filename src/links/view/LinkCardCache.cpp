#include "links/view/LinkCardCache.h"

#include "design/Look.h"
#include "design/effects/Shadow.h"
#include "linkactions/LinkDates.h"

#include <QPainter>
#include <cmath>

namespace {

// How far the card's shadow and lift reach past it, in points; as LinkCard::paint() casts them.
QMarginsF reach(const LinkCard::State& state)
{
    const double h = state.hover;
    const double side = Shadow::margin(6 + 8 * h) + 1;
    return {side, side + state.lift, side, side + 3 + 5 * h};
}

} // namespace

bool LinkCardCache::moving(const LinkCard::State& state)
{
    return state.border.has_value() || (state.hover > 0 && state.hover < 1) ||
           (state.cover.loading && state.cover.shimmerPhase >= 0);
}

void LinkCardCache::paint(QPainter& painter, const QRectF& card, const SavedLink& link, const LinkCard::State& state,
                          const Look& look)
{
    // Pictures are copied pixel for pixel: only where points map to pixels by a move and one scale.
    const QTransform& transform = painter.worldTransform();
    const QTransform device = painter.deviceTransform();
    if (moving(state) || transform.type() > QTransform::TxTranslate || device.type() > QTransform::TxScale ||
        device.m11() != device.m22() || device.m11() <= 0) {
        LinkCard::paint(painter, card, link, state, look);
        return;
    }
    const qreal ratio = device.m11();
    const QMarginsF margins = reach(state);
    const QPointF corner = (transform * device).map(card.topLeft() - QPointF(margins.left(), margins.top()));
    const QPoint whole(int(std::floor(corner.x())), int(std::floor(corner.y())));
    const QPointF fraction = corner - QPointF(whole);

    Key key;
    key.link = link;
    key.size = card.size();
    key.fraction = fraction;
    key.ratio = ratio;
    key.selected = state.selected;
    key.ticked = state.ticked;
    key.hovering = state.hovering;
    key.tickBox = state.tickBox;
    key.highlightUnread = state.highlightUnread;
    key.hover = state.hover;
    key.lift = state.lift;
    key.date = LinkDates::libraryDate(link.savedAt, state.now);
    key.cover = state.cover.image.cacheKey();
    key.loading = state.cover.loading;
    key.icon = state.icon ? state.icon->image.cacheKey() : 0;
    key.iconDark = state.icon && state.icon->dark;
    key.appIcon = state.appIcon.cacheKey();
    key.scheme = int(look.scheme());
    key.accent = int(look.choice());
    key.folder = look.folder(link.folder).rgba();

    Entry& entry = m_entries[link.id];
    if (entry.picture.isNull() || !(entry.key == key)) {
        const QSizeF points = card.size().grownBy(margins);
        QPixmap picture((points * ratio + QSizeF(1, 1)).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter draw(&picture);
            // The card lands exactly where it would have been drawn directly.
            draw.translate(fraction / ratio + QPointF(margins.left(), margins.top()) - card.topLeft());
            LinkCard::paint(draw, card, link, state, look);
        }
        entry.key = std::move(key);
        entry.picture = std::move(picture);
        ++m_drawn;
    }
    if (entry.used != m_frame) {
        entry.used = m_frame;
        ++m_usedThisFrame;
    }
    painter.save();
    painter.resetTransform();
    painter.drawPixmap(device.inverted().map(QPointF(whole)), entry.picture);
    painter.restore();
}

void LinkCardCache::frameDone()
{
    // A frame that took no card from here (an empty list, or every card moving) says nothing of what the next
    // one needs, and added nothing to forget.
    const qsizetype keep = 2 * m_usedThisFrame;
    if (keep > 0 && m_entries.size() > keep) {
        QList<quint64> ages;
        ages.reserve(m_entries.size());
        for (const Entry& entry : std::as_const(m_entries))
            ages.append(entry.used);
        std::nth_element(ages.begin(), ages.begin() + (ages.size() - keep), ages.end());
        const quint64 oldestKept = ages.at(ages.size() - keep);
        m_entries.removeIf([oldestKept](const QHash<QUuid, Entry>::iterator it) { return it->used < oldestKept; });
    }
    ++m_frame;
    m_usedThisFrame = 0;
}
