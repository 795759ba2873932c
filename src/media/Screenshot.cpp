/*
 * Shrinks a picture for a feedback message: drawnSize works out the target size, and jpeg paints
 * the picture onto an opaque white canvas of that size, then steps down through three JPEG
 * qualities until the size check passes.
 */
#include "media/Screenshot.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace Screenshot {

bool fits(const QByteArray& jpeg)
{
    return jpeg.size() < kMaxBytes;
}

QSize drawnSize(QSize pixels)
{
    const double w = pixels.width();
    const double h = pixels.height();
    // For 3200 × 1200 the scale is 1600 / 3200 = 0.5, giving 1600 × 600; an 800 × 600 picture
    // keeps a scale of 1.
    const double scale = std::min(kLongestSide / std::max(w, h), 1.0);
    // For 5000 × 2 the scale is 0.32, and 2 × 0.32 = 0.64 truncates to 0; the floor of 1 keeps the
    // side drawable.
    const auto side = [scale](double length) { return std::max(int(std::trunc(length * scale)), 1); };
    return {side(w), side(h)};
}

std::optional<QByteArray> jpeg(const QImage& image, const std::function<bool(const QByteArray&)>& small)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QSize size = drawnSize(image.size());
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole picture in pixels, whatever its device pixel ratio says.
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image, QRectF(image.rect()));
    }
    for (int quality : {75, 55, 40}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        // An encoding that fails counts as too large, and the next quality is tried.
        if (writer.write(canvas) && !bytes.isEmpty() && small(bytes))
            return bytes;
    }
    return std::nullopt;
}

} // namespace Screenshot
