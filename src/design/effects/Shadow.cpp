#include "design/effects/Shadow.h"

#include "design/effects/Shapes.h"

#include <QList>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {

// A Gaussian blur of the alpha channel, approximated by three box blurs each way.
void blurAlpha(QImage& image, double sigma)
{
    const int boxRadius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int w = image.width(), h = image.height();
    std::vector<int> line(std::max(w, h));
    const auto pass = [&](int count, int length, auto pixel) {
        for (int i = 0; i < count; ++i) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                for (int j = 0; j < length; ++j)
                    line[j] = qAlpha(*pixel(i, j));
                int sum = 0;
                for (int j = -boxRadius; j <= boxRadius; ++j)
                    sum += (j >= 0 && j < length) ? line[j] : 0;
                const int span = 2 * boxRadius + 1;
                for (int j = 0; j < length; ++j) {
                    *pixel(i, j) = qRgba(0, 0, 0, sum / span);
                    const int out = j - boxRadius, in = j + boxRadius + 1;
                    sum += (in < length ? line[in] : 0) - (out >= 0 ? line[out] : 0);
                }
            }
        }
    };
    const auto at = [&](int x, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)) + x; };
    pass(h, w, [&](int y, int x) { return at(x, y); });
    pass(w, h, [&](int x, int y) { return at(x, y); });
}

struct Cached
{
    QPainterPath shape; // at the origin
    double radius;
    qreal ratio;
    QRgb color; // opaque
    QImage image;
};

constexpr int kCacheSize = 16;
QList<Cached>& cache()
{
    static QList<Cached> entries;
    return entries;
}

} // namespace

int Shadow::margin(double radius)
{
    return int(std::ceil(radius * 1.5));
}

QImage Shadow::image(const QPainterPath& shape, double radius, qreal devicePixelRatio)
{
    const int m = margin(radius);
    const QRectF bounds = shape.boundingRect();
    const QSize size = ((bounds.size() + QSizeF(2 * m, 2 * m)) * devicePixelRatio).toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.translate(m - bounds.left(), m - bounds.top());
        painter.fillPath(shape, Qt::black);
    }
    if (radius > 0)
        blurAlpha(image, radius / 2 * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

namespace {

// The shadow of `placed` (a shape at the origin) in the style's colour at full strength, from the cache: a frame
// draws the same shadows as the last, so each is blurred and coloured once, not copied and coloured again.
const QImage& tintedImage(const QPainterPath& placed, const Shadow::Style& style, qreal ratio)
{
    QList<Cached>& entries = cache();
    const QRgb color = style.color.rgb();
    qsizetype found = -1;
    for (qsizetype i = 0; i < entries.size() && found < 0; ++i) {
        const Cached& c = entries[i];
        if (c.radius == style.radius && c.ratio == ratio && c.color == color && c.shape == placed)
            found = i;
    }
    if (found < 0) {
        if (entries.size() == kCacheSize)
            entries.removeLast();
        // The black image takes the colour where it is opaque.
        QImage tinted = Shadow::image(placed, style.radius, ratio);
        {
            QPainter tint(&tinted);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(QRectF(QPointF(0, 0), tinted.deviceIndependentSize()), QColor(color));
        }
        entries.prepend({placed, style.radius, ratio, color, std::move(tinted)});
    } else if (found > 0) {
        entries.move(found, 0);
    }
    return entries.first().image;
}

} // namespace

void Shadow::paint(QPainter& painter, const QPainterPath& shape, const Style& style)
{
    if (style.color.alpha() == 0 || shape.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPointF origin = shape.boundingRect().topLeft();
    const QImage& tinted = tintedImage(shape.translated(-origin), style, ratio);
    // It lands at the colour's own opacity.
    painter.save();
    painter.setOpacity(painter.opacity() * style.color.alphaF());
    const int m = margin(style.radius);
    painter.drawImage(origin + style.offset - QPointF(m, m), tinted);
    painter.restore();
}

void Shadow::paintRounded(QPainter& painter, const QRectF& rect, double corner, const Style& style)
{
    const auto rounded = [corner](const QRectF& r) { return Shapes::rounded(r, corner); };
    const int m = margin(style.radius);
    // Past the corners (whose curve reaches further than their radius) and the blur's reach, every row of the
    // shadow is the same as the next.
    const double end = std::ceil(2 * corner) + 2 * m + 1;
    if (style.color.alpha() == 0 || rect.height() <= 2 * end + 1) {
        paint(painter, rounded(rect), style);
        return;
    }
    // A tall shape: the shadow of a short one, its top and bottom drawn as they are and its middle row
    // stretched between them, so its cost does not grow with the height.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const double shortHeight = 2 * end + 1;
    const QImage& tinted = tintedImage(rounded(QRectF(0, 0, rect.width(), shortHeight)), style, ratio);
    const double imageWidth = rect.width() + 2 * m;
    const QPointF at = rect.topLeft() + style.offset - QPointF(m, m);
    const double head = m + end;
    const auto source = [ratio, imageWidth](double top, double height) {
        return QRectF(0, top * ratio, imageWidth * ratio, height * ratio);
    };
    painter.save();
    painter.setOpacity(painter.opacity() * style.color.alphaF());
    painter.drawImage(QRectF(at, QSizeF(imageWidth, head)), tinted, source(0, head));
    painter.drawImage(QRectF(at.x(), at.y() + head, imageWidth, rect.height() - 2 * end), tinted, source(head, 1));
    painter.drawImage(QRectF(at.x(), at.y() + head + rect.height() - 2 * end, imageWidth, head), tinted,
                      source(head + 1, head));
    painter.restore();
}
