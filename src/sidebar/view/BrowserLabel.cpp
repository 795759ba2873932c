/*
 * Shows a link's source as an optional application icon followed by its elided name, or a dash
 * when there is no name. The widget keeps what setSource gives it and paints through the static
 * paint(), which other painters can call with their own bounds. sizeHint measures the same layout,
 * so measured and drawn sizes agree.
 */
#include "sidebar/view/BrowserLabel.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "sidebar/view/AppIcon.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr const auto& kBrowserLabel = DS::Style::browserLabel;

// The application font at the label's text size; sizeHint and paint both use it, so measured and
// drawn widths match.
QFont labelFont()
{
    QFont font = QApplication::font();
    Fonts::setSize(font, kBrowserLabel.text);
    return font;
}

} // namespace

BrowserLabel::BrowserLabel(AppIcon* icons, QWidget* parent) : QWidget(parent), m_icons(icons)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void BrowserLabel::setSource(const std::optional<QString>& name, const std::optional<QString>& appId)
{
    m_name = name;
    m_appId = appId;
    setToolTip(name.value_or(QString()));
    // The width depends on the name and on whether an icon exists, so the layout is asked to
    // measure again before the repaint.
    updateGeometry();
    update();
}

QSize BrowserLabel::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    qreal width = metrics.horizontalAdvance(m_name.value_or(kDash));
    // Room for the icon is reserved only when paint would draw one: a name is present and the icon
    // is not null.
    if (m_name && m_icons && !m_icons->image(m_appId).isNull())
        width += kBrowserLabel.icon + kBrowserLabel.gap;
    return {int(std::ceil(width)), int(std::ceil(std::max(metrics.height(), kBrowserLabel.icon)))};
}

void BrowserLabel::paint(QPainter& painter, const QRectF& bounds, const std::optional<QString>& name,
                         const std::optional<QString>& appId, AppIcon* icons, const Look& look)
{
    painter.save();
    painter.setFont(labelFont());
    if (!name) {
        painter.setPen(look(DS::browserLabel));
        painter.drawText(bounds, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kDash);
        painter.restore();
        return;
    }
    QRectF text = bounds;
    const QIcon icon = icons ? icons->image(appId) : QIcon();
    if (!icon.isNull()) {
        const QRectF square(bounds.left(), bounds.center().y() - kBrowserLabel.icon / 2, kBrowserLabel.icon,
                            kBrowserLabel.icon);
        icon.paint(&painter, square.toAlignedRect());
        text.setLeft(square.right() + kBrowserLabel.gap);
    }
    painter.setPen(look(DS::quiet));
    // Elided to the room left after the icon; a negative width is clamped to zero.
    const QString shown = QFontMetricsF(painter.font()).elidedText(*name, Qt::ElideRight, std::max(0.0, text.width()));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void BrowserLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), m_name, m_appId, m_icons, Look(this));
}
