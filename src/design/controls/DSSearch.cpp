/*
 * Builds the search field from a frameless line edit laid over a painted box, with a magnifier at
 * the left and either a clear button or the F key hint at the right. Each change of text or focus
 * goes through stateChanged, which animates the width limit and the focus level, fades the
 * accessories and places the edit again. While shown, the field filters the whole application's
 * key presses so a plain F can pull the focus into it; it stops listening when hidden or
 * destroyed. Two tweens run the fades, and a frame ticker repaints the clear button while they
 * move.
 */
#include "design/controls/DSSearch.h"

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/controls/Halo.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Dip.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {

constexpr const auto& kSearchField = DS::Style::searchField;

QFont hintFont()
{
    return kSearchField.hint.font();
}

// The key hint's box: the letter's advance in the hint font with the hint padding on both sides.
double hintWidth()
{
    return kSearchField.hintPadding + QFontMetricsF(hintFont()).horizontalAdvance(QStringLiteral("F")) +
           kSearchField.hintPadding;
}

// The filled circle with a cross cut out of it that clears the field; it never takes the focus, so the caret
// stays where it was.
class ClearButton : public QAbstractButton
{
public:
    // `shown` runs 0 to 1 as the button comes: it fades in while it grows from 0.6 of its size.
    ClearButton(const Tween& shown, QWidget* parent) : QAbstractButton(parent), m_shown(shown)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAccessibleName(QStringLiteral("Clear"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        // The tween may overshoot its range, so it is clamped before it sets the opacity and
        // scale.
        const double shown = std::clamp(m_shown.value(), 0.0, 1.0);
        painter.setOpacity(shown);
        // The scale runs from clearStartScale at shown 0 up to clearStartScale plus clearScaleGain
        // at shown 1.
        painter.setTransform(
            Dip::transform(QRectF(rect()), kSearchField.clearStartScale + kSearchField.clearScaleGain * shown));
        const QRectF circle(QRectF(rect()).center() - QPointF(kSearchField.clear / 2, kSearchField.clear / 2),
                            QSizeF(kSearchField.clear, kSearchField.clear));
        QPainterPath disc;
        disc.addEllipse(circle);
        QPainterPathStroker stroker;
        stroker.setWidth(kSearchField.clearStroke);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath cross;
        const QPointF c = circle.center();
        const double arm = kSearchField.clear * kSearchField.clearArm;
        cross.moveTo(c + QPointF(-arm, -arm));
        cross.lineTo(c + QPointF(arm, arm));
        cross.moveTo(c + QPointF(arm, -arm));
        cross.lineTo(c + QPointF(-arm, arm));
        // The cross is stroked into a solid outline and subtracted from the disc, so the cross
        // shows whatever lies behind the button.
        painter.fillPath(disc - stroker.createStroke(cross), look(DS::faint));
    }

private:
    // A reference to the owner's tween, which must outlive the button; it does, since the owner
    // holds the tween and the button is its child.
    const Tween& m_shown;
};

} // namespace

// m_hintShown starts at 1 because a new field is empty and unfocused, which is when the hint
// shows.
DSSearch::DSSearch(const QString& prompt, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_clearShown(kit.clock), m_hintShown(kit.clock, 1), m_edit(new QLineEdit(this)),
      m_clear(new ClearButton(m_clearShown, this)),
      m_glow(new Halo(this, kSearchField.glowRoom, [this](QPainter& painter, const QRectF& field) {
          QColor glow = Look(this).accent();
          // The glow's alpha follows the focus animation, so it fades in and out with the focus
          // ring.
          glow.setAlphaF(float(kSearchField.glowAlpha * m_focus.currentValue().toDouble()));
          Shadow::paint(painter, Shapes::rounded(field, kSearchField.radius),
                        {glow, kSearchField.glowBlur, {0, kSearchField.glowDrop}});
      }))
{
    // The wrapper never takes the focus itself; clicks and the F key hand it to the inner edit.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);

    m_edit->setFrame(false);
    m_edit->setPlaceholderText(prompt);
    m_edit->setFont(kSearchField.text.font());
    m_edit->setAccessibleName(prompt);
    // Only the background is ours; the text and placeholder colours follow the application's palette, which
    // the design keeps in step with the appearance.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    // The filter sees the edit's keys and focus changes before the edit does; see eventFilter.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        stateChanged();
        emit textChanged(text);
    });

    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->hide();
    // The accessories fade; a clear button that has faded out is hidden for good.
    m_accessories = new FrameTicker(this, this, [this] {
        m_clear->update();
        const bool moving = m_clearShown.moving() || m_hintShown.moving();
        if (!moving && m_clearShown.value() <= 0)
            m_clear->hide();
        return moving;
    });
    // The edit's clear() empties the text, which comes back as textChanged and so through
    // stateChanged.
    connect(m_clear, &QAbstractButton::clicked, m_edit, &QLineEdit::clear);

    // Start and end are equal so the animation holds the closed width until stateChanged first
    // moves it.
    m_width.setStartValue(kSearchField.closedWidth);
    m_width.setEndValue(kSearchField.closedWidth);
    connect(&m_width, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Only the maximum width animates; the layout may still hand the field any width between
        // minWidth and this limit.
        setMaximumWidth(int(std::round(value.toDouble())));
        updateGeometry();
    });
    setMaximumWidth(int(kSearchField.closedWidth));
    setMinimumWidth(int(kSearchField.minWidth));
    setFixedHeight(int(kSearchField.height));

    // Level 0 means unfocused; stateChanged animates it toward 1 on focus and back to 0 on losing
    // it.
    m_focus.setStartValue(0.0);
    m_focus.setEndValue(0.0);
    connect(&m_focus, &QVariantAnimation::valueChanged, this, [this] {
        update();
        m_glow->update();
    });
}

