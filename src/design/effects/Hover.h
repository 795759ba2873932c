#pragma once

#include "design/Metrics.h"
#include "design/Tokens.h"
#include "motion/Tween.h"

#include <QObject>

class FrameTicker;
class QPainter;
class QRectF;
class QWidget;

// A tinted wash over a widget while the pointer is on it, faded in and out with an ease-out of 0.18 s whatever
// the motion setting. The host draws it last in its paintEvent, so it lies over the content:
//
//     QPainter painter(this);
//     ... content ...
//     m_hover->paint(painter, rect());
//
// The wash takes no clicks; it only reads the host's enter and leave events.
class Hover : public QObject
{
    Q_OBJECT
public:
    struct Style
    {
        ColorPair tint = DS::hoverWash;
        double amount = 0.035; // the wash's opacity while the pointer is on the widget
        double radius = DS::Radius::control;
    };

    Hover(QWidget* host, const Clock& clock, Style style);
    Hover(QWidget* host, const Clock& clock) : Hover(host, clock, Style{}) {}

    bool on() const { return m_on; }
    // Sets the state the pointer would; for hosts whose hover area is not the widget itself.
    void setOn(bool on);
    // The wash's opacity now, between 0 and the amount.
    double opacity() const { return m_wash.value(); }
    const Style& style() const { return m_style; }

    void paint(QPainter& painter, const QRectF& bounds) const;
    // The wash as a delegate draws it: `opacity` is the wash's own, already multiplied by the amount.
    static void paint(QPainter& painter, const QRectF& bounds, const QColor& tint, double opacity, double radius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_host;
    Style m_style;
    bool m_on = false;
    Tween m_wash;
    FrameTicker* m_ticker;
};
