/*
 * Draws the update reminder card by hand and places its one real child, the install button. The
 * head is the icon beside a two-line text block, and its height comes from headHeight, which
 * sizeHint, resizeEvent and paintEvent all use. Because of that, the painted head and the button
 * below it line up: padding, head, spacing, button, padding. A click on the button runs the
 * install callback given to the constructor.
 */
#include "settings/view/UpdateCard.h"

#include "design/ControlStyles.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSButton.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr const auto& kUpdateCard = DS::Style::updateCard;

QFont titleFont()
{
    return kUpdateCard.title.font();
}

QFont detailFont()
{
    return kUpdateCard.detail.font();
}

// The head is as tall as the icon or the two text lines plus one pixel between them, whichever is
// larger. For example, an icon of 32 with lines of 16 and 14 gives max(32, 31) = 32.
double headHeight()
{
    const double text = QFontMetricsF(titleFont()).height() + 1 + QFontMetricsF(detailFont()).height();
    return std::max(kUpdateCard.icon, text);
}

} // namespace

UpdateCard::UpdateCard(const QString& version, const QString& appVersion, std::function<void()> install,
                       const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_version(version), m_appVersion(appVersion),
      m_button(
          new DSButton(QStringLiteral("Update now"), QStringLiteral("download-simple-duotone"), true, true, kit, this))
{
    m_button->setObjectName(QStringLiteral("updateNow"));
    setAccessibleName(QStringLiteral("Update available"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The callback is moved into the lambda. If it is empty, a click does nothing.
    connect(m_button, &QAbstractButton::clicked, this, [install = std::move(install)] {
        if (install)
            install();
    });
}

QString UpdateCard::detail() const
{
    return QStringLiteral("Version ") + m_version + QStringLiteral(" · you have ") + m_appVersion;
}

// The height is the padding above and below, plus the head, the gap and one button height, rounded
// up to whole pixels. The width of 220 is only a preference, since the horizontal policy is
// Preferred.
QSize UpdateCard::sizeHint() const
{
    return {220,
            int(std::ceil(2 * kUpdateCard.padding + headHeight() + kUpdateCard.spacing + DS::Style::button.height))};
}

void UpdateCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button spans the card's width inside the padding and sits just under the head, at the
    // same offset that sizeHint reserves for it.
    m_button->setGeometry(QRectF(kUpdateCard.padding, kUpdateCard.padding + headHeight() + kUpdateCard.spacing,
                                 width() - 2 * kUpdateCard.padding, DS::Style::button.height)
                              .toRect());
}

void UpdateCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    // The box is inset by half a pixel so the 1-pixel border falls on whole pixels instead of
    // being half cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look(DS::border), 1));
    painter.setBrush(look(DS::card));
    painter.drawRoundedRect(box, DS::Radius::sheet, DS::Radius::sheet);

    const double head = headHeight();
    // The icon is centred vertically in the head, so when the text block is taller the icon sits
    // lower by half the difference.
    DuoIcon::shared().paint(painter,
                            QRectF(kUpdateCard.padding, kUpdateCard.padding + (head - kUpdateCard.icon) / 2,
                                   kUpdateCard.icon, kUpdateCard.icon),
                            QStringLiteral("arrow-circle-up-duotone"), look(DS::live));
    // The text starts after the icon and its gap and gets the rest of the width, less the right
    // padding.
    const double x = kUpdateCard.padding + kUpdateCard.icon + kUpdateCard.iconGap;
    const double width = this->width() - x - kUpdateCard.padding;
    const QFontMetricsF title(titleFont());
    const QFontMetricsF detailMetrics(detailFont());
    const double textHeight = title.height() + 1 + detailMetrics.height();
    // The text block is centred in the head the same way as the icon.
    const double top = kUpdateCard.padding + (head - textHeight) / 2;
    painter.setFont(titleFont());
    painter.setPen(look(DS::ink));
    // Both lines are elided on the right to the available width, so a narrow card shortens the
    // text instead of drawing into the padding.
    painter.drawText(QRectF(x, top, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(QStringLiteral("Update available"), Qt::ElideRight, width));
    painter.setFont(detailFont());
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(x, top + title.height() + 1, width, detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(detail(), Qt::ElideRight, width));
}
