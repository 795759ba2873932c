#pragma once

#include "design/Tokens.h"

#include <QWidget>

class Look;
class QPainter;
class QPainterPath;

// The frosted surface. Qt cannot blur what lies behind a window, so the material is the surface's tint laid
// over an opaque fill of the `panel` token: the same colours a blur over a plain background gives, without
// the show-through. It stays the same when its window loses focus.
class Frosted : public QWidget
{
    Q_OBJECT
public:
    // A tint of nothing leaves the plain panel fill.
    explicit Frosted(ColorPair tint = ColorPair::fixed(0, 0), QWidget* parent = nullptr);

    ColorPair tint() const { return m_tint; }

    // Fills a shape with the frosted surface, for widgets that draw their own outline (the classic toast
    // card, the notice capsule).
    static void paint(QPainter& painter, const QPainterPath& shape, const Look& look, ColorPair tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorPair m_tint;
};
