#pragma once

#include "design/Tokens.h"
#include "media/SiteIconImages.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class Look;
class QPainter;

// A web site's icon on a rounded tile: the icon drawn in an `icon`-sized square centred in a `box`-sized tile
// of corner radius 0.28 × box, filled with `fill`. Until the icon has come, and when there is none or it is
// unusable, a globe in the muted colour stands in. On a dark tile (the dark appearance, or `invertDark` for a
// tile dark in both) a dark glyph icon is drawn inverted so it reads as light.
class Favicon : public QWidget
{
    Q_OBJECT
public:
    struct Style
    {
        qreal box = 28;
        qreal icon = 16;
        ColorPair fill = DS::field;
        bool invertDark = false;
    };

    // `images` may be missing: the globe then always shows.
    Favicon(SiteIconImages* images, const QString& url, Style style, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Shows another address's icon.
    void setUrl(const QString& url);

    // Draws the tile in `box` (its side is the tile's); `icon` is what the images hold for the address.
    static void paint(QPainter& painter, const QRectF& box, qreal iconSide, const QColor& fill,
                      const std::optional<SiteIconImages::Icon>& icon, bool invertDark, const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<SiteIconImages> m_images;
    QString m_url;
    Style m_style;
};
