/*
 * Paints a link's cover into a frame in one of three looks chosen by content(): the preview image,
 * a plain field with an optional shimmer while a fetch runs, or a placeholder gradient with the
 * site tile and host. paint() wraps all drawing in save()/restore() with a clip to the frame, so
 * nothing spills outside it and the caller's clip and render hints come back unchanged.
 */
#include "widgets/PreviewCover.h"

#include "base/HostText.h"
#include "base/ShownText.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "design/effects/Shimmer.h"
#include "widgets/Favicon.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

PreviewCover::Content PreviewCover::content(const State& state)
{
    // An image wins even while loading is set, so a cover that already has a picture keeps it
    // during a new fetch.
    if (!state.image.isNull())
        return Content::Image;
    return state.loading ? Content::Loading : Content::Placeholder;
}

void PreviewCover::paint(QPainter& painter, const QRectF& frame, const SavedLink& link, const State& state,
                         const Look& look)
{
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (content(state)) {
    case Content::Image: {
        // Scaled to fill: the longer overflow is cropped evenly.
        const QSizeF size = QSizeF(state.image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        // Example: a 200×100 image in a 191×100 frame scales to 200×100 and is centred, so 4.5
        // points are cut from each side.
        painter.drawImage(QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size), state.image);
        break;
    }
    case Content::Loading: {
        QPainterPath field;
        field.addRect(frame);
        painter.fillPath(field, look(DS::field));
        // A phase of -1 (the State default) means no shimmer, leaving only the flat field.
        if (state.shimmerPhase > -1)
            Shimmer::paintBand(painter, field, frame, state.shimmerPhase);
        break;
    }
    case Content::Placeholder: {
        QColor from = look.folder(link.folder);
        QColor to = from;
        // The gradient runs from 32% to 12% of the folder colour's own opacity, from top-left to
        // bottom-right.
        from.setAlphaF(from.alphaF() * 0.32f);
        to.setAlphaF(to.alphaF() * 0.12f);
        QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        painter.fillRect(frame, gradient);

        const QFont font = Fonts::rounded(DS::Type::footnote, QFont::Medium);
        const QFontMetricsF metrics(font);
        const double tile = 46;
        // The tile, a 7-point gap and one text line are centred together: with a 16-point line the
        // stack is 69 points, so the tile's top sits 34.5 above the centre.
        const double stack = tile + 7 + metrics.height();
        const QRectF box(frame.center().x() - tile / 2, frame.center().y() - stack / 2, tile, tile);
        Shadow::paint(painter, Shapes::rounded(box, tile * DS::Radius::siteTileRatio),
                      DS::Shadows::coverTile.style(look));
        Favicon::paint(painter, box, 24, look(DS::card), state.icon, false, look);
        // The host line is inset 8 points on each side and elided to fit.
        const double textWidth = frame.width() - 16;
        painter.setFont(font);
        painter.setPen(look(DS::body));
        painter.drawText(
            QRectF(frame.left() + 8, box.bottom() + 7, textWidth, metrics.height()),
            Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(ShownText::oneLine(HostText::displayHost(link.url)), Qt::ElideRight, textWidth));
        break;
    }
    }
    painter.restore();
}
