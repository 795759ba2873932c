#pragma once

#include "previews/Thumbnailer.h"

// Thumbnails with Qt's image readers (JPEG, PNG, GIF, WebP and the other installed formats): decoded from the
// full image (never a preview embedded in the file), scaled down to at most 800 pixels on the longer side,
// turned by the image's orientation tag, and encoded as JPEG at quality 82 of 100. An image that claims more
// than 100 megapixels (far beyond any camera photo) is refused before decoding; the readers' allocation limit
// guards the rest.
class JpegThumbnailer final : public Thumbnailer
{
public:
    static constexpr int kMaxSide = 800;
    static constexpr int kQuality = 82;
    static constexpr qint64 kMaxPixels = 100'000'000;

    std::optional<QByteArray> thumbnail(const QByteArray& image) const override;
};
