#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <optional>

class SiteIcons;

// Site icons decoded for drawing. Bytes that do not decode, or that would decode to an image larger than
// kMaxSide on a side, are refused (the views then draw their fallback) and the icon counts as failed. Each
// icon is decoded once, with the answer to whether it is a dark, nearly colourless glyph that a dark tile
// must show inverted. Main thread only.
class SiteIconImages : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxSide = 1024;

    struct Icon
    {
        QImage image;
        bool dark = false; // isDarkGlyph(image)
    };

    explicit SiteIconImages(SiteIcons& icons, QObject* parent = nullptr);

    // The icon of a link's address, once downloaded and decoded; nothing until then or when there is none.
    std::optional<Icon> icon(const QString& url);

    // The image in `bytes`, or nothing when they are not an image or it is too large.
    static std::optional<QImage> decode(const QByteArray& bytes);
    // Drawn into 16 × 16 pixels, the pixels more than half opaque average a luminance (Rec. 709 weights on
    // the values as read) under 0.25 and a chroma (largest minus smallest channel) under 0.15. An image with
    // no such pixel is not a dark glyph.
    static bool isDarkGlyph(const QImage& image);

signals:
    // A new icon can be drawn.
    void changed();

private:
    SiteIcons& m_icons;
    QCache<QString, Icon> m_decoded;
};
