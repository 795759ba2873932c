/*
 * Paints the popover's top line by hand: the wordmark with its last letter in the accent, the link
 * count after it, and the key caps aligned to the right. Positions are computed rather than laid
 * out. lineHeight sets the row's height, and keysRect places the caps. paintEvent and the tooltip
 * handling in event() both use keysRect, so the tip matches where the caps are drawn. Both setters
 * repaint only when the value changes.
 */
#include "popover/view/PopoverHeader.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "widgets/Keycap.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace {

constexpr const auto& kPopoverHeader = DS::Style::popoverHeader;

const QString kName = QStringLiteral("Brambin");

// The width is the sum of the cap widths plus spacing between neighbours. There is no spacing for
// zero or one key, which the max guards, since size − 1 would be −1. Three 20-point caps with
// 4-point spacing give 68.
qreal keysWidth(const QStringList& keys)
{
    qreal width = 0;
    for (const QString& key : keys)
        width += Keycap::capSize(key).width();
    return width + kPopoverHeader.keySpacing * std::max<qsizetype>(0, keys.size() - 1);
}

// The line is as tall as whichever is taller: the wordmark font, or a key cap with its shadow.
qreal lineHeight()
{
    return std::max(QFontMetricsF(Fonts::wordmark(DS::Type::brand)).height(),
                    DS::Style::keycap.side + DS::Style::keycap.shadow);
}

} // namespace

PopoverHeader::PopoverHeader(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PopoverHeader::setCount(int links)
{
    if (links == m_count)
        return;
    m_count = links;
    update();
}

void PopoverHeader::setShortcutKeys(const QStringList& keys)
{
    if (keys == m_keys)
        return;
    m_keys = keys;
    update();
}

QString PopoverHeader::countText() const
{
    return QString::number(m_count) + QStringLiteral(" links");
}

QRectF PopoverHeader::keysRect() const
{
    const qreal width = keysWidth(m_keys);
    const qreal height = DS::Style::keycap.side + DS::Style::keycap.shadow;
    // The caps end at the right inset and are centred vertically within the line.
    return {this->width() - kPopoverHeader.right - width, kPopoverHeader.top + (lineHeight() - height) / 2, width,
            height};
}

QSize PopoverHeader::sizeHint() const
{
    // The width follows the popover's width. The height is top inset + line + bottom inset,
    // rounded up.
    return {DS::Style::popover.width, int(std::ceil(kPopoverHeader.top + lineHeight() + kPopoverHeader.bottom))};
}

void PopoverHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look look(this);
    const QRectF line(kPopoverHeader.left, kPopoverHeader.top, width() - kPopoverHeader.left - kPopoverHeader.right,
                      lineHeight());

    const QFont wordmark = Fonts::wordmark(DS::Type::brand);
    const QFontMetricsF wordMetrics(wordmark);
    // The name is split into all but its last character and the last character. The last one is
    // drawn at the head's measured advance, in the accent.
    const QString head = kName.chopped(1);
    const QString last = kName.right(1);
    painter.setFont(wordmark);
    painter.setPen(look(DS::ink));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, head);
    const qreal headWidth = wordMetrics.horizontalAdvance(head);
    painter.setPen(look.accent());
    painter.drawText(line.adjusted(headWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, last);

    // The count starts after the full name's advance plus the header spacing.
    const qreal countX = kPopoverHeader.left + wordMetrics.horizontalAdvance(kName) + kPopoverHeader.spacing;
    painter.setFont(Fonts::rounded(DS::Type::label, QFont::Normal));
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(countX, line.top(), line.right() - countX, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     countText());

    // Caps are drawn left to right. Each step advances by the cap's width plus the spacing, the
    // same sum keysWidth uses.
    QPointF at = keysRect().topLeft();
    for (const QString& key : m_keys) {
        Keycap::paint(painter, at, key, look);
        at.rx() += Keycap::capSize(key).width() + kPopoverHeader.keySpacing;
    }
}

bool PopoverHeader::event(QEvent* event)
{
    // A tooltip event is answered only over the key caps; anywhere else a showing tip is hidden.
    // Returning true in both cases keeps QWidget::event from handling the event itself.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (keysRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), QString::fromLatin1(kShortcutTip), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
