#pragma once

#include "design/Metrics.h"
#include "motion/Tween.h"

#include <QDateTime>
#include <QObject>
#include <QRectF>

class FrameTicker;
class QPainter;
class QWidget;

// Lights up a new item's row when it comes on screen less than 3 s after the item's date, then fades the light
// out: an ease-out of 1.0 s after 0.4 s. Whatever the motion setting. The host draws it first, behind its
// content:
//
//     m_flash->paint(painter, rect());
class NewFlash : public QObject
{
    Q_OBJECT
public:
    static constexpr double kFreshSeconds = 3;
    static constexpr double kHoldSeconds = 0.4;
    static constexpr double kFadeSeconds = 1.0;

    NewFlash(QWidget* host, const Clock& clock, QDateTime date, double radius = DS::Radius::menu);

    // The light's opacity now, 0 to 1.
    double lit() const { return m_lit.value(); }

    void paint(QPainter& painter, const QRectF& bounds) const;
    static void paint(QPainter& painter, const QRectF& bounds, const QColor& color, double lit, double radius);
    // The light of an item dated `date` whose row came on screen at `shownAt`, at `now`: for delegates, which
    // keep when each row came on screen.
    static double litAt(const QDateTime& date, const QDateTime& shownAt, const QDateTime& now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shown();

    QWidget* m_host;
    const Clock& m_clock;
    QDateTime m_date;
    double m_radius;
    Tween m_lit;
    FrameTicker* m_ticker;
};
