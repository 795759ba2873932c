#pragma once

#include "motion/Tween.h"

#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QTransform>

class FrameTicker;
class Motion;
class QPainter;
class QWidget;

// Raises a widget 2 points while the pointer is on it and casts a soft shadow below it, animated with the
// place spring. Under reduced motion it does not rise, but the shadow still comes and goes, with an ease-out
// of 0.18 s. The host draws the shadow first, then its content moved by transform():
//
//     m_lift->paintShadow(painter, shape);
//     painter.setTransform(m_lift->transform(), true);
//     ... content ...
//
// The shadow falls 4 points down with a blur radius of 7 and reaches past the shape, so the host leaves room
// for it below and around.
class Lift : public QObject
{
    Q_OBJECT
public:
    static constexpr double kRise = 2;
    static constexpr double kShadowBlur = 7;
    static constexpr double kShadowDrop = 4;

    Lift(QWidget* host, const Motion& motion, const Clock& clock);

    bool on() const { return m_on; }
    // Sets the state the pointer would; for hosts whose hover area is not the widget itself.
    void setOn(bool on);

    // The content's offset now, in points: 0 at rest, -2 when raised.
    double offset() const { return -kRise * m_rise.value(); }
    QTransform transform() const { return QTransform::fromTranslate(0, offset()); }
    // The shadow's strength now, 0 to 1 (1 draws it at its full 18%).
    double shadow() const { return m_shadow.value(); }

    // Draws the shadow of `shape` (in the host's coordinates, unraised) at its strength now.
    void paintShadow(QPainter& painter, const QPainterPath& shape) const;
    // The shadow as a delegate draws it, at `strength` 0 to 1.
    static void paintShadow(QPainter& painter, const QPainterPath& shape, double strength);
    // The blurred shape in the shadow's colour at full alpha, with the blur's margin around the shape's bounds; drawn
    // at shape.boundingRect().topLeft() - (margin, margin) + the drop.
    static QImage shadowImage(const QPainterPath& shape, qreal devicePixelRatio);
    static int shadowMargin();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void drawShadow(QPainter& painter, const QPainterPath& shape, const QImage& image, double strength);

    QWidget* m_host;
    const Motion& m_motion;
    bool m_on = false;
    Tween m_rise;   // 0 at rest, 1 raised
    Tween m_shadow; // 0 none, 1 full
    FrameTicker* m_ticker;
    // The last shadow drawn, kept while the shape and density stay the same.
    mutable QImage m_image;
    mutable QPainterPath m_imageShape;
};
