/*
 * Draws a wrapped problem message beside a warning icon on a faint danger-coloured rounded box,
 * and sizes itself from the wrapped text's height. textRect() is the one measure shared by
 * heightForWidth() and paintEvent(), so layout and painting agree on where the text goes and how
 * tall it is.
 */
#include "widgets/ProblemStrip.h"

#include "design/AccessibleFactory.h"
#include "design/Announcer.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr const auto& kProblemStrip = DS::Style::popoverStrip;

QFont stripFont()
{
    return Fonts::rounded(DS::Type::label, QFont::DemiBold);
}

} // namespace

ProblemStrip::ProblemStrip(QWidget* parent) : QWidget(parent)
{
    // Assistive technology sees the strip as a notification.
    installAccessibleFactory<ProblemStrip, RoleAccessible<QAccessible::Notification>>();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Wrapped text needs more height at narrower widths.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ProblemStrip::setText(const QString& text)
{
    // Same text returns early, so it is not announced again.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // Another problem while the strip stays is news to a reader, as the first one was when it showed.
    if (!text.isEmpty())
        Announcer::showAgain(this);
    updateGeometry();
    update();
}

QRectF ProblemStrip::textRect(qreal width) const
{
    // Text starts after the side margin, the padding, the icon and an 8-point gap.
    const qreal left = kProblemStrip.side + kProblemStrip.padding + kProblemStrip.icon + 8;
    // Kept at least 1 so a very narrow strip still measures a positive width.
    const qreal textWidth = std::max<qreal>(1, width - left - kProblemStrip.side - kProblemStrip.padding);
    const QRectF bounds = QFontMetricsF(stripFont())
                              .boundingRect(QRectF(0, 0, textWidth, 10'000), Qt::TextWordWrap | Qt::AlignLeft, m_text);
    return {left, kProblemStrip.padding, textWidth, bounds.height()};
}

int ProblemStrip::heightForWidth(int width) const
{
    return int(std::ceil(textRect(width).height() + 2 * kProblemStrip.padding + kProblemStrip.below));
}

QSize ProblemStrip::sizeHint() const
{
    // Before layout gives it a width, the popover's width stands in for measuring.
    return {DS::Style::popover.width, heightForWidth(width() > 0 ? width() : DS::Style::popover.width)};
}

void ProblemStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look look(this);
    // The box leaves the side margins and the space below free.
    const QRectF box(kProblemStrip.side, 0, width() - 2 * kProblemStrip.side, height() - kProblemStrip.below);
    Shapes::fillRounded(painter, box, DS::Radius::control, look(DS::danger), 0.12);
    const QRectF text = textRect(width());
    DuoIcon::shared().paint(painter,
                            QRectF(kProblemStrip.side + kProblemStrip.padding,
                                   text.top() + (QFontMetricsF(stripFont()).height() - kProblemStrip.icon) / 2,
                                   kProblemStrip.icon, kProblemStrip.icon),
                            QStringLiteral("warning-circle-duotone"), look(DS::danger));
    painter.setFont(stripFont());
    painter.setPen(look(DS::ink));
    painter.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
}
