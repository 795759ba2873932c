#pragma once

#include "base/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>

class Look;
class QPainter;
class QPainterPath;
class QRectF;
class QWidget;

// Opens a panel in a popover beside a widget once the pointer has rested on the widget for 0.25 s, keeps it
// open while the pointer moves from the widget into the popover, and closes it 0.3 s after the pointer has
// left both. Whatever the motion setting.
//
// Every enter or leave, of the widget or of the popover, starts a wait on the scheduler; when a wait ends,
// the popover opens or closes only if the pointer is still where it was when that wait began. Waits are
// never cancelled: each one decides for itself when it ends.
//
// The popover opens on the widget's trailing side with its arrow pointing back at it. The panel is made
// afresh each time the popover opens and dropped when it closes; it draws in the application's appearance.
class HoverFlyout : public QObject
{
    Q_OBJECT
public:
    static constexpr int kOpenAfterMs = 250;
    static constexpr int kCloseAfterMs = 300;

    using Panel = std::function<QWidget*()>;

    HoverFlyout(QWidget* anchor, Scheduler& scheduler, Panel panel);
    ~HoverFlyout() override;

    bool shown() const { return m_shown; }
    // The popover's window while it is open.
    QWidget* popover() const { return m_popover; }

    // What the pointer does; the widget's and the popover's enter and leave events call these.
    void setOverAnchor(bool over);
    void setOverPanel(bool over);

    // The popover's frame: a rounded body with the arrow on the side facing the anchor, as its window draws
    // it; the panel sits inside `kArrowDepth` away from the arrow's side.
    static constexpr int kArrowDepth = 8;
    static QPainterPath framePath(const QRectF& bounds, bool arrowOnLeft);
    static void paintFrame(QPainter& painter, const QRectF& bounds, bool arrowOnLeft, const Look& look);

signals:
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settle();
    void setShown(bool shown);
    void open();
    void close();

    QPointer<QWidget> m_anchor;
    Scheduler& m_scheduler;
    Panel m_panel;
    bool m_overAnchor = false;
    bool m_overPanel = false;
    bool m_shown = false;
    QPointer<QWidget> m_popover;
};
