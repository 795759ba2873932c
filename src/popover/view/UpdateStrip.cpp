/*
 * Draws the update strip. setVersion stores the version, sets the tooltip and accessible name, and
 * schedules a repaint. paintEvent lays out the dot and the two texts left to right with a running
 * x, and right-aligns the "Update" label on its own. sizeHint asks for the popover's width and a
 * height of the box plus the space below it, which stays blank because the box starts at the top.
 */
#include "popover/view/UpdateStrip.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/Shapes.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr const auto& kUpdateStrip = DS::Style::popoverStrip;

} // namespace

UpdateStrip::UpdateStrip(QWidget* parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void UpdateStrip::setVersion(const QString& version)
{
    m_version = version;
    setToolTip(QStringLiteral("Version ") + version + QStringLiteral(" is ready. Click to update."));
    setAccessibleName(QStringLiteral("Update available"));
    update();
}

QSize UpdateStrip::sizeHint() const
{
    return {DS::Style::popover.width, int(kUpdateStrip.updateHeight + kUpdateStrip.below)};
}

void UpdateStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Look look(this);
    // The box is inset by side on both edges and is only updateHeight tall, leaving the rest of
    // the widget's height empty below it.
    const QRectF box(kUpdateStrip.side, 0, width() - 2 * kUpdateStrip.side, kUpdateStrip.updateHeight);
    Shapes::fillRounded(painter, box, DS::Radius::control, look(DS::live), kUpdateStrip.updateWash);

    // x is the running left edge: the dot and each text move it on by their own width plus
    // updateGap.
    qreal x = box.left() + kUpdateStrip.updatePadding;
    painter.setPen(Qt::NoPen);
    painter.setBrush(look(DS::live));
    constexpr double kDot = kUpdateStrip.updateDot;
    painter.drawEllipse(QRectF(x, box.center().y() - kDot / 2, kDot, kDot));
    x += kDot + kUpdateStrip.updateGap;

    const QFont bold = Fonts::rounded(DS::Type::label, QFont::DemiBold);
    const QFont plain = Fonts::rounded(DS::Type::label, QFont::Normal);
    const auto text = [&](const QString& s, const QFont& font, const QColor& color) {
        painter.setFont(font);
        painter.setPen(color);
        // Each text gets a rect of its measured width plus one point, and x then moves just past
        // it for the next piece.
        const qreal w = QFontMetricsF(font).horizontalAdvance(s);
        painter.drawText(QRectF(x, box.top(), w + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, s);
        x += w + kUpdateStrip.updateGap;
    };
    text(QStringLiteral("Update available"), bold, look(DS::ink));
    text(QStringLiteral("Version ") + m_version, plain, look(DS::muted));
    painter.setFont(bold);
    painter.setPen(look(DS::live));
    // Aligned to the box's right edge less the padding, independently of where x has reached.
    painter.drawText(box.adjusted(0, 0, -kUpdateStrip.updatePadding, 0), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Update"));
}
