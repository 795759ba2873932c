#include "design/effects/NewFlash.h"

#include "base/Clock.h"
#include "design/Look.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {

const MotionCurve& fade()
{
    static const MotionCurve curve = Motion::easeOut(NewFlash::kFadeSeconds);
    return curve;
}

bool fresh(const QDateTime& date, const QDateTime& shownAt)
{
    return date.isValid() && date.msecsTo(shownAt) < qint64(NewFlash::kFreshSeconds * 1000);
}

// The light at full strength, drawn once into an image at the device's density and copied at whole device
// pixels with the light's opacity: a burst of saves lights many rows of one size each frame, and filling the
// antialiased shape afresh for each is what a frame spent most on. An image keeps where the shape starts within
// its first device pixel, so it lands exactly where the shape would have been filled.
struct Wash
{
    QSizeF size;
    QPointF fraction;
    qreal ratio = 1;
    double radius = 0;
    QRgb colour = 0;
    QImage image;

    bool fits(const QSizeF& s, const QPointF& f, qreal r, double rad, QRgb c) const
    {
        return size == s && fraction == f && ratio == r && radius == rad && colour == c;
    }
};

const QImage& wash(const QSizeF& size, const QPointF& fraction, qreal ratio, double radius, const QColor& color)
{
    // A few sizes live at once (rows and cards, both appearances); the one used longest ago goes first.
    constexpr qsizetype kKept = 6;
    static QList<Wash> washes;
    const QRgb colour = color.rgba();
    for (qsizetype i = 0; i < washes.size(); ++i) {
        if (washes.at(i).fits(size, fraction, ratio, radius, colour)) {
            if (i > 0)
                washes.move(i, 0);
            return washes.constFirst().image;
        }
    }
    Wash made{size, fraction, ratio, radius, colour, {}};
    made.image = QImage((size * ratio + QSizeF(1, 1)).toSize(), QImage::Format_ARGB32_Premultiplied);
    made.image.setDevicePixelRatio(ratio);
    made.image.fill(Qt::transparent);
    {
        QPainter into(&made.image);
        Shapes::fillRounded(into, QRectF(fraction / ratio, size), radius, color, 1);
    }
    if (washes.size() >= kKept)
        washes.removeLast();
    washes.prepend(std::move(made));
    return washes.constFirst().image;
}

} // namespace

NewFlash::NewFlash(QWidget* host, const Clock& clock, QDateTime date, double radius)
    : QObject(host), m_host(host), m_clock(clock), m_date(std::move(date)), m_radius(radius), m_lit(clock),
      m_ticker(new FrameTicker(this, host, [this] { return m_lit.moving(); }))
{
    host->installEventFilter(this);
    if (host->isVisible())
        shown();
}

void NewFlash::shown()
{
    if (!fresh(m_date, m_clock.now()))
        return;
    m_lit.set(1);
    m_lit.animate(0, fade(), kHoldSeconds);
    m_ticker->kick();
}

void NewFlash::paint(QPainter& painter, const QRectF& bounds) const
{
    paint(painter, bounds, Look(m_host)(DS::newFlash), lit(), m_radius);
}

void NewFlash::paint(QPainter& painter, const QRectF& bounds, const QColor& color, double lit, double radius)
{
    if (lit <= 0 || bounds.isEmpty())
        return;
    const QTransform& transform = painter.worldTransform();
    const QTransform device = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || device.type() > QTransform::TxScale ||
        device.m11() != device.m22() || device.m11() <= 0) {
        Shapes::fillRounded(painter, bounds, radius, color, lit);
        return;
    }
    const qreal ratio = device.m11();
    const QPointF corner = (transform * device).map(bounds.topLeft());
    const QPoint whole(int(std::floor(corner.x())), int(std::floor(corner.y())));
    const QImage& image = wash(bounds.size(), corner - QPointF(whole), ratio, radius, color);
    painter.save();
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * std::min(lit, 1.0));
    painter.drawImage(device.inverted().map(QPointF(whole)), image);
    painter.restore();
}

double NewFlash::litAt(const QDateTime& date, const QDateTime& shownAt, const QDateTime& now)
{
    if (!fresh(date, shownAt))
        return 0;
    const double t = shownAt.msecsTo(now) / 1000.0 - kHoldSeconds;
    return t <= 0 ? 1 : 1 - fade().valueAt(t);
}

bool NewFlash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        shown();
    return QObject::eventFilter(watched, event);
}