DSSearch::~DSSearch()
{
    // Removes the application-wide filter, so no key press reaches a destroyed field.
    listen(false);
}

QString DSSearch::text() const
{
    return m_edit->text();
}

void DSSearch::setText(const QString& text)
{
    m_edit->setText(text);
}

QString DSSearch::prompt() const
{
    return m_edit->placeholderText();
}

bool DSSearch::isOpen() const
{
    return m_focused || !m_edit->text().isEmpty();
}

bool DSSearch::showsClearButton() const
{
    return !m_edit->text().isEmpty();
}

bool DSSearch::showsKeyHint() const
{
    return m_edit->text().isEmpty() && !m_focused;
}

QSize DSSearch::sizeHint() const
{
    // Reports the width the field is heading for (the animation's end value), not the width in the
    // middle of the animation.
    return {int(std::round(widthLimit())), int(kSearchField.height)};
}

QSize DSSearch::minimumSizeHint() const
{
    return {int(kSearchField.minWidth), int(kSearchField.height)};
}

bool DSSearch::isEditingText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    return false;
}

// For example, Shift+F gives false at once; a bare F with a read-only line edit focused gives
// true, since that edit takes no typing.
bool DSSearch::takesKey(int key, Qt::KeyboardModifiers modifiers, bool windowActive, const QWidget* focus)
{
    // Caps Lock and the keypad are no modifiers here: only these four keep the key for others.
    constexpr Qt::KeyboardModifiers kHeld =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (modifiers & kHeld)
        return false;
    if (key != Qt::Key_F)
        return false;
    if (!windowActive)
        return false;
    return !isEditingText(focus);
}

