/*
 * Paints the summary column for a fixed list of links, all in paintEvent. It draws a title and a
 * summary line, up to kListed rows of site icon and title, the "and N more" line, and a footer
 * placed from the bottom. The icon cache's changed signal repaints the whole widget.
 */
#include "details/view/BulkSummary.h"

#include "base/ShownText.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "details/BulkSummaryText.h"
#include "media/SiteIconImages.h"
#include "widgets/Favicon.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr const auto& kBulkSummary = DS::Style::bulkSummary;

QFont textFont(qreal size)
{
    return Fonts::rounded(size, QFont::Normal);
}

} // namespace

BulkSummary::BulkSummary(const QList<SavedLink>& links, SiteIconImages* icons, QWidget* parent)
    : QWidget(parent), m_links(links), m_icons(icons)
{
    setFixedWidth(kBulkSummary.width);
    // Icons are optional: without a cache, each tile is painted with no site image.
    if (m_icons)
        connect(m_icons, &SiteIconImages::changed, this, qOverload<>(&QWidget::update));
}

void BulkSummary::paintEvent(QPaintEvent*)
{
    const Look look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), look(DS::panel));
    painter.fillRect(QRectF(0, 0, 1, height()), look(DS::line));

    const double width = kBulkSummary.width - 2 * kBulkSummary.padding;
    // Draws one elided line at `top`, one font height tall, and returns the y below it, so calls
    // chain down the column.
    auto line = [&](const QString& text, const QFont& font, const ColorPair& color, double top) {
        painter.setFont(font);
        painter.setPen(look(color));
        const QFontMetricsF metrics(font);
        painter.drawText(QRectF(kBulkSummary.padding, top, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, width));
        return top + metrics.height();
    };

    double y = kBulkSummary.padding;
    y = line(BulkSummaryText::title(m_links.size()), Fonts::rounded(DS::Type::title, QFont::Black), DS::ink, y);
    // Leaves 4 points below the title, then 18 before the list.
    y = line(BulkSummaryText::summaryLine(m_links), textFont(DS::Type::label), DS::muted, y + 4);
    y += 18;
    const QFont titleFont = textFont(DS::Type::callout);
    const QFontMetricsF titleMetrics(titleFont);
    // Shows at most kListed rows, so a list of 12 shows 8 here and "and 4 more" below.
    for (qsizetype i = 0; i < std::min(m_links.size(), BulkSummaryText::kListed); ++i) {
        const SavedLink& link = m_links[i];
        const QRectF tile(kBulkSummary.padding, y, kBulkSummary.tile, kBulkSummary.tile);
        // The icon is looked up by the link's URL at every paint, so one loaded later shows after
        // the changed signal's repaint.
        Favicon::paint(painter, tile, 13, look(DS::card), m_icons ? m_icons->icon(link.url) : std::nullopt, false,
                       look);
        painter.setFont(titleFont);
        painter.setPen(look(DS::body));
        // Titles start 8 points right of the tile and are elided to the room left before the right
        // padding.
        const double textLeft = kBulkSummary.padding + kBulkSummary.tile + 8;
        painter.drawText(QRectF(textLeft, y, kBulkSummary.width - kBulkSummary.padding - textLeft, kBulkSummary.tile),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(ShownText::oneLine(ShownText::title(link.title, link.url)),
                                                 Qt::ElideRight, kBulkSummary.width - kBulkSummary.padding - textLeft));
        y += kBulkSummary.tile + 8;
    }
    if (const QString more = BulkSummaryText::moreLine(m_links.size()); !more.isEmpty())
        line(more, textFont(DS::Type::label), DS::muted, y);

    const QFont footFont = textFont(DS::Type::label);
    const QFontMetricsF footMetrics(footFont);
    // Measures the footer with word wrap inside the text width; the 1000 height only bounds the
    // measurement.
    const QRectF foot = footMetrics.boundingRect(QRectF(kBulkSummary.padding, 0, width, 1000), Qt::TextWordWrap,
                                                 QString::fromLatin1(BulkSummaryText::kFooter));
    painter.setFont(footFont);
    painter.setPen(look(DS::muted));
    // Placed by its wrapped height above the bottom padding, whatever the length of the list
    // above.
    painter.drawText(
        QRectF(kBulkSummary.padding, height() - kBulkSummary.padding - foot.height(), width, foot.height()),
        Qt::AlignLeft | Qt::TextWordWrap, QString::fromLatin1(BulkSummaryText::kFooter));
}
