#pragma once

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPainter>
#include <QPixmap>
#include <QUuid>
#include <algorithm>
#include <cmath>

// Items of a list as drawn, kept as pictures at the screen's density by the link they show: a frame then
// copies each item whole, at whole pixels, instead of drawing it again. A picture keeps the item's place
// between pixels, so an item that lands elsewhere between pixels is drawn afresh, as is one whose `Key`
// (everything its look depends on) changed. Items not drawn for a while go once more are kept than about two
// frames need.
template <class Key> class ItemPictures
{
public:
    // Draws the item at `item`, reaching `reach` past it, through its picture; `draw` paints it as it would
    // be painted directly. Drawn directly, and not kept, where points do not map to pixels by a move and one
    // scale.
    template <class Draw>
    void paint(QPainter& painter, const QUuid& id, const QRectF& item, const QMarginsF& reach, Key key, Draw&& draw)
    {
        const QTransform& transform = painter.worldTransform();
        const QTransform device = painter.deviceTransform();
        if (transform.type() > QTransform::TxTranslate || device.type() > QTransform::TxScale ||
            device.m11() != device.m22() || device.m11() <= 0) {
            draw(painter);
            return;
        }
        const qreal ratio = device.m11();
        const QPointF corner = (transform * device).map(item.topLeft() - QPointF(reach.left(), reach.top()));
        const QPoint whole(int(std::floor(corner.x())), int(std::floor(corner.y())));
        const QPointF fraction = corner - QPointF(whole);

        Entry& entry = m_entries[id];
        if (entry.picture.isNull() || entry.size != item.size() || entry.fraction != fraction || entry.ratio != ratio ||
            !(entry.key == key)) {
            const QSizeF points = item.size().grownBy(reach);
            QPixmap picture = reused(std::move(entry.picture), (points * ratio + QSizeF(1, 1)).toSize());
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            {
                QPainter into(&picture);
                // The item lands exactly where it would have been drawn directly.
                into.translate(fraction / ratio + QPointF(reach.left(), reach.top()) - item.topLeft());
                draw(into);
            }
            entry.key = std::move(key);
            entry.size = item.size();
            entry.fraction = fraction;
            entry.ratio = ratio;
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

    // Call once a frame is drawn: forgets the pictures drawn longest ago beyond the frame's own and as many more.
    void frameDone()
    {
        // A frame that took no picture from here (an empty list, or every item moving) says nothing of what the
        // next one needs, and added nothing to forget.
        const qsizetype keep = 2 * m_usedThisFrame;
        if (keep > 0 && m_entries.size() > keep) {
            QList<quint64> ages;
            ages.reserve(m_entries.size());
            for (const Entry& entry : std::as_const(m_entries))
                ages.append(entry.used);
            std::nth_element(ages.begin(), ages.begin() + (ages.size() - keep), ages.end());
            const quint64 oldestKept = ages.at(ages.size() - keep);
            m_entries.removeIf([this, oldestKept](const auto it) {
                if (it->used >= oldestKept)
                    return false;
                if (m_spare.size() < kSpare)
                    m_spare.append(std::move(it->picture));
                return true;
            });
        }
        ++m_frame;
        m_usedThisFrame = 0;
    }
    void clear()
    {
        m_entries.clear();
        m_spare.clear();
    }
    qsizetype size() const { return m_entries.size(); }
    // Pictures drawn so far, for tests.
    int drawn() const { return m_drawn; }

private:
    // Pictures of items forgotten lately, kept to draw the next items in: the rows that come into sight as others
    // go are as large, and a fresh picture of a row costs its memory's first touch as well.
    static constexpr qsizetype kSpare = 4;

    // A picture of `pixels`: `own` when it is that large, else a spare one that is, else a new one.
    QPixmap reused(QPixmap own, const QSize& pixels)
    {
        if (own.size() == pixels)
            return own;
        for (qsizetype i = 0; i < m_spare.size(); ++i) {
            if (m_spare.at(i).size() == pixels)
                return m_spare.takeAt(i);
        }
        return QPixmap(pixels);
    }

    struct Entry
    {
        Key key;
        QSizeF size;
        QPointF fraction; // where the picture starts within its first device pixel
        qreal ratio = 1;
        QPixmap picture;
        quint64 used = 0;
    };

    QHash<QUuid, Entry> m_entries;
    QList<QPixmap> m_spare;
    quint64 m_frame = 1;
    qsizetype m_usedThisFrame = 0;
    int m_drawn = 0;
};
