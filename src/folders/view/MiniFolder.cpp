/*
 * Paints a folder row's small folder in layers from back to front, each filled in the theme colour
 * the Look resolves from the folder's tones. Tab and back take the back tone, then comes an
 * optional tilted sheet of paper with its shadow, then the front in a top-to-bottom gradient
 * between its two front tones.
 */
#include "folders/view/MiniFolder.h"

#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"

#include <QLinearGradient>
#include <QPainter>

void MiniFolder::paint(QPainter& painter, const QPointF& topLeft, const FolderPaint& paint, bool hasLinks,
                       const Look& look)
{
    // Saved here and restored at the end so the translation and antialiasing don't leak into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    constexpr auto& art = DS::Style::folderArt;
    painter.fillPath(Shapes::uneven(art.miniTab, art.miniTabCorners), look(paint.back));
    painter.fillPath(Shapes::uneven(art.miniBack, art.miniBackCorners), look(paint.back));
    if (hasLinks) {
        // Turned about its own centre, then moved into place.
        painter.save();
        painter.translate(art.miniPaper.center());
        painter.rotate(art.miniPaperTilt);
        const QSizeF size = art.miniPaper.size();
        const QPainterPath paper = Shapes::rounded(
            QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), DS::Radius::paper);
        Shadow::paint(painter, paper, DS::Shadows::miniPaper.style(look));
        painter.fillPath(paper, look(DS::peekPaper));
        painter.restore();
    }
    const QRectF front = art.miniFront;
    QLinearGradient gradient(front.topLeft(), front.bottomLeft());
    gradient.setColorAt(0, look(paint.front));
    gradient.setColorAt(1, look(paint.front2));
    // Drawn last so the front covers whatever part of the paper overlaps it.
    painter.fillPath(Shapes::uneven(front, art.miniFrontCorners), gradient);
    painter.restore();
}
