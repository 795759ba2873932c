/*
 * Fades and slides a set of widgets in and out with one Tween: the constructor gives each an
 * opacity effect, switched off, and hides it. setPresent sets or animates the tween toward 1 or 0,
 * shows the widgets when coming and kicks the ticker. The ticker's frames call step(), which
 * applies the opacity and hides the widgets once going has settled.
 */
#include "design/effects/SlideFade.h"

#include "design/effects/FrameTicker.h"
#include "motion/Motion.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

SlideFade::SlideFade(QList<QWidget*> widgets, const ControlKit& kit, MotionCurve curve, QObject* parent)
    : QObject(parent), m_motion(kit.motion), m_curve(std::move(curve)), m_shown(kit.clock),
      m_ticker(new FrameTicker(this, nullptr, [this] { return m_shown.moving(); }))
{
    for (QWidget* widget : widgets) {
        m_widgets << widget;
        auto* effect = new QGraphicsOpacityEffect(widget);
        effect->setEnabled(false);
        widget->setGraphicsEffect(effect);
        widget->hide();
    }
    connect(m_ticker, &FrameTicker::framed, this, &SlideFade::step);
}

double SlideFade::offset() const
{
    // At shown 0 this is the full travel, at 1 it is 0: a travel of 12 at shown 0.25 gives 9; a
    // spring past 1 gives a slightly negative offset.
    return (1 - m_shown.value()) * m_travel;
}

void SlideFade::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    if (m_motion.reduced())
        m_shown.set(present ? 1 : 0);
    else
        m_shown.animate(present ? 1 : 0, m_curve);
    // Widgets are shown as soon as coming starts, but hidden only in step() once the tween stops,
    // so they stay visible while going.
    for (const QPointer<QWidget>& widget : std::as_const(m_widgets)) {
        if (widget && present)
            widget->show();
    }
    m_ticker->kick();
}

void SlideFade::step()
{
    // Clamped because a spring can pass 1.
    const double opacity = std::clamp(m_shown.value(), 0.0, 1.0);
    // Hiding waits until the tween has stopped and the widgets are not present.
    const bool away = !m_present && !m_shown.moving();
    bool hid = false;
    for (const QPointer<QWidget>& widget : std::as_const(m_widgets)) {
        if (!widget)
            continue;
        // The effect draws through an offscreen picture, so it is on only while the widget is see-through.
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect())) {
            effect->setOpacity(opacity);
            effect->setEnabled(opacity < 1);
        }
        if (away && !widget->isHidden()) {
            widget->hide();
            hid = true;
        }
    }
    emit moved();
    // Emitted only when a widget was actually hidden in this step, so later steps at rest do not
    // emit it again.
    if (hid)
        emit gone();
}
