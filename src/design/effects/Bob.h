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
// widget rests, not raised, turned -4 degrees. The swing is slow, so the host is repainted only once the
// drawing has moved by a device pixel, and only where it moves. The host gives the place of what bobs and
// applies transform() before it draws:
//
//     m_bob->setArea(icon);
//     painter.setTransform(m_bob->transform(icon), true);
class Bob : public QObject
{
    Q_OBJECT
public:
    static constexpr double kSwingSeconds = 1.3;

    Bob(QWidget* host, const Motion& motion, const Clock& clock);

    bool running() const;
    // Where the bobbing drawing rests in the host, unmoved; the whole host until it is given.
    void setArea(const QRectF& area) { m_area = area; }
    // The part of the host the drawing can reach in its swing.
    QRect reach() const;
    // Milliseconds until the drawing has moved by about one device pixel from where it is now.
    int nextRepaintMs() const;
    // How far up the widget is now: 0 at rest, 1 at the top of the swing.
    double up() const;
    QTransform transform(const QRectF& bounds) const { return transform(bounds, up()); }
    // Raised by 6 × `up` points, then turned about the centre of `bounds` by -4 + 8 × `up` degrees.
    static QTransform transform(const QRectF& bounds, double up);
    // How far up a bob is `seconds` after it started.
    static double upAt(double seconds);

private:
    QWidget* m_host;
    ShownLoop* m_loop;
    QRectF m_area;
};
