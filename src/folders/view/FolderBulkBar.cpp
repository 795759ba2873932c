/*
 * Draws and drives the floating bulk-action capsule. A Tween holds how far the bar has come in, a
 * FrameTicker repaints while the Tween moves, and painting and hit-testing both shift by travel().
 * The layout is recomputed from measured text each time: the clear button's width follows the
 * count text, the delete button comes after a separator, and the capsule ends one padding past it.
 * The widget watches its parent's resizes to stay centred on the bottom edge, and it hides itself
 * once a departure has finished.
 */
#include "folders/view/FolderBulkBar.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/RowPaint.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "folders/FolderTexts.h"
#include "motion/Motion.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr const auto& kFolderBulkBar = DS::Style::folderBulkBar;

QFont countFont()
{
    return Fonts::rounded(DS::Type::body, QFont::DemiBold);
}
QFont deleteFont()
{
    return Fonts::rounded(DS::Type::callout, QFont::DemiBold);
}

} // namespace

FolderBulkBar::FolderBulkBar(const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_shown(kit.clock),
      m_ticker(new FrameTicker(this, this, [this] { return m_shown.moving(); }))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
    // This filter lets eventFilter re-place the bar whenever the parent is resized.
    parent->installEventFilter(this);
}

void FolderBulkBar::setCount(qsizetype count)
{
    if (count == 0 || count == m_count)
        return; // a leaving bar keeps the count it had
    // A new count changes the width of the text, so the bar is re-placed to stay centred.
    m_count = count;
    place();
    update();
}

void FolderBulkBar::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    // Under reduced motion the tween jumps straight to its end, so the bar appears or vanishes in
    // one step.
    if (m_kit.motion.reduced())
        m_shown.set(present ? 1 : 0);
    else
        m_shown.animate(present ? 1 : 0, Motion::snappy());
    // raise keeps the bar above sibling widgets that were stacked after it.
    if (present) {
        show();
        raise();
    }
    place();
    m_ticker->kick();
    // When nothing is moving, as under reduced motion, the bar hides at once. Otherwise paintEvent
    // hides it after the tween stops.
    if (!present && !m_shown.moving())
        hide();
}

QSizeF FolderBulkBar::capsuleSize() const
{
    const QRectF remove = deleteRect();
    // deleteRect's right edge already includes kShadowRoom, so it is subtracted to get the
    // capsule's width. For example, with the delete right edge at 300 and a padX of 10, the width
    // is 300 + 10 − 28 = 282.
    return {remove.right() + kFolderBulkBar.padX - kShadowRoom, kHeight};
}

QRectF FolderBulkBar::capsule() const
{
    return {QPointF(kShadowRoom, kShadowRoom), capsuleSize()};
}

QRectF FolderBulkBar::clearRect() const
{
    // The width is the inset, the circle, the gap, the measured count text and the trailing
    // padding added together, so the button widens as the count gets longer.
    const double text = QFontMetricsF(countFont()).horizontalAdvance(FolderTexts::selected(m_count));
    return {kShadowRoom + kFolderBulkBar.padX, kShadowRoom + kFolderBulkBar.padY,
            kFolderBulkBar.countInset + kFolderBulkBar.circle + kFolderBulkBar.circleGap + text +
                kFolderBulkBar.padding,
            kFolderBulkBar.buttonHeight};
}

QString FolderBulkBar::deleteText() const
{
    return FolderTexts::deleteButton(m_count);
}

QRectF FolderBulkBar::deleteRect() const
{
    const QRectF clear = clearRect();
    // The separator is gap, divider gap, the 1-pixel divider, divider gap and gap again. This puts
    // the divider painted at separatorX midway between the two buttons.
    const double separator =
        kFolderBulkBar.gap + kFolderBulkBar.dividerGap + 1 + kFolderBulkBar.dividerGap + kFolderBulkBar.gap;
    const double text = QFontMetricsF(deleteFont()).horizontalAdvance(deleteText());
    return {clear.right() + separator, clear.top(),
            kFolderBulkBar.padding + kFolderBulkBar.icon + kFolderBulkBar.iconGap + text + kFolderBulkBar.padding,
            kFolderBulkBar.buttonHeight};
}

QSize FolderBulkBar::sizeHint() const
{
    const QSizeF size = capsuleSize();
    // Shadow room is added on every side of the capsule. Only the width is used for layout,
    // because place() sets its own height.
    return QSizeF(size.width() + 2 * kShadowRoom, size.height() + 2 * kShadowRoom).toSize();
}

void FolderBulkBar::place()
{
    // The bar's rectangle reaches from above the capsule's resting place down to the parent's bottom edge, so
    // the capsule can travel in from that edge without the widget moving.
    const QWidget* host = parentWidget();
    const QSize size = sizeHint();
    // The height is top shadow room, then the capsule, then the bottom margin: 28 + 44 + 18 = 90.
    // That leaves the capsule resting 18 above the parent's edge, with no shadow room under it.
    const int height = int(kShadowRoom + kHeight + kBottom);
    setGeometry(int((host->width() - size.width()) / 2), host->height() - height, size.width(), height);
}

