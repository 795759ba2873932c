#include "design/effects/Shadow.h"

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

void Shadow::paint(QPainter& painter, const QPainterPath& shape, const Style& style)
{
    if (style.color.alpha() == 0 || shape.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPointF origin = shape.boundingRect().topLeft();
    const QPainterPath placed = shape.translated(-origin);
    QList<Cached>& entries = cache();
    qsizetype found = -1;
    for (qsizetype i = 0; i < entries.size() && found < 0; ++i) {
        const Cached& c = entries[i];
        if (c.radius == style.radius && c.ratio == ratio && c.shape == placed)
            found = i;
    }
    if (found < 0) {
        if (entries.size() == kCacheSize)
            entries.removeLast();
        entries.prepend({placed, style.radius, ratio, image(placed, style.radius, ratio)});
        found = 0;
    } else if (found > 0) {
        entries.move(found, 0);
    }
    // The black image takes the colour where it is opaque, then lands at the colour's own opacity.
    QImage tinted = entries.first().image;
    {
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRectF(QPointF(0, 0), tinted.deviceIndependentSize()), QColor(style.color.rgb()));
    }
    painter.save();
    painter.setOpacity(painter.opacity() * style.color.alphaF());
    const int m = margin(style.radius);
    painter.drawImage(origin + style.offset - QPointF(m, m), tinted);
    painter.restore();
}
