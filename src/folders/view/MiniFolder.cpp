#include "folders/view/MiniFolder.h"

#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"

#include <QLinearGradient>
#include <QPainter>

void MiniFolder::paint(QPainter& painter, const QPointF& topLeft, const FolderPaint& paint, bool hasLinks,
                       const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    painter.fillPath(Shapes::uneven(QRectF(0, 0, 20, 10), {4, 6, 0, 0}), look(paint.back));
    painter.fillPath(Shapes::uneven(QRectF(0, 4, 46, 32), {3, 6, 6, 6}), look(paint.back));
    if (hasLinks) {
        // Turned about its own centre, then moved: the paper sits at (7, 6) tilted 4 degrees to the left.
        painter.save();
        painter.translate(7 + 15, 6 + 9);
        painter.rotate(-4);
        const QPainterPath paper = Shapes::rounded(QRectF(-15, -9, 30, 18), DS::Radius::paper);
        Shadow::paint(painter, paper, DS::Shadows::miniPaper.style(look));
        painter.fillPath(paper, look(DS::peekPaper));
        painter.restore();
    }
    const QRectF front(0, 13, 46, 23);
    QLinearGradient gradient(front.topLeft(), front.bottomLeft());
    gradient.setColorAt(0, look(paint.front));
    gradient.setColorAt(1, look(paint.front2));
    painter.fillPath(Shapes::uneven(front, {5, 5, 6, 6}), gradient);
    painter.restore();
}