double FolderBulkBar::travel() const
{
    // At shown 0 the capsule is pushed down 44 + 18 = 62, so its top reaches 28 + 62 = 90, the
    // widget's bottom, and it is fully out of view. At 1 it rests in place. The clamp stops spring
    // overshoot from lifting it above its resting place.
    return (1 - std::clamp(m_shown.value(), 0.0, 1.0)) * (kHeight + kBottom);
}

bool FolderBulkBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Only the clear button has help text. Anywhere else, any tooltip showing is hidden, and
        // the event is consumed either way.
        if (clearRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), QString::fromUtf8(kClearHelp), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

bool FolderBulkBar::eventFilter(QObject* watched, QEvent* event)
{
    // The parent's resize re-places the bar, but the event still passes on, so the parent handles
    // it as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void FolderBulkBar::paintEvent(QPaintEvent*)
{
    const double shown = std::clamp(m_shown.value(), 0.0, 1.0);
    if (!m_present && !m_shown.moving()) {
        // Gone: hiding from inside a paint would be too early for Qt, so it waits for the event loop.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The state is checked again because setPresent(true) may arrive before the queued
                // call runs.
                if (!m_present)
                    hide();
            },
            Qt::QueuedConnection);
        return;
    }
    QPainter painter(this);
    // Everything below is drawn in resting coordinates, moved down by the current travel, and its
    // opacity follows the same progress.
    painter.translate(0, travel());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(shown);
    const Look look(this);
    const QRectF body = capsule();
    const QPainterPath shape = Shapes::rounded(body, body.height() / 2);
    Shadow::paint(painter, shape, DS::Shadows::bulkBarWide.style(look));
    Shadow::paint(painter, shape, DS::Shadows::bulkBarEdge.style(look));
    painter.fillPath(shape, look(DS::card));
    painter.setPen(QPen(look(DS::border), 1));
    painter.setBrush(Qt::NoBrush);
    // The border is inset by half a pixel, with a radius half a pixel smaller, so the 1-pixel line
    // falls inside the fill's edge.
    painter.drawPath(Shapes::rounded(body.adjusted(0.5, 0.5, -0.5, -0.5), body.height() / 2 - 0.5));

    const QRectF clear = clearRect();
    const QRectF circle(clear.left() + kFolderBulkBar.countInset, clear.center().y() - kFolderBulkBar.circle / 2,
                        kFolderBulkBar.circle, kFolderBulkBar.circle);
    RowPaint::clearMark(painter, circle, look);
    painter.setFont(countFont());
    painter.setPen(look(DS::ink));
    // The count text runs from past the circle and its gap up to the clear button's right padding.
    painter.drawText(QRectF(circle.right() + kFolderBulkBar.circleGap, clear.top(),
                            clear.right() - kFolderBulkBar.padding - circle.right() - kFolderBulkBar.circleGap,
                            clear.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, FolderTexts::selected(m_count));

    const double separatorX = clear.right() + kFolderBulkBar.gap + kFolderBulkBar.dividerGap;
    painter.fillRect(
        QRectF(separatorX, body.center().y() - kFolderBulkBar.dividerHeight / 2, 1, kFolderBulkBar.dividerHeight),
        look(DS::line));

    const QRectF remove = deleteRect();
    // The delete text starts after the left padding, the icon and the icon gap. Its width leaves
    // the right padding, matching the sum in deleteRect.
    constexpr double kDeleteText = kFolderBulkBar.padding + kFolderBulkBar.icon + kFolderBulkBar.iconGap;
    const QColor danger = look(DS::danger);
    RowPaint::icon(painter,
                   QRectF(remove.left() + kFolderBulkBar.padding, remove.center().y() - kFolderBulkBar.icon / 2,
                          kFolderBulkBar.icon, kFolderBulkBar.icon),
                   QStringLiteral("folder-minus-duotone"), danger);
    painter.setFont(deleteFont());
    painter.setPen(danger);
    painter.drawText(QRectF(remove.left() + kDeleteText, remove.top(),
                            remove.width() - (kDeleteText + kFolderBulkBar.padding), remove.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, deleteText());
}

void FolderBulkBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Clicks are ignored once setPresent(false) has been called, even while the departing capsule
    // is still visible.
    if (event->button() != Qt::LeftButton || !m_present)
        return;
    // Removing the travel lets hit-testing use the same resting rectangles as the layout. The
    // delete target is the rounded pill, so its corners do not count as hits.
    const QPointF at = event->position() - QPointF(0, travel());
    if (clearRect().contains(at))
        emit clearClicked();
    else if (Shapes::rounded(deleteRect(), kFolderBulkBar.buttonHeight / 2).contains(at))
        emit deleteClicked();
}