bool DSSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The list counts only when it still exists (the QPointer clears itself if the list is
            // deleted), is visible and is enabled.
            const bool listShown = m_escapeTarget && m_escapeTarget->isVisible() && m_escapeTarget->isEnabled();
            if (key->key() == Qt::Key_Escape) {
                // Escape is consumed either way. With no list on screen the focus stays in the now
                // empty field.
                m_edit->clear();
                if (listShown)
                    m_escapeTarget->setFocus(Qt::OtherFocusReason);
                return true;
            }
            // Down goes on into what was found.
            if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && listShown) {
                m_escapeTarget->setFocus(Qt::OtherFocusReason);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The edit's own focus is the field's focus state; stateChanged then opens or closes
            // the field and fades the accessories.
            m_focused = event->type() == QEvent::FocusIn;
            stateChanged();
            break;
        default:
            break;
        }
        // Other events go on to the edit unchanged.
        return QWidget::eventFilter(watched, event);
    }
    // The application's key presses, while this field is on screen. A press travels from the window to the
    // focused widget and up its parents; it is judged at the first widget it reaches.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QWidget* target = static_cast<QWidget*>(watched);
        // Whether the window is active is taken from the window of the widget that got the press,
        // while the check for text editing uses the application's focus widget.
        if (takesKey(key->key(), key->modifiers(), target->window()->isActiveWindow(), QApplication::focusWidget())) {
            // The press may come from another window: the field's own comes forward with it.
            if (!window()->isActiveWindow()) {
                window()->raise();
                window()->activateWindow();
            }
            m_edit->setFocus(Qt::ShortcutFocusReason);
            // Returning true eats the F, so it is not typed anywhere.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DSSearch::listen(bool on)
{
    // Repeated calls with the same state do nothing, so one filter is installed at most, and
    // without an application object there is nothing to filter. Qt runs the most recently
    // installed application filter first, which is why the field shown last answers F first.
    if (on == m_listening || !qApp)
        return;
    m_listening = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void DSSearch::showEvent(QShowEvent* event)
{
    // Listening is tied to being shown, so hidden fields never take the F key.
    listen(true);
    QWidget::showEvent(event);
}

void DSSearch::hideEvent(QHideEvent* event)
{
    listen(false);
    QWidget::hideEvent(event);
}

void DSSearch::stateChanged()
{
    // The width animates only when the open state flips; text typed into a field that is already
    // open leaves the width alone.
    const bool open = isOpen();
    if (open != m_open) {
        m_open = open;
        m_kit.motion.animate(m_width, open ? kSearchField.openWidth : kSearchField.closedWidth, Motion::snappy());
    }
    const double focus = m_focused ? 1 : 0;
    // Compared with the end value, so a focus change in the middle of an animation is not
    // restarted for the same target.
    if (m_focus.endValue().toDouble() != focus)
        m_kit.motion.animate(m_focus, focus, Motion::quick());
    const auto fade = [this](Tween& tween, bool shown) {
        // A fade already heading for the right end is left alone; with reduced motion the value
        // jumps straight there.
        if (tween.target() == (shown ? 1 : 0))
            return;
        if (m_kit.motion.reduced())
            tween.set(shown ? 1 : 0);
        else
            tween.animate(shown ? 1 : 0, Motion::quick());
    };
    fade(m_clearShown, showsClearButton());
    fade(m_hintShown, showsKeyHint());
    // The button shows at once when text appears, but is hidden here only when no fade-out is
    // running; otherwise the ticker hides it when the fade ends.
    if (showsClearButton())
        m_clear->show();
    else if (!m_clearShown.moving())
        m_clear->hide();
    // Starts the ticker so the fades are drawn frame by frame.
    m_accessories->kick();
    place();
    update();
}

void DSSearch::place()
{
    // The text starts past the padding, the magnifier and a gap.
    const double left = kSearchField.padding + kSearchField.icon + kSearchField.gap;
    double right = width() - kSearchField.padding;
    if (!m_edit->text().isEmpty()) {
        constexpr double kReach = kSearchField.clearReach;
        // The button's widget reaches clearReach beyond the circle on every side. Its left edge is
        // right minus clear minus reach, and its width is clear plus two reaches, so the circle's
        // centre sits at right minus clear/2 and the circle's right edge meets the padding.
        m_clear->setGeometry(int(right - kSearchField.clear - kReach),
                             int((height() - kSearchField.clear - 2 * kReach) / 2),
                             int(kSearchField.clear + 2 * kReach), int(kSearchField.clear + 2 * kReach));
        right -= kSearchField.clear + kSearchField.gap;
    } else if (showsKeyHint()) {
        // The hint's space is reserved only while it shows, so the edit widens when the hint fades
        // out.
        right -= hintWidth() + kSearchField.gap;
    }
    // Clamped at 0 so a field narrower than its fixed parts gives the edit no negative width.
    m_edit->setGeometry(int(left), 0, std::max(0, int(right - left)), height());
}

void DSSearch::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

void DSSearch::mousePressEvent(QMouseEvent* event)
{
    // A click on the magnifier or the padding focuses the edit, as a click on the text would.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void DSSearch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    const double focus = m_focus.currentValue().toDouble();
    // The hint's tween is clamped to 0 to 1 before it is used as an opacity.
    paint(painter, QRectF(rect()), look, focus, m_focused, std::clamp(m_hintShown.value(), 0.0, 1.0));
}

void DSSearch::paint(QPainter& painter, const QRectF& bounds, const Look& look, double focus, bool focused,
                     double keyHint)
{
    // Saved and restored so the opacity, font and pen set below do not leak to the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shapes::rounded(bounds, kSearchField.radius);
    // The fill blends from the field colour to the card colour as the focus level goes from 0 to
    // 1.
    painter.fillPath(shape, RowPaint::mix(look(DS::field), look(DS::card), focus));
    if (focus > 0) {
        QColor ring = look.accent();
        ring.setAlphaF(float(kSearchField.ringAlpha * focus));
        const double width = kSearchField.ring;
        // The ring is the outline minus a shape inset by the ring width, with its radius reduced
        // by the same amount so the band keeps an even width around the corners.
        painter.fillPath(
            shape - Shapes::rounded(bounds.adjusted(width, width, -width, -width), kSearchField.radius - width), ring);
    }
    RowPaint::icon(painter,
                   QRectF(bounds.left() + kSearchField.padding, bounds.center().y() - kSearchField.icon / 2,
                          kSearchField.icon, kSearchField.icon),
                   QStringLiteral("magnifying-glass-duotone"), focused ? look.accent() : look(DS::muted));
    if (keyHint > 0) {
        // Multiplied rather than set, so a caller's own opacity still applies.
        painter.setOpacity(painter.opacity() * keyHint);
        const QRectF hint(bounds.right() - kSearchField.padding - hintWidth(),
                          bounds.center().y() - kSearchField.hintHeight / 2, hintWidth(), kSearchField.hintHeight);
        const QPainterPath box = Shapes::rounded(hint, DS::Radius::small);
        // The same subtraction leaves a 1-pixel border around the key hint, unfilled inside.
        painter.fillPath(box - Shapes::rounded(hint.adjusted(1, 1, -1, -1), DS::Radius::small - 1), look(DS::border));
        painter.setFont(hintFont());
        painter.setPen(look(DS::faint));
        painter.drawText(hint, Qt::AlignCenter, QStringLiteral("F"));
    }
    painter.restore();
}
