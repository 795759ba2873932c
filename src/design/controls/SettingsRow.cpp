/*
 * Lays out and paints one settings row by hand: the badge at left, the title over an optional chip
 * and a wrapping subtitle in the middle, and the trailing control at right. measure() turns a
 * width into every width and height the row needs. heightForWidth, sizeHint, place() and
 * paintEvent all call it, so the row's height, the painted text and the SpokenText line's position
 * stay in step. place() moves the two child widgets (the subtitle line and the control) on resize,
 * on text or control changes and on layout requests. nameTrailing and describeTrailing copy the
 * title and subtitle onto the control for screen readers, and mark what they set.
 */
#include "design/controls/SettingsRow.h"

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/controls/RowPaint.h"
#include "design/controls/SpokenText.h"
#include "design/effects/Shapes.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr const auto& kSettingsRow = DS::Style::settingsRow;

QFont titleFont()
{
    return kSettingsRow.title.font();
}

QFont subtitleFont()
{
    return kSettingsRow.subtitle.font();
}

// The look is null when measuring: only the pill's size matters then, so no colours are set.
// Painting passes the look so the icon and text take the accent colour on a soft fill.
RowPaint::Pill chipPill(const QString& text, const QString& icon, const Look* look)
{
    RowPaint::Pill pill;
    pill.icon = icon;
    pill.iconSize = kSettingsRow.chipIcon;
    pill.spacing = kSettingsRow.chipIconGap;
    pill.text = text;
    pill.font = kSettingsRow.chip.font();
    pill.padding = kSettingsRow.chipPadding;
    if (look) {
        pill.iconColor = pill.textColor = look->accent();
        pill.fill = look->soft();
    }
    return pill;
}

// The control's size: what it asks for, or the size it was given when it asks for none.
QSize controlSize(const QWidget* control)
{
    // A missing control takes no room, so measure and minimumSizeHint reserve nothing for it.
    if (!control)
        return {0, 0};
    const QSize hint = control->sizeHint();
    return hint.isValid() ? hint : control->size();
}

} // namespace

SettingsRow::SettingsRow(const QString& icon, TilePaint paint, const QString& title, const QString& subtitle,
                         QWidget* parent)
    : QWidget(parent), m_icon(icon), m_paint(paint), m_title(title), m_subtitle(subtitle), m_line(new SpokenText(this))
{
    m_line->setObjectName(QStringLiteral("statusLine"));
    m_line->setText(subtitle);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(title);
}

void SettingsRow::setTitle(const QString& title)
{
    // An unchanged title returns early and skips the relayout and repaint.
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    nameTrailing();
    updateGeometry();
    place();
    update();
}

void SettingsRow::setSubtitle(const QString& subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    setAccessibleDescription(subtitle);
    m_line->setText(subtitle);
    describeTrailing();
    updateGeometry();
    place();
    update();
}

void SettingsRow::setChip(const QString& text, std::function<QString()> icon)
{
    m_chip = text;
    m_chipIcon = std::move(icon);
    updateGeometry();
    update();
}

void SettingsRow::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void SettingsRow::setFirst(bool first)
{
    m_first = first;
    update();
}

void SettingsRow::setTrailing(QWidget* control)
{
    // The previous control is deleted, not handed back. Passing nullptr removes the control and
    // leaves its slot empty.
    delete m_trailing;
    m_trailing = control;
    if (control) {
        control->setParent(this);
        control->show();
    }
    nameTrailing();
    describeTrailing();
    updateGeometry();
    place();
}

void SettingsRow::nameTrailing()
{
    // A switch or a choice without words of its own says which setting it changes; a button with a caption
    // ("Export…") keeps it.
    if (!m_trailing)
        return;
    const auto* button = qobject_cast<QAbstractButton*>(m_trailing.data());
    if (button && !button->text().isEmpty())
        return;
    // The row names the control only if the control has no name, or if the row named it before.
    // The property marks names the row set, so they follow later title changes while a name given
    // elsewhere is kept.
    if (m_trailing->accessibleName().isEmpty() || m_trailing->property(kNamedByRow).toBool()) {
        m_trailing->setAccessibleName(m_title);
        m_trailing->setProperty(kNamedByRow, true);
    }
}

