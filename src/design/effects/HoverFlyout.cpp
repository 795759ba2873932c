#include "design/effects/HoverFlyout.h"

#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Shapes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>

namespace {

constexpr int kArrowDepth = HoverFlyout::kArrowDepth;
constexpr int kArrowWidth = 18;
constexpr int kFlyoutGap = DS::Space::hairline;
constexpr double kCorner = DS::Radius::flyout;

// The popover's window: the panel inside a rounded frame with an arrow on the side facing the anchor. A
// window of its own, without a parent, so that it draws in the application's appearance even when its
// anchor sits in a part drawn in another (the dark sidebar). It takes no focus and never activates.
class Popover : public QWidget
{
public:
    Popover(QWidget* panel, bool arrowOnLeft)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_arrowOnLeft(arrowOnLeft)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(arrowOnLeft ? kArrowDepth + 1 : 1, 1, arrowOnLeft ? 1 : kArrowDepth + 1, 1);
        layout->addWidget(panel);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        HoverFlyout::paintFrame(painter, rect(), m_arrowOnLeft, Look(this));
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Without a compositor a translucent window shows black around the frame; the mask cuts it away.
        setMask(QRegion(HoverFlyout::framePath(rect(), m_arrowOnLeft).toFillPolygon().toPolygon()));
    }

private:
    bool m_arrowOnLeft;
};

} // namespace

QPainterPath HoverFlyout::framePath(const QRectF& bounds, bool arrowOnLeft)
{
    const QRectF body = bounds.adjusted(arrowOnLeft ? kArrowDepth : 0, 0, arrowOnLeft ? 0 : -kArrowDepth, 0)
                            .adjusted(0.5, 0.5, -0.5, -0.5);
    const double mid = bounds.center().y();
    // The arrow's base sits a point inside the body, so that the two join without a seam.
    const double base = arrowOnLeft ? body.left() + 1 : body.right() - 1;
    const double tip = arrowOnLeft ? bounds.left() + 0.5 : bounds.right() - 0.5;
    QPainterPath arrow;
    arrow.moveTo(base, mid - kArrowWidth / 2.0);
    arrow.lineTo(tip, mid);
    arrow.lineTo(base, mid + kArrowWidth / 2.0);
    arrow.closeSubpath();
    return Shapes::rounded(body, kCorner).united(arrow);
}

void HoverFlyout::paintFrame(QPainter& painter, const QRectF& bounds, bool arrowOnLeft, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look(DS::border), 1));
    painter.setBrush(look(DS::floating));
    painter.drawPath(framePath(bounds, arrowOnLeft));
    painter.restore();
}

HoverFlyout::HoverFlyout(QWidget* anchor, Scheduler& scheduler, Panel panel)
    : QObject(anchor), m_anchor(anchor), m_scheduler(scheduler), m_panel(std::move(panel))
{
    anchor->installEventFilter(this);
}

HoverFlyout::~HoverFlyout()
{
    delete m_popover;
}

void HoverFlyout::setOverAnchor(bool over)
{
    m_overAnchor = over;
    settle();
}

void HoverFlyout::setOverPanel(bool over)
{
    m_overPanel = over;
    settle();
}

void HoverFlyout::settle()
{
    const bool want = m_overAnchor || m_overPanel;
    const std::chrono::milliseconds wait(want ? kOpenAfterMs : kCloseAfterMs);
    m_scheduler.after(wait, [self = QPointer<HoverFlyout>(this), want] {
        if (self && (self->m_overAnchor || self->m_overPanel) == want)
            self->setShown(want);
    });
}

void HoverFlyout::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        open();
    else
        close();
    emit shownChanged(shown);
}

void HoverFlyout::open()
{
    if (!m_anchor)
        return;
    const bool rightToLeft = m_anchor->isRightToLeft();
    auto* popover = new Popover(m_panel ? m_panel() : new QWidget, !rightToLeft);
    popover->installEventFilter(this);
    popover->adjustSize();
    // Beside the anchor on its trailing side, centred on it, kept on the anchor's screen.
    const QPoint edge = m_anchor->mapToGlobal(QPoint(rightToLeft ? 0 : m_anchor->width(), m_anchor->height() / 2));
    QPoint at(rightToLeft ? edge.x() - kFlyoutGap - popover->width() : edge.x() + kFlyoutGap,
              edge.y() - popover->height() / 2);
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect area = screen->availableGeometry();
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popover->height())));
    }
    popover->move(at);
    popover->show();
    m_popover = popover;
}

void HoverFlyout::close()
{
    m_overPanel = false;
    // The window deletes itself once closed; it stops being the popover at once.
    if (QWidget* popover = m_popover.data()) {
        m_popover = nullptr;
        popover->close();
    }
}

bool HoverFlyout::eventFilter(QObject* watched, QEvent* event)
{
    const bool enter = event->type() == QEvent::Enter;
    if (enter || event->type() == QEvent::Leave) {
        if (watched == m_anchor)
            setOverAnchor(enter);
        else if (watched == m_popover)
            setOverPanel(enter);
    }
    return QObject::eventFilter(watched, event);
}
