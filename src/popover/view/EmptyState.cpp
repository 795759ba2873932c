#include "popover/view/EmptyState.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/effects/Bob.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr qreal kPadding = 36;
constexpr qreal kSpacing = DS::Space::itemGap;
constexpr qreal kIcon = 28;
constexpr qreal kTextSide = DS::Space::sectionGap;

QFont titleFont()
{
    return Fonts::rounded(DS::Type::headline, QFont::Bold);
}

} // namespace

EmptyState::EmptyState(const Motion& motion, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_bob(new Bob(this, motion, clock))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EmptyState::setState(bool libraryEmpty, const QString& query, const QString& shortcut)
{
    m_libraryEmpty = libraryEmpty;
    m_query = query;
    m_shortcut = shortcut;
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
    return QStringLiteral("No links match “") + m_query + QStringLiteral("”");
}

QString EmptyState::hint() const
{
    if (!m_libraryEmpty)
        return {};
    return QStringLiteral("Press ") + m_shortcut + QStringLiteral(" in Firefox, Chrome, Chromium, Brave or Edge.");
}

int EmptyState::heightForWidth(int width) const
{
    qreal height = kPadding + kIcon + kSpacing + QFontMetricsF(titleFont()).height();
    if (!hint().isEmpty()) {
        const QRectF bounds =
            QFontMetricsF(Fonts::rounded(DS::Type::label, QFont::Normal))
                .boundingRect(QRectF(0, 0, width - 2 * kTextSide, 10'000), Qt::AlignHCenter | Qt::TextWordWrap, hint());
        height += kSpacing + bounds.height();
    }
    return int(std::ceil(height + kPadding));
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
    qreal y = kPadding;
    const QRectF iconRect((width() - kIcon) / 2, y, kIcon, kIcon);
    m_bob->setArea(iconRect);
    painter.save();
    painter.setTransform(m_bob->transform(iconRect), true);
    DuoIcon::shared().paint(painter, iconRect, icon(), look.accent());
    painter.restore();
    y += kIcon + kSpacing;
    // The bob repaints only around the icon; the texts below stay as drawn.
    if (event->rect().bottom() < y)
        return;

    const QFontMetricsF titleMetrics(titleFont());
    painter.setFont(titleFont());
    painter.setPen(look(DS::ink));
    const QRectF titleRect(kTextSide, y, width() - 2 * kTextSide, titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     titleMetrics.elidedText(title(), Qt::ElideMiddle, titleRect.width()));
    y += titleMetrics.height() + kSpacing;

    if (!hint().isEmpty()) {
        painter.setFont(Fonts::rounded(DS::Type::label, QFont::Normal));
        painter.setPen(look(DS::muted));
        painter.drawText(QRectF(kTextSide, y, width() - 2 * kTextSide, height() - y),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint());
    }
}
