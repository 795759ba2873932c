#pragma once

#include <QByteArray>
#include <optional>

// Makes preview thumbnails from downloaded image bytes. The image work needs QtGui, so it lives in the media
// library and core code reaches it through this interface. Called on worker threads: an implementation must
// be safe to call from several threads at once.
class Thumbnailer
{
public:
    virtual ~Thumbnailer() = default;
    // JPEG bytes of the image scaled down to at most 800 pixels on its longer side, with its orientation
    // applied; nothing when the bytes are no image that can be decoded.
    virtual std::optional<QByteArray> thumbnail(const QByteArray& image) const = 0;
};
