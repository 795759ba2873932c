#pragma once

#include <QObject>
#include <QRectF>
#include <QTransform>

class Clock;
class Motion;
class ShownLoop;
class QWidget;

// Bobs a widget up and down while it is on screen: between resting turned -4 degrees and raised 6 points
// turned +4 degrees, an ease-in-out swing of 1.3 s each way. Under reduced motion nothing starts and the
// widget rests, not raised, turned -4 degrees. The host applies transform() before it draws:
//
//     painter.setTransform(m_bob->transform(rect()), true);
class Bob : public QObject
{
    Q_OBJECT
public:
    static constexpr double kSwingSeconds = 1.3;

    Bob(QWidget* host, const Motion& motion, const Clock& clock);

    bool running() const;
    // How far up the widget is now: 0 at rest, 1 at the top of the swing.
    double up() const;
    QTransform transform(const QRectF& bounds) const { return transform(bounds, up()); }
    // Raised by 6 × `up` points, then turned about the centre of `bounds` by -4 + 8 × `up` degrees.
    static QTransform transform(const QRectF& bounds, double up);
    // How far up a bob is `seconds` after it started.
    static double upAt(double seconds);

private:
    ShownLoop* m_loop;
};