void SettingsRow::describeTrailing()
{
    // The status line ("Up to date", why it cannot sync) is heard with the control the keyboard reaches; a
    // control that says something of its own (a segment's help) keeps it.
    if (!m_trailing)
        return;
    // Buttons nested in the control, such as segments, are described too, not only the control
    // itself.
    QList<QWidget*> controls{m_trailing.data()};
    for (QAbstractButton* button : m_trailing->findChildren<QAbstractButton*>())
        controls.append(button);
    for (QWidget* control : controls) {
        // Unfocusable widgets are skipped, but buttons are kept even with Qt::NoFocus.
        if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton*>(control))
            continue;
        // A help text (the tooltip) is what a reader hears as the description of a control without one.
        const bool own = !control->accessibleDescription().isEmpty() || !control->toolTip().isEmpty();
        if (own && !control->property(kDescribedByRow).toBool())
            continue;
        control->setAccessibleDescription(m_subtitle);
        control->setProperty(kDescribedByRow, true);
    }
}

SettingsRow::Geometry SettingsRow::measure(double width) const
{
    const double trailing = controlSize(m_trailing).width();
    Geometry g{};
    // The text column is the width less both side margins, the badge, three spacings, the minimum
    // gap and the control's width. For example, a 100-point control takes 100 points from a
    // 480-point row's column. The floor of 40 keeps the text measurable when the control is wide.
    g.textWidth = std::max(40.0, width - 2 * kSettingsRow.sideMargin - kSettingsRow.badge - 3 * kSettingsRow.spacing -
                                     kSettingsRow.minGap - trailing);
    // Measured with the "hand" icon name and no look, so the pill's size includes an icon slot.
    const double chip =
        m_chip.isEmpty() ? 0 : RowPaint::pillSize(chipPill(m_chip, QStringLiteral("hand"), nullptr)).width();
    // The chip shares the second line with the subtitle, so the subtitle wraps in the width left
    // after the chip and its gap, never less than 20.
    g.subtitleWidth = std::max(20.0, g.textWidth - (chip > 0 ? chip + kSettingsRow.chipGap : 0));
    const QFontMetricsF subtitle(subtitleFont());
    g.subtitleHeight =
        m_subtitle.isEmpty()
            ? 0
            : subtitle.boundingRect(QRectF(0, 0, g.subtitleWidth, 1e6), Qt::TextWordWrap, m_subtitle).height();
    const double chipHeight =
        m_chip.isEmpty() ? 0 : RowPaint::pillSize(chipPill(m_chip, QStringLiteral("hand"), nullptr)).height();
    const double second = std::max(g.subtitleHeight, chipHeight);
    // The 2-point gap counts only when there is a second line. With neither a subtitle nor a chip,
    // the text block is just the title's line height.
    g.textHeight = QFontMetricsF(titleFont()).height() + (second > 0 ? 2 + second : 0);
    const double trailingHeight = controlSize(m_trailing).height();
    // The row is as tall as the tallest of the badge, the text block and the control, plus the top
    // margin above and below.
    g.height = 2 * kSettingsRow.topMargin + std::max({kSettingsRow.badge, g.textHeight, trailingHeight});
    return g;
}

int SettingsRow::heightForWidth(int width) const
{
    return int(std::ceil(measure(width).height));
}

QSize SettingsRow::sizeHint() const
{
    const int w = 480;
    return {w, heightForWidth(w)};
}

QSize SettingsRow::minimumSizeHint() const
{
    const double trailing = controlSize(m_trailing).width();
    // The narrowest row still leaves 80 points for the text column.
    const int w = int(2 * kSettingsRow.sideMargin + kSettingsRow.badge + 3 * kSettingsRow.spacing +
                      kSettingsRow.minGap + trailing + 80);
    return {w, heightForWidth(w)};
}

