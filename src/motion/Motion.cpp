/*
 * Supplies the shared timing curves and drives QVariantAnimation with them. Each animate() call
 * checks whether motion is reduced, using the injected desktop callback and the "animations"
 * preference in Defaults. The named curves are function-local statics, built on first use and
 * returned by reference.
 */
#include "motion/Motion.h"

#include "base/Defaults.h"

#include <QVariantAnimation>

Motion::Motion(const Defaults& defaults, DesktopSetting desktopReducesMotion)
    : m_defaults(defaults), m_desktop(std::move(desktopReducesMotion))
{}

void Motion::setDesktopSetting(DesktopSetting desktopReducesMotion)
{
    m_desktop = std::move(desktopReducesMotion);
}

const MotionCurve& Motion::quick()
{
    static const MotionCurve curve = MotionCurve::bezier(0.2, 0.8, 0.2, 1.0, 0.22);
    return curve;
}

const MotionCurve& Motion::snappy()
{
    static const MotionCurve curve = MotionCurve::spring(0.35, 0.75);
    return curve;
}

const MotionCurve& Motion::gentle()
{
    static const MotionCurve curve = MotionCurve::bezier(0.45, 0, 0.2, 1.0, 0.6);
    return curve;
}

const MotionCurve& Motion::place()
{
    static const MotionCurve curve = MotionCurve::spring(0.34, 0.72);
    return curve;
}

MotionCurve Motion::easeOut(double seconds)
{
    return MotionCurve::bezier(0, 0, 0.58, 1, seconds);
}

MotionCurve Motion::easeInOut(double seconds)
{
    return MotionCurve::bezier(0.42, 0, 0.58, 1, seconds);
}

bool Motion::reduced() const
{
    // An empty callback is skipped, so when no desktop setting is given, the desktop never reduces
    // motion.
    if (m_desktop && m_desktop())
        return true;
    const QString key = QStringLiteral("animations");
    return m_defaults.holdsBool(key) && !m_defaults.boolValue(key);
}

void Motion::animate(QVariantAnimation& animation, const QVariant& to, const MotionCurve& curve) const
{
    // Taken before the animation is stopped and given new values, so a change that interrupts
    // another continues from where it stood. An animation with no valid value yet starts at the
    // target, which makes the change a jump.
    const QVariant from = animation.currentValue().isValid() ? animation.currentValue() : to;
    animation.stop();
    if (reduced()) {
        animation.setStartValue(to);
        animation.setEndValue(to);
        animation.setDuration(0);
        animation.setCurrentTime(0);
        return;
    }
    animation.setStartValue(from);
    animation.setEndValue(to);
    animation.setEasingCurve(curve.easingCurve());
    animation.setDuration(int(curve.duration().count()));
    animation.start();
}
