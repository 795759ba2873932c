#include "design/controls/DSToggle.h"

#include "design/ControlStyles.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/KeyboardFocus.h"
#include "design/controls/RowPaint.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Hover.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr const auto& kToggle = DS::Style::toggle;

const MotionCurve& knobSpring()
{
    static const MotionCurve curve = MotionCurve::spring(0.3, 0.68);
    return curve;
}

} // namespace

QColor ToggleKnob::trackColor(bool on, const Look& look)
{
    if (!on)
        return look(DS::toggleOff);
    return look.choice() == AccentChoice::Acid ? look(DS::toggleOnAcid) : look.accentFill();
}

void ToggleKnob::paint(QPainter& painter, const QRectF& track, const Look& look, double position, double knobWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Shapes::rounded(track, track.height() / 2),
                     RowPaint::mix(trackColor(false, look), trackColor(true, look), position));
    const double travel = track.width() - 2 * kToggle.inset - knobWidth;
    const QRectF knob(track.left() + kToggle.inset + travel * position, track.top() + kToggle.inset, knobWidth,
                      kToggle.knob);
    const QPainterPath shape = Shapes::rounded(knob, kToggle.knob / 2);
    Shadow::paint(painter, shape, DS::Shadows::toggleKnob.style(look));
    painter.fillPath(shape, look(DS::toggleKnob));
    painter.restore();
}

DSToggle::DSToggle(bool on, const ControlKit& kit, QWidget* parent)
    : QAbstractButton(parent), m_kit(kit), m_position(kit.clock, on ? 1 : 0), m_knob(kit.clock, kToggle.knob),
      m_ticker(new FrameTicker(this, this, [this] { return m_position.moving() || m_knob.moving(); })),
      m_hover(new Hover(this, kit.clock, {DS::hoverWash, 0.04, DS::Radius::row})), m_focus(new KeyboardFocus(this))
{
    setCheckable(true);
    setChecked(on);
    // Reached with Tab; a click leaves the focus where it was (a field being typed in keeps it).
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::toggled, this, &DSToggle::follow);
    // A handler of the click may set the state back (a change the system refused), also with the signals
    // blocked and inside the click, where Qt tells no one: once the click is done, the knob goes where the
    // state is.
    connect(this, &QAbstractButton::clicked, this, [this] { follow(isChecked()); });
    connect(this, &QAbstractButton::pressed, this, [this] { pressChanged(true); });
    connect(this, &QAbstractButton::released, this, [this] { pressChanged(false); });
}

void DSToggle::follow(bool checked)
{
    const double target = checked ? 1 : 0;
    if (m_position.target() == target)
        return;
    if (m_kit.motion.reduced())
        m_position.set(target);
    else
        m_position.animate(target, knobSpring());
    m_ticker->kick();
}

void DSToggle::checkStateSet()
{
    // Set from outside, also with its signals blocked: the knob goes where the state is.
    QAbstractButton::checkStateSet();
    follow(isChecked());
}

void DSToggle::pressChanged(bool down)
{
    // Held down counts only while motion is allowed; reduced, the knob keeps its size.
    const double width = down && !m_kit.motion.reduced() ? kToggle.knobPressed : kToggle.knob;
    if (m_kit.motion.reduced())
        m_knob.set(width);
    else
        m_knob.animate(width, Motion::easeOut(0.16));
    m_ticker->kick();
}

QSize DSToggle::sizeHint() const
{
    return {int(kToggle.width), int(kToggle.height)};
}

bool DSToggle::hitButton(const QPoint& pos) const
{
    return Shapes::rounded(QRectF(rect()), kToggle.height / 2).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void DSToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track(rect());
    ToggleKnob::paint(painter, track, look, position(), knobWidth());
    m_hover->paint(painter, track);
    if (m_focus->shown())
        RowPaint::focusRing(painter, Shapes::rounded(track, track.height() / 2), look);
}
