/*
 * A button that clears the stored "sidebarCollapsed" setting when clicked and otherwise only draws
 * itself. Its look hangs on one tween, m_appear, whose target (1 or 0) says whether it is shown
 * and whose value fades and scales the sidebar glyph. A FrameTicker gets a check of whether that
 * tween is still moving, and Hover and Dip add their own painting and transform. setShown starts
 * or settles the tween, hitButton turns clicks away while it leaves, and paintEvent hides the
 * widget once the way out has ended.
 */
#include "app/librarywindow/SidebarExpandButton.h"

#include "app/librarywindow/LibraryWindow.h"
#include "base/Defaults.h"
#include "base/KeyGlyphs.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Dip.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Hover.h"
#include "motion/Motion.h"

#include <QPainter>

SidebarExpandButton::SidebarExpandButton(Defaults& defaults, const Motion& motion, const Clock& clock, QWidget* parent)
    : QAbstractButton(parent), m_defaults(defaults), m_motion(motion), m_appear(clock, 1),
      m_ticker(new FrameTicker(this, this, [this] { return m_appear.moving(); })),
      m_hover(new Hover(this, clock, {.tint = DS::hoverWash, .amount = 0.035, .radius = DS::Radius::chip})),
      m_dip(new Dip(this, motion, clock))
{
    setFixedSize(kSize);
    // Tab can reach it, but a mouse click does not take the focus from the control that has it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setToolTip(KeyGlyphs::shownText(QStringLiteral("Show sidebar (⌃⌘S)")));
    setAccessibleName(QStringLiteral("Show sidebar"));
    // This handler only changes the stored setting; nothing in it hides the button.
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_defaults.setValue(QLatin1String(LibraryWindow::kCollapsedKey), false); });
}

void SidebarExpandButton::setShown(bool shown, bool animated)
{
    // This path runs whatever the current target is, so it also settles a button caught halfway
    // through a tween.
    if (!animated || m_motion.reduced()) {
        m_appear.set(shown ? 1 : 0);
        setVisible(shown);
        return;
    }
    // An animated call for the target already set returns here, so a running tween is not started
    // over.
    if (shown == this->shown())
        return;
    // It is made visible before growing so the first frames can paint; hiding on the way out is
    // left to paintEvent.
    if (shown)
        setVisible(true);
    m_appear.animate(shown ? 1 : 0, Motion::place());
    m_ticker->kick();
}

bool SidebarExpandButton::hitButton(const QPoint& pos) const
{
    // While leaving, the target is already 0, so a click on the still-visible, fading button does
    // nothing.
    return shown() && QAbstractButton::hitButton(pos);
}

void SidebarExpandButton::paintEvent(QPaintEvent*)
{
    // Clamped so the opacity and scale below stay within 0..1 whatever value the tween reports.
    const double appearance = qBound(0.0, m_appear.value(), 1.0);
    if (!shown() && !m_appear.moving()) {
        // The way back has ended; hiding from inside a paint would disturb it, so it waits a turn.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again when the queued call runs, because a setShown(true) in between
                // must not see its button hidden.
                if (!shown() && !m_appear.moving())
                    hide();
            },
            Qt::QueuedConnection);
        return;
    }
    const Look look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(appearance);
    painter.save();
    const QPointF centre = QRectF(rect()).center();
    // Scaled about the centre: an appearance of 0 gives 0.8, 0.5 gives 0.9 and 1 gives full size.
    const double scale = 0.8 + 0.2 * appearance;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    // The Dip transform is combined with the scale rather than replacing it.
    painter.setTransform(m_dip->transform(rect()), true);
    // The sidebar glyph at the size of 14-point text: a window outline with its left column ruled off.
    const QRectF glyph(QPointF(0, 0), QSizeF(16, 13));
    // The glyph box is centred on the button and inset by half the 1.5 pen, so the stroke stays
    // inside 16 × 13 and the frame is 14.5 × 11.5.
    const QRectF frame = glyph.translated(QRectF(rect()).center() - glyph.center()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPen pen(look(DS::text), 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, DS::Radius::paper, DS::Radius::paper);
    // The ruled-off column takes 36% of the frame, about 5.2 points from its left edge.
    const qreal rule = frame.left() + frame.width() * 0.36;
    painter.drawLine(QPointF(rule, frame.top()), QPointF(rule, frame.bottom()));
    // Restoring drops the scale and Dip transform before the hover wash, but the opacity set
    // before save() still applies to it.
    painter.restore();
    m_hover->paint(painter, rect());
}
