/*
 * Draws the popover's empty list: a duotone icon in the accent colour, moved by a Bob, a bold
 * title, and, only for an empty library, a wrapped hint naming the shortcut. setState stores what
 * to say, then asks for new geometry and a repaint. heightForWidth measures the same stack that
 * paintEvent draws, so the two must change together.
 */
#include "popover/view/EmptyState.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/Bob.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr const auto& kPopoverEmptyState = DS::Style::popoverEmptyState;

QFont titleFont()
{
    return Fonts::rounded(DS::Type::headline, QFont::Bold);
}

} // namespace

EmptyState::EmptyState(const Motion& motion, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_bob(new Bob(this, motion, clock))
{
    // The height depends on the width because the hint wraps, so the layout asks heightForWidth.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EmptyState::setState(bool libraryEmpty, const QString& query, const QString& shortcut)
{
    m_libraryEmpty = libraryEmpty;
    m_query = query;
    m_shortcut = shortcut;
    // A title switched to or from the hint changes the height, so geometry is asked for before the
    // repaint.
    updateGeometry();
    update();
}

QString EmptyState::icon() const
{
    return m_libraryEmpty ? QStringLiteral("fish-simple-duotone") : QStringLiteral("magnifying-glass-duotone");
}

QString EmptyState::title() const
{
    if (m_libraryEmpty)
        return QStringLiteral("Nothing plucked yet");
    // The query is shown inside curly quotes exactly as typed, and a long one is elided when
    // painted.
    return QStringLiteral("No links match “") + m_query + QStringLiteral("”");
}

QString EmptyState::hint() const
{
    // A search that matched nothing shows no hint, so it takes no height.
    if (!m_libraryEmpty)
        return {};
    return QStringLiteral("Press ") + m_shortcut + QStringLiteral(" in Firefox, Chrome, Chromium, Brave or Edge.");
}

int EmptyState::heightForWidth(int width) const
{
    qreal height = kPopoverEmptyState.padding + kPopoverEmptyState.icon + kPopoverEmptyState.spacing +
                   QFontMetricsF(titleFont()).height();
    if (!hint().isEmpty()) {
        const QRectF bounds = QFontMetricsF(Fonts::rounded(DS::Type::label, QFont::Normal))
                                  .boundingRect(QRectF(0, 0, width - 2 * kPopoverEmptyState.textSide, 10'000),
                                                Qt::AlignHCenter | Qt::TextWordWrap, hint());
        height += kPopoverEmptyState.spacing + bounds.height();
    }
    // Rounding up keeps the last line of the hint from being clipped by a fraction of a pixel.
    return int(std::ceil(height + kPopoverEmptyState.padding));
}

QSize EmptyState::sizeHint() const
{
    return {384, heightForWidth(384)};
}

void EmptyState::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look look(this);
    qreal y = kPopoverEmptyState.padding;
    const QRectF iconRect((width() - kPopoverEmptyState.icon) / 2, y, kPopoverEmptyState.icon, kPopoverEmptyState.icon);
    // The Bob is told where the icon is, so its repaints can cover only that area.
    m_bob->setArea(iconRect);
    painter.save();
    // The Bob's transform is combined with the painter's, not put in its place.
    painter.setTransform(m_bob->transform(iconRect), true);
    DuoIcon::shared().paint(painter, iconRect, icon(), look.accent());
    painter.restore();
    y += kPopoverEmptyState.icon + kPopoverEmptyState.spacing;
    // The bob repaints only around the icon; the texts below stay as drawn.
    if (event->rect().bottom() < y)
        return;

    const QFontMetricsF titleMetrics(titleFont());
    painter.setFont(titleFont());
    painter.setPen(look(DS::ink));
    const QRectF titleRect(kPopoverEmptyState.textSide, y, width() - 2 * kPopoverEmptyState.textSide,
                           titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     titleMetrics.elidedText(title(), Qt::ElideMiddle, titleRect.width()));
    y += titleMetrics.height() + kPopoverEmptyState.spacing;

    if (!hint().isEmpty()) {
        painter.setFont(Fonts::rounded(DS::Type::label, QFont::Normal));
        painter.setPen(look(DS::muted));
        painter.drawText(
            QRectF(kPopoverEmptyState.textSide, y, width() - 2 * kPopoverEmptyState.textSide, height() - y),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint());
    }
}
