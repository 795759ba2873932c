/*
 * Draws and animates a three-state tick box and presents it to assistive tools as a checkbox.
 * setState stores the state, raises an accessibility event, and starts three tweens (fill, check,
 * bar) toward Marks::of(state). The FrameTicker repaints while any of them moves. paintEvent reads
 * their current values through marks() and hands them to the static paint, which delegates also
 * call with their own marks. The widget's own drawing adds the Dip's press scale and the focus
 * ring.
 */
#include "design/controls/TickBox.h"

#include "design/AccessibleFactory.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/KeyboardFocus.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Dip.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr const auto& kTickBox = DS::Style::tickBox;

// Read as a tick box: checked, unchecked or mixed, named by its own name or else by its help ("Select all 12");
// pressing or toggling it clicks it, as Space does.
class TickBoxAccessible final : public QAccessibleWidget
{
public:
    explicit TickBoxAccessible(TickBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    TickBox* box() const { return static_cast<TickBox*>(widget()); }

    // With no accessible name set, the tooltip becomes the name, and a description equal to that
    // tooltip is dropped.
    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = box()->toolTip();
        if (t == QAccessible::Description && text == box()->toolTip() && box()->accessibleName().isEmpty())
            text.clear(); // already said as the name
        return text;
    }
    // Mixed is reported through checkStateMixed with checked false; only On sets checked.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = box()->state() == TickBox::State::On;
        state.checkStateMixed = box()->state() == TickBox::State::Mixed;
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }
    // Press and toggle both go through click(), so the caller's clicked() handler picks the new
    // state, just as for a mouse click.
    void doAction(const QString& action) override
    {
        if (action == pressAction() || action == toggleAction())
            box()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

} // namespace

TickBox::Marks TickBox::Marks::of(State state)
{
    // Off gives {0,0,0}, On {1,1,0}, Mixed {1,0,1}: the accent fill shows for On and Mixed, and at
    // most one mark is ever at 1.
    return {state == State::Off ? 0.0 : 1.0, state == State::On ? 1.0 : 0.0, state == State::Mixed ? 1.0 : 0.0};
}

TickBox::TickBox(State state, const ControlKit& kit, QWidget* parent)
    : QAbstractButton(parent), m_state(state), m_kit(kit), m_fill(kit.clock, Marks::of(state).fill),
      m_check(kit.clock, Marks::of(state).check), m_bar(kit.clock, Marks::of(state).bar),
      m_ticker(new FrameTicker(this, this, [this] { return m_fill.moving() || m_check.moving() || m_bar.moving(); })),
      m_dip(new Dip(this, kit.motion, kit.clock)), m_focus(new KeyboardFocus(this))
{
    // Reached with Tab; a click leaves the focus where it was (a field being typed in keeps it).
    setFocusPolicy(Qt::TabFocus);
    // The side is the box plus its reach on both sides; a box of 18 with a reach of 6 gives 30 ×
    // 30.
    setFixedSize(sizeHint());
    installAccessibleFactory<TickBox, TickBoxAccessible>();
}

void TickBox::setState(State state)
{
    // An unchanged state sends no accessibility event and restarts no animation.
    if (state == m_state)
        return;
    m_state = state;
    if (QAccessible::isActive()) {
        // Only the checked flag is marked as changed, also when the box goes to or from Mixed.
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // Reduced motion still eases, only shorter and without the spring.
    const MotionCurve curve = m_kit.motion.reduced() ? Motion::easeOut(0.15) : Motion::place();
    const Marks to = Marks::of(state);
    m_fill.animate(to.fill, curve);
    m_check.animate(to.check, curve);
    m_bar.animate(to.bar, curve);
    // Waking the ticker keeps repaints coming until all three tweens settle.
    m_ticker->kick();
}

QSize TickBox::sizeHint() const
{
    const int side = int(kTickBox.box + 2 * kTickBox.reach);
    return {side, side};
}

QRectF TickBox::boxRect() const
{
    // Offset by the reach on both axes, so the box sits centred in the widget.
    return {kTickBox.reach, kTickBox.reach, kTickBox.box, kTickBox.box};
}

void TickBox::paint(QPainter& painter, const QRectF& box, const Look& look, const Marks& marks)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shapes::rounded(box, kTickBox.radius);
    const QColor accent = look.accentFill();
    // The face blends from the card colour to the accent as the fill runs from 0 to 1.
    painter.fillPath(shape, RowPaint::mix(look(DS::card), accent, marks.fill));
    const QRectF inner = box.adjusted(kTickBox.border, kTickBox.border, -kTickBox.border, -kTickBox.border);
    // The border is the outer shape minus an inner one whose radius shrinks by the border width,
    // keeping the ring evenly thick at the corners.
    painter.fillPath(shape - Shapes::rounded(inner, kTickBox.radius - kTickBox.border),
                     RowPaint::mix(look(DS::border), accent, marks.fill));

    const QColor ink = look.onAccent();
    const QPointF c = box.center();
    const auto scaled = [&](double scale) {
        painter.translate(c);
        painter.scale(scale, scale);
        painter.translate(-c);
    };
    // The checkmark fades in while it grows from 0.4 of its size.
    if (marks.check > 0.001) {
        painter.save();
        painter.setOpacity(painter.opacity() * std::clamp(marks.check, 0.0, 1.0));
        scaled(0.4 + 0.6 * marks.check);
        QPainterPath tick;
        // The tick's points are laid out on an 18-unit grid, so the mark scales with the box it is
        // drawn in.
        const double u = box.width() / 18;
        tick.moveTo(c + QPointF(-4.2 * u, 0.2 * u));
        tick.lineTo(c + QPointF(-1.4 * u, 3.0 * u));
        tick.lineTo(c + QPointF(4.2 * u, -3.2 * u));
        painter.setPen(QPen(ink, 2.2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        painter.restore();
    }
    // The mixed bar grows from nothing while it fades in.
    if (marks.bar > 0.001) {
        painter.save();
        painter.setOpacity(painter.opacity() * std::clamp(marks.bar, 0.0, 1.0));
        // A tiny floor keeps the scale from reaching zero, which would give a degenerate
        // transform.
        scaled(std::max(marks.bar, 0.00001));
        // A fixed 9 × 2 point bar centred on the box, not scaled with its width.
        const QRectF bar(c.x() - 4.5, c.y() - 1, 9, 2);
        painter.fillPath(Shapes::rounded(bar, 1), ink);
        painter.restore();
    }
    painter.restore();
}

void TickBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    const QRectF box = boxRect();
    // The press scale is combined with the painter's transform, about the box's centre, before
    // anything is drawn.
    painter.setTransform(m_dip->transform(box), true);
    paint(painter, box, look, marks());
    if (m_focus->shown())
        RowPaint::focusRing(painter, Shapes::rounded(box, kTickBox.radius), look);
}
