#include "media/JpegThumbnailer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

std::optional<QByteArray> JpegThumbnailer::thumbnail(const QByteArray& bytes) const
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    // Letting the reader scale lets JPEG decode at a fraction of its size. The size is before the orientation
    // is applied, which does not change the longer side.
    const QSize size = reader.size();
    // A small file can claim billions of pixels; decoding them row by row would still take minutes.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        return std::nullopt;
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QByteArray jpeg;
    QBuffer output(&jpeg);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(kQuality);
    if (!writer.write(image))
        return std::nullopt;
    return jpeg;
}