void SettingsRow::place()
{
    // Where paintEvent() draws the subtitle, chip or not: a reader's pointer finds the line there.
    const Geometry g = measure(width());
    const double x = kSettingsRow.sideMargin + kSettingsRow.badge + kSettingsRow.spacing;
    // This y is where paintEvent starts the second line: the top of the vertically centred text
    // block, plus the title's height and the 2-point gap.
    const double y = (height() - g.textHeight) / 2 + QFontMetricsF(titleFont()).height() + 2;
    // The line spans the whole text column, chip included. Its height is at least 1, so an empty
    // subtitle still leaves it a nonempty rectangle.
    m_line->setGeometry(QRectF(x, y, g.textWidth, std::max(1.0, g.subtitleHeight)).toAlignedRect());
    if (!m_trailing)
        return;
    const QSize size = controlSize(m_trailing);
    // The control sits against the right side margin, centred vertically.
    m_trailing->setGeometry(int(width() - kSettingsRow.sideMargin - size.width()), (height() - size.height()) / 2,
                            size.width(), size.height());
}

bool SettingsRow::event(QEvent* event)
{
    // The control changed its size (a button appeared beside a switch): the text column follows.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
        update();
    }
    return QWidget::event(event);
}

void SettingsRow::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

void SettingsRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Look look(this);
    const Geometry g = measure(width());

    const QRectF badge(kSettingsRow.sideMargin, (height() - kSettingsRow.badge) / 2, kSettingsRow.badge,
                       kSettingsRow.badge);
    if (!m_image.isNull()) {
        painter.drawImage(badge, m_image);
    } else {
        const TileColors tile = TilePaints::colors(m_paint);
        painter.fillPath(Shapes::rounded(badge, DS::Radius::menu), look(tile.back));
        // The icon is inset 7 points on every side, so a 34-point badge holds a 20-point icon.
        RowPaint::icon(painter, badge.adjusted(7, 7, -7, -7), m_icon, look(tile.icon));
    }

    const double x = badge.right() + kSettingsRow.spacing;
    double y = (height() - g.textHeight) / 2;
    const QFontMetricsF titleMetrics(titleFont());
    painter.setFont(titleFont());
    painter.setPen(look(DS::ink));
    // The title stays on one line and is elided at the column's width.
    painter.drawText(QRectF(x, y, g.textWidth, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, g.textWidth));
    y += titleMetrics.height() + 2;

    double subtitleX = x;
    if (!m_chip.isEmpty()) {
        // The icon is asked for at every paint. Without a callback the chip has no icon.
        const RowPaint::Pill chip = chipPill(m_chip, m_chipIcon ? m_chipIcon() : QString(), &look);
        const QSizeF size = RowPaint::pillSize(chip);
        // The chip is centred on the taller of its own height and the subtitle's line height, so
        // it sits level with the first subtitle line.
        const double lineHeight =
            std::max(size.height(), g.subtitleHeight > 0 ? QFontMetricsF(subtitleFont()).height() : 0);
        RowPaint::pill(painter, QPointF(x, y + (lineHeight - size.height()) / 2), chip, g.textWidth);
        // The subtitle starts after the chip and its gap, matching the width measure() left for
        // it.
        subtitleX += size.width() + kSettingsRow.chipGap;
    }
    if (!m_subtitle.isEmpty()) {
        painter.setFont(subtitleFont());
        painter.setPen(look(DS::muted));
        painter.drawText(QRectF(subtitleX, y, g.subtitleWidth, g.subtitleHeight), Qt::TextWordWrap, m_subtitle);
    }

    // Every row but the first draws a 1-point line along its top. The card's Edge is laid over its
    // ends.
    if (!m_first)
        painter.fillRect(QRectF(0, 0, width(), 1), look(DS::rowLine));
}
