/*
 * Builds a settings group as a vertical stack: a heading caption, a card holding the rows in a
 * zero-spacing layout, and an optional footer caption with a sparkle icon. The card paints only
 * its fill. A separate Edge child paints the 1-point outline, and each addRow and addBlock raises
 * it again so it lies over the widget just added and covers the ends of that widget's top line.
 * The group itself paints only the card's shadow, because the shadow falls outside the card's
 * rectangle.
 */
#include "design/controls/SettingsGroup.h"

#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/controls/RowPaint.h"
#include "design/controls/SettingsRow.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr const auto& kSettingsGroup = DS::Style::settingsGroup;

// A line of text, wrapping when it must, with an optional icon before it; for the group's title and footer.
class Caption : public QWidget
{
public:
    Caption(const QString& text, QFont font, ColorPair color, QString icon, QWidget* parent)
        : QWidget(parent), m_text(text), m_font(std::move(font)), m_color(color), m_icon(std::move(icon))
    {
        // Height-for-width makes the layout ask heightForWidth, so a caption grows by a line
        // whenever a narrower width makes its text wrap again.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The 1e6-tall box leaves the height unbounded. Rounding up keeps the last wrapped line
        // from being clipped by a fraction of a point.
        return int(std::ceil(QFontMetricsF(m_font)
                                 .boundingRect(QRectF(0, 0, textWidth(width), 1e6), Qt::TextWordWrap, m_text)
                                 .height()));
    }
    // The hint's height is measured at a nominal 300-point width; the layout then asks
    // heightForWidth at the real width.
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        double x = 0;
        if (!m_icon.isEmpty()) {
            // The icon is centred on the first text line's height, not the widget's, so it stays
            // beside the first line when the text wraps onto more lines.
            const double line = QFontMetricsF(m_font).height();
            RowPaint::icon(painter,
                           QRectF(0, (line - kSettingsGroup.captionIcon) / 2, kSettingsGroup.captionIcon,
                                  kSettingsGroup.captionIcon),
                           m_icon, look(m_color));
            x = kSettingsGroup.captionIcon + kSettingsGroup.captionIconGap;
        }
        painter.setFont(m_font);
        painter.setPen(look(m_color));
        painter.drawText(QRectF(x, 0, textWidth(width()), height()), Qt::TextWordWrap, m_text);
    }

private:
    // Subtracts the icon's column when there is an icon. The floor of 10 keeps the wrap width
    // positive when the caption is squeezed narrower than its icon and gap.
    double textWidth(int width) const
    {
        return std::max(10.0,
                        width - (m_icon.isEmpty() ? 0 : kSettingsGroup.captionIcon + kSettingsGroup.captionIconGap));
    }

    QString m_text;
    QFont m_font;
    ColorPair m_color;
    QString m_icon;
};

// The card's 1-point `line` edge, laid over the rows so that their separators end under it.
class Edge : public QWidget
{
public:
    // Clicks pass through the edge to the rows lying under it.
    explicit Edge(QWidget* card) : QWidget(card) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        const double r = kSettingsGroup.radius;
        // The outer rounded rectangle minus one inset by 1 point, with its radius reduced by 1,
        // leaves a ring 1 point wide that lies wholly inside the card's bounds.
        painter.fillPath(Shapes::rounded(bounds, r) - Shapes::rounded(bounds.adjusted(1, 1, -1, -1), r - 1),
                         Look(this)(DS::line));
    }
};

// The card under the rows: its fill, and its edge above them.
class Card : public QWidget
{
public:
    // The edge is the card's first child, so rows added later would stack above it; raiseEdge puts
    // it back on top.
    explicit Card(QWidget* parent) : QWidget(parent), m_edge(new Edge(this)) {}
    void raiseEdge() { m_edge->raise(); }

protected:
    // The edge covers the whole card and follows each resize.
    void resizeEvent(QResizeEvent*) override { m_edge->setGeometry(rect()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Shapes::rounded(QRectF(rect()), kSettingsGroup.radius), Look(this)(DS::card));
    }

private:
    Edge* m_edge;
};

} // namespace

SettingsGroup::SettingsGroup(const QString& title, const QString& footer, QWidget* parent)
    : QWidget(parent), m_title(title), m_footer(footer), m_card(new Card(this))
{
    auto* layout = new QVBoxLayout(this);
    // The bottom margin is the room that separates this group from the next one below it.
    layout->setContentsMargins(0, 0, 0, int(kSettingsGroup.bottom));
    layout->setSpacing(int(kSettingsGroup.spacing));
    auto* heading = new Caption(title, kSettingsGroup.heading.font(), DS::faint, {}, this);
    auto* headingRow = new QHBoxLayout;
    headingRow->setContentsMargins(int(kSettingsGroup.headingInset), 0, int(kSettingsGroup.headingInset), 0);
    headingRow->addWidget(heading);
    layout->addLayout(headingRow);

    m_card->setObjectName(QStringLiteral("groupCard"));
    m_rowsLayout = new QVBoxLayout(m_card);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    layout->addWidget(m_card);

    // Without a footer, m_footerView stays null and setFooterShown does nothing.
    if (!footer.isEmpty()) {
        m_footerView =
            new Caption(footer, kSettingsGroup.footer.font(), DS::label, QStringLiteral("sparkle-duotone"), this);
        m_footerView->setObjectName(QStringLiteral("groupFooter"));
        auto* footerRow = new QHBoxLayout;
        footerRow->setContentsMargins(int(kSettingsGroup.headingInset), int(kSettingsGroup.footerTop),
                                      int(kSettingsGroup.headingInset), 0);
        footerRow->addWidget(m_footerView);
        layout->addLayout(footerRow);
    }
}

void SettingsGroup::addRow(SettingsRow* row)
{
    // Only the row added while the list is still empty is marked first. Blocks never enter m_rows,
    // so a row added after a block is still marked first if no other row came before it.
    row->setFirst(m_rows.isEmpty());
    m_rows.append(row);
    m_rowsLayout->addWidget(row);
    // m_card is always the Card made in the constructor, so the static_cast reaches raiseEdge.
    static_cast<Card*>(m_card)->raiseEdge();
}

void SettingsGroup::addBlock(QWidget* block)
{
    m_rowsLayout->addWidget(block);
    static_cast<Card*>(m_card)->raiseEdge();
}

void SettingsGroup::setFooterShown(bool shown)
{
    if (m_footerView)
        m_footerView->setVisible(shown);
}

void SettingsGroup::paintEvent(QPaintEvent*)
{
    // The card's faint shadow falls below it, where only the group can draw.
    const Look look(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's geometry is in the group's coordinates, so the shadow's shape lines up with the
    // card drawn over it.
    const QRectF card(m_card->geometry());
    const QPainterPath shape = Shapes::rounded(card, kSettingsGroup.radius);
    Shadow::paint(painter, shape, DS::Shadows::settingsGroup.style(look));
}
