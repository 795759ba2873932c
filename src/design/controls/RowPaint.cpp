/*
 * Stateless painting helpers shared by rows and controls: a colour blend, duotone icons from the
 * shared DuoIcon, keycaps, pills, site tiles, a focus ring, a sheet field's frame and a clear
 * mark. keycapSize and pillSize use the same measurements as their painters, so callers can lay
 * items out before drawing them. Every helper that changes painter state saves and restores it, so
 * callers keep their pen, brush and font.
 */
#include "design/controls/RowPaint.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>

namespace {

QFont keycapFont()
{
    return Fonts::rounded(DS::Type::caption, QFont::Bold);
}

} // namespace

// t is clamped to 0..1, and each channel, alpha included, is interpolated linearly. For example,
// red going from 0 to 1 at t 0.25 gives 0.25.
QColor RowPaint::mix(const QColor& from, const QColor& to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

void RowPaint::icon(QPainter& painter, const QRectF& square, const QString& name, const QColor& color)
{
    DuoIcon::shared().paint(painter, square, name, color);
}

QSizeF RowPaint::keycapSize(const QString& label)
{
    const double text = QFontMetricsF(keycapFont()).horizontalAdvance(label);
    // Always 22 high, with 6 points of room on each side of the label and a width of at least 22.
    // A label 30 wide gives 42; a single narrow letter gives a square 22 by 22.
    return {std::max(22.0, text + 12), 22};
}

void RowPaint::keycap(QPainter& painter, const QPointF& topLeft, const QString& label, const Look& look)
{
    const QRectF cap(topLeft, keycapSize(label));
    const QPainterPath shape = Shapes::rounded(cap, DS::Radius::keycap);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The hard shadow is the key's lower edge: the same shape, 2 points down, unblurred.
    painter.fillPath(shape.translated(0, 2), look(DS::border));
    // The card covers the shape, leaving only the 2 points of shadow visible below it.
    painter.fillPath(shape, look(DS::card));
    // The shape minus its 1-point inset gives a 1-point border just inside the edge; the inset
    // radius is one smaller so the corners stay concentric.
    painter.fillPath(shape - Shapes::rounded(cap.adjusted(1, 1, -1, -1), DS::Radius::keycap - 1), look(DS::border));
    painter.setFont(keycapFont());
    painter.setPen(look(DS::body));
    painter.drawText(cap, Qt::AlignCenter | Qt::TextSingleLine, label);
    painter.restore();
}

QSizeF RowPaint::pillSize(const Pill& pill)
{
    const QFontMetricsF metrics(pill.font);
    // The spacing counts only when there is text beside the icon; the height is the taller of the
    // font and the icon, plus the vertical padding.
    const double icon = pill.icon.isEmpty() ? 0 : pill.iconSize + (pill.text.isEmpty() ? 0 : pill.spacing);
    const double height = std::max(metrics.height(), pill.icon.isEmpty() ? 0.0 : pill.iconSize);
    return {pill.padding.left() + icon + metrics.horizontalAdvance(pill.text) + pill.padding.right(),
            pill.padding.top() + height + pill.padding.bottom()};
}

void RowPaint::pill(QPainter& painter, const QPointF& topLeft, const Pill& pill, double maxWidth)
{
    QSizeF size = pillSize(pill);
    QString text = pill.text;
    const QFontMetricsF metrics(pill.font);
    // A negative maxWidth means no limit. Otherwise the overflow is taken from the text's own
    // width before eliding: a pill 80 wide with a limit of 60 and text 40 wide leaves the text 20,
    // never less than 0.
    if (maxWidth >= 0 && size.width() > maxWidth) {
        const double room = metrics.horizontalAdvance(text) - (size.width() - maxWidth);
        text = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, room));
        size.setWidth(maxWidth);
    }
    const QRectF box(topLeft, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A radius of half the height gives fully round ends.
    painter.fillPath(Shapes::rounded(box, box.height() / 2), pill.fill);
    const QRectF inner = box.marginsRemoved(pill.padding);
    double x = inner.left();
    if (!pill.icon.isEmpty()) {
        icon(painter, QRectF(x, inner.center().y() - pill.iconSize / 2, pill.iconSize, pill.iconSize), pill.icon,
             pill.iconColor);
        x += pill.iconSize + pill.spacing;
    }
    painter.setFont(pill.font);
    painter.setPen(pill.textColor);
    painter.drawText(QRectF(x, inner.top(), inner.right() - x, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void RowPaint::siteIcon(QPainter& painter, const QRectF& box, double side, const QColor& fill, const QImage& image,
                        bool invert, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A fully transparent fill skips the tile, and its corner radius scales with the box's width.
    if (fill.alpha() > 0)
        painter.fillPath(Shapes::rounded(box, DS::Radius::siteTileRatio * box.width()), fill);
    // The image square is `side` wide and centred in the box, whatever the box's size.
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Without an image, the globe icon stands in, in the muted colour.
    if (image.isNull()) {
        icon(painter, square, QStringLiteral("globe-duotone"), look(DS::muted));
    } else if (invert) {
        // Converted to ARGB32 first, so the colours can be inverted while alpha stays; the
        // caller's image is left as it was.
        QImage inverted = image.convertToFormat(QImage::Format_ARGB32);
        inverted.invertPixels(QImage::InvertRgb);
        painter.drawImage(square, inverted);
    } else {
        painter.drawImage(square, image);
    }
    painter.restore();
}

void RowPaint::focusRing(QPainter& painter, const QPainterPath& shape, const Look& look)
{
    QPainterPathStroker stroker;
    stroker.setWidth(5);
    // The inner half of a 5-point stroke: a widget cannot draw outside its own rectangle.
    const QPainterPath ring = stroker.createStroke(shape) & shape;
    // The ring is the accent colour at half opacity.
    QColor color = look.accent();
    color.setAlphaF(0.5f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ring, color);
    painter.restore();
}

void RowPaint::sheetField(QPainter& painter, const QRectF& field, double radius, bool danger, double dangerWidth,
                          const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Shapes::rounded(field, radius), look(DS::card));
    // In danger the line takes dangerWidth and the danger colour. Half the width is inset so the
    // stroke stays inside the field, and the radius shrinks by the same amount: dangerWidth 2
    // insets by 1 and uses radius − 1.
    const double width = danger ? dangerWidth : 1;
    painter.setPen(QPen(danger ? look(DS::danger) : look(DS::border), width));
    painter.setBrush(Qt::NoBrush);
    const double in = width / 2; // the line stays inside the field's edge
    painter.drawPath(Shapes::rounded(field.adjusted(in, in, -in, -in), radius - in));
    painter.restore();
}

void RowPaint::clearMark(QPainter& painter, const QRectF& circle, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look(DS::field));
    painter.drawEllipse(circle);
    // The cross as two round-capped strokes.
    painter.setPen(QPen(look(DS::text), 1.8, Qt::SolidLine, Qt::RoundCap));
    // Each arm reaches 3.4 points from the centre along both axes, so the cross spans 6.8 points
    // whatever the circle's size.
    const double arm = 3.4;
    painter.drawLine(circle.center() + QPointF(-arm, -arm), circle.center() + QPointF(arm, arm));
    painter.drawLine(circle.center() + QPointF(-arm, arm), circle.center() + QPointF(arm, -arm));
    painter.restore();
}
