#include "settings/view/UpdateCard.h"

#include "design/ControlStyles.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/DSButton.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double kPadding = DS::Space::padding;
constexpr double kIcon = 20;
constexpr double kGap = DS::Space::s9;
constexpr double kSpacing = DS::Space::inset;

QFont titleFont()
{
    return Fonts::rounded(DS::Type::body, QFont::DemiBold);
}

QFont detailFont()
{
    return Fonts::rounded(DS::Type::footnote, QFont::Normal);
}

double headHeight()
{
    const double text = QFontMetricsF(titleFont()).height() + 1 + QFontMetricsF(detailFont()).height();
    return std::max(kIcon, text);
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
    connect(m_button, &QAbstractButton::clicked, this, [install = std::move(install)] {
        if (install)
            install();
    });
}

QString UpdateCard::detail() const
{
    return QStringLiteral("Version ") + m_version + QStringLiteral(" · you have ") + m_appVersion;
}

QSize UpdateCard::sizeHint() const
{
    return {220, int(std::ceil(2 * kPadding + headHeight() + kSpacing + DS::Style::button.height))};
}

void UpdateCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_button->setGeometry(
        QRectF(kPadding, kPadding + headHeight() + kSpacing, width() - 2 * kPadding, DS::Style::button.height)
            .toRect());
}

void UpdateCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look(DS::border), 1));
    painter.setBrush(look(DS::card));
    painter.drawRoundedRect(box, DS::Radius::sheet, DS::Radius::sheet);

    const double head = headHeight();
    DuoIcon::shared().paint(painter, QRectF(kPadding, kPadding + (head - kIcon) / 2, kIcon, kIcon),
                            QStringLiteral("arrow-circle-up-duotone"), look(DS::live));
    const double x = kPadding + kIcon + kGap;
    const double width = this->width() - x - kPadding;
    const QFontMetricsF title(titleFont());
    const QFontMetricsF detailMetrics(detailFont());
    const double textHeight = title.height() + 1 + detailMetrics.height();
    const double top = kPadding + (head - textHeight) / 2;
    painter.setFont(titleFont());
    painter.setPen(look(DS::ink));
    painter.drawText(QRectF(x, top, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(QStringLiteral("Update available"), Qt::ElideRight, width));
    painter.setFont(detailFont());
    painter.setPen(look(DS::muted));
    painter.drawText(QRectF(x, top + title.height() + 1, width, detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(detail(), Qt::ElideRight, width));
}
