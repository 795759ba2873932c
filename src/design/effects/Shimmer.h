#pragma once

#include <QObject>
#include <QRectF>
#include <functional>

class Clock;
class Motion;
class ShownLoop;
class QPainter;
class QPainterPath;
class QWidget;

// A light band that sweeps across a widget from off its leading side to off its trailing side every 1.1 s
// while it is on screen, for placeholders while something loads. The band shows only where the content is
// opaque. Under reduced motion it never starts and stays out of sight. The host hands its drawing over:
//
//     m_shimmer->paint(painter, rect(), [&](QPainter& p) { ... content ... });
class Shimmer : public QObject
{
    Q_OBJECT
public:
    static constexpr double kSweepSeconds = 1.1;

    Shimmer(QWidget* host, const Motion& motion, const Clock& clock);

    bool running() const;
    // Where the band is: -1 off the leading side (at rest), 1 off the trailing side.
    double phase() const;
    static double phaseAt(double seconds);

    // Draws `content` and lays the band over its opaque pixels.
    void paint(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& content) const;
    static void paint(QPainter& painter, const QRectF& bounds, double phase,
                      const std::function<void(QPainter&)>& content);
    // Only the band, clipped to `shape`: for content that is one filled shape, drawn already.
    static void paintBand(QPainter& painter, const QPainterPath& shape, const QRectF& bounds, double phase);

private:
    QWidget* m_host;
    ShownLoop* m_loop;
};
