/*
 * Turns downloaded site icon bytes into drawable images, cached by icon address in a QCache of at
 * most SiteIcons::kMaxIcons entries at a cost of one each. An iconArrived signal drops that entry
 * and emits changed so views redraw; bytes that fail to decode are reported back with reject.
 */
#include "media/SiteIconImages.h"

#include "previews/SiteIcons.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

SiteIconImages::SiteIconImages(SiteIcons& icons, QObject* parent)
    : QObject(parent), m_icons(icons), m_decoded(SiteIcons::kMaxIcons)
{
    connect(&m_icons, &SiteIcons::iconArrived, this, [this](const QString& address) {
        m_decoded.remove(address);
        emit changed();
    });
}

std::optional<SiteIconImages::Icon> SiteIconImages::icon(const QString& url)
{
    const std::optional<QUrl> address = SiteIcons::iconAddress(url);
    if (!address)
        return std::nullopt;
    const QString key = address->toString();
    if (const Icon* known = m_decoded.object(key))
        return *known;
    const std::optional<QByteArray> bytes = m_icons.bytes(url);
    if (!bytes)
        return std::nullopt;
    const std::optional<QImage> image = decode(*bytes);
    if (!image) {
        m_icons.reject(key);
        return std::nullopt;
    }
    auto* decoded = new Icon{*image, isDarkGlyph(*image)};
    // The copy is taken before insert because QCache owns the entry from then on and may delete
    // it.
    const Icon out = *decoded;
    m_decoded.insert(key, decoded);
    return out;
}

std::optional<QImage> SiteIconImages::decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A small file may announce a huge picture; its size is judged before any pixel is decoded.
    reader.setAllocationLimit(16);
    const QSize announced = reader.size();
    if (announced.isValid() && (announced.width() > kMaxSide || announced.height() > kMaxSide))
        return std::nullopt;
    QImage image = reader.read();
    // The announced size can be missing or wrong, so the decoded image is checked again.
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return std::nullopt;
    return image;
}

bool SiteIconImages::isDarkGlyph(const QImage& image)
{
    if (image.isNull())
        return false;
    QImage small(16, 16, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, 16, 16), image);
    }
    // Converting away from premultiplied alpha lets the colour channels be read at full value
    // rather than scaled by alpha.
    small = small.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    double luminance = 0;
    double chroma = 0;
    for (int y = 0; y < 16; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < 16; ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) / 255.0 <= 0.5)
                continue;
            const double r = qRed(pixel) / 255.0;
            const double g = qGreen(pixel) / 255.0;
            const double b = qBlue(pixel) / 255.0;
            ++count;
            luminance += 0.2126 * r + 0.7152 * g + 0.0722 * b;
            chroma += std::max({r, g, b}) - std::min({r, g, b});
        }
    }
    // A black glyph has luminance 0 and chroma 0 and is dark; a dark red (0.4, 0, 0) has luminance
    // 0.085 but chroma 0.4, so it is not.
    return count > 0 && luminance / count < 0.25 && chroma / count < 0.15;
}
