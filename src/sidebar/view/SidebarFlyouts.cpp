/*
 * Builds the two panels the collapsed sidebar shows in its hover flyouts. pinned() puts a header
 * with a pin-count hint over a PinGrid of the model's pinned links. It connects to the model so
 * that the grid, the hint and the panel's size follow later changes. feedback() puts a header over
 * three FeedbackFlyoutRow buttons, each of which passes its index to a callback. FeedbackFlyoutRow
 * paints a hover wash, then under its dip transform an icon on a faint rounded square and a title
 * over a subtitle, centred as a block. Both panels are made without a parent, so the caller owns
 * them.
 */
#include "sidebar/view/SidebarFlyouts.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/Dip.h"
#include "design/effects/Hover.h"
#include "design/effects/Shapes.h"
#include "sidebar/SidebarModel.h"
#include "sidebar/view/PinGrid.h"
#include "widgets/TokenLabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QFont uiFont(qreal size, QFont::Weight weight = QFont::Normal)
{
    return Fonts::rounded(size, weight);
}

// A line of text in one font and token, named for the tests and for screen readers by its first text.
TokenLabel* tokenText(const QString& text, const QFont& font, ColorPair color, QWidget* parent)
{
    auto* label = new TokenLabel(text, font, color, parent);
    // The object name is the text itself; two labels with the same text share a name.
    label->setObjectName(text);
    label->setAccessibleName(text);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return label;
}

// Adds a title on the left and a muted note pushed to the right by a stretch. The labels are
// parented to the column's widget. When noteText is given, it receives the note label so the
// caller can change it later.
QHBoxLayout* headerRow(QVBoxLayout* column, const QString& title, const QString& note, TokenLabel** noteText)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    QWidget* parent = column->parentWidget();
    row->addWidget(tokenText(title, uiFont(DS::Type::callout, QFont::DemiBold), DS::ink, parent));
    row->addStretch(1);
    auto* hint = tokenText(note, uiFont(DS::Type::caption), DS::muted, parent);
    row->addWidget(hint);
    if (noteText)
        *noteText = hint;
    column->addLayout(row);
    return row;
}

} // namespace

FeedbackFlyoutRow::FeedbackFlyoutRow(const QString& icon, std::optional<ColorPair> color, const QString& title,
                                     const QString& subtitle, const Motion& motion, const Clock& clock, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_color(color), m_title(title), m_subtitle(subtitle),
      m_hover(new Hover(this, clock, {.tint = DS::ink, .amount = 0.06, .radius = DS::Radius::control})),
      m_dip(new Dip(this, motion, clock))
{
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FeedbackFlyoutRow::sizeHint() const
{
    // The content is 30 high with 5 above and below, so the hint is 200 by 40.
    return {200, 30 + 2 * 5};
}

void FeedbackFlyoutRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    // The hover wash is painted before the dip transform is applied, so the wash keeps its full
    // size while the content dips.
    m_hover->paint(painter, QRectF(rect()));
    painter.setTransform(m_dip->transform(QRectF(rect())), true);
    constexpr auto& kSidebar = DS::Style::sidebar;
    // The icon square sits at a fixed inset from the left and is centred vertically.
    const QRectF tile(kSidebar.flyoutTileInset, (height() - kSidebar.flyoutTile) / 2.0, kSidebar.flyoutTile,
                      kSidebar.flyoutTile);
    Shapes::fillRounded(painter, tile, DS::Radius::barButton, look(DS::ink), kSidebar.flyoutTileWash);
    // A row without a colour of its own takes the accent.
    const QColor iconColor = m_color ? look(*m_color) : look.accent();
    constexpr double kIcon = kSidebar.flyoutIcon;
    DuoIcon::shared().paint(painter, QRectF(tile.center() - QPointF(kIcon / 2, kIcon / 2), QSizeF(kIcon, kIcon)),
                            m_icon, iconColor);

    const QFont titleFont = uiFont(DS::Type::body, QFont::DemiBold);
    const QFont subtitleFont = uiFont(DS::Type::footnote);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal subtitleHeight = QFontMetricsF(subtitleFont).height();
    const qreal left = tile.right() + kSidebar.flyoutTextGap;
    // The title, the gap and the subtitle are centred as one block. For example, with a height of
    // 40, a title 17 high, a gap of 2 and a subtitle 14 high, top is (40 − 17 − 2 − 14) / 2 = 3.5.
    const qreal top = (height() - titleHeight - kSidebar.flyoutLineGap - subtitleHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(look(DS::ink));
    painter.drawText(QRectF(left, top, width() - left - kSidebar.flyoutEnd, titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
    painter.setFont(subtitleFont);
    painter.setPen(look(DS::muted));
    painter.drawText(
        QRectF(left, top + titleHeight + kSidebar.flyoutLineGap, width() - left - kSidebar.flyoutEnd, subtitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter, m_subtitle);
}

QWidget* SidebarFlyouts::pinned(const SidebarModel& model, LinkStore& store, LibraryNav& nav, SiteIconImages* icons,
                                const Motion& motion, const Clock& clock)
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pinnedFlyout"));
    panel->setFixedWidth(DS::Style::sidebar.pinnedFlyout);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(DS::Space::inset, DS::Space::inset, DS::Space::inset, DS::Space::inset);
    column->setSpacing(DS::Space::controlGap);
    TokenLabel* hint = nullptr;
    // The hint text comes from the model and depends on how many links are pinned.
    headerRow(column, QStringLiteral("Pinned"), SidebarModel::pinnedHint(model.content().pinned.size()), &hint);
    // false tells the grid it is not on the dark sidebar, since flyouts draw in the application's
    // appearance.
    auto* grid = new PinGrid(store, nav, icons, false, motion, clock, panel);
    grid->setLinks(model.content().pinned);
    column->addWidget(grid);
    // The connection is tied to the panel, so it ends when the panel is deleted. The lambda holds
    // the model by reference, so the model must outlive the panel.
    QObject::connect(&model, &SidebarModel::changed, panel, [&model, grid, hint, panel] {
        grid->setLinks(model.content().pinned);
        hint->setText(SidebarModel::pinnedHint(model.content().pinned.size()));
        // A change in the pin count can change the grid's height, so the panel is resized to fit.
        panel->adjustSize();
    });
    return panel;
}

QWidget* SidebarFlyouts::feedback(const std::function<void(int kind)>& show, const Motion& motion, const Clock& clock)
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("feedbackFlyout"));
    panel->setFixedWidth(DS::Style::sidebar.feedbackFlyout);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(DS::Space::inset, DS::Space::inset, DS::Space::inset, DS::Space::inset);
    column->setSpacing(DS::Space::hairline);
    QHBoxLayout* header =
        headerRow(column, QStringLiteral("Feedback"), QStringLiteral("goes straight to the maker"), nullptr);
    // The header is indented to line up with the rows' content and keeps a small gap above the
    // first row.
    header->setContentsMargins(DS::Space::itemGap, 0, DS::Space::itemGap, DS::Space::labelGap);
    struct Entry
    {
        const char* icon;
        std::optional<ColorPair> color;
        const char* title;
        const char* subtitle;
    };
    // The order of the entries fixes the kind numbers the callback receives: 0 for bug, 1 for
    // idea, 2 for review.
    const Entry entries[] = {
        {"bug-duotone", DS::feedbackBug, "Report a bug", "Something broken or odd"},
        {"lightbulb-duotone", DS::feedbackIdea, "Suggest an idea", "A feature you'd like"},
        {"star-duotone", std::nullopt, "Rate Brambin", "Leave a review"},
    };
    // The loop bound matches the three entries above; an entry added there must raise it.
    for (int kind = 0; kind < 3; ++kind) {
        const Entry& entry = entries[kind];
        // Icon names are read as Latin-1 and the visible text as UTF-8.
        auto* row = new FeedbackFlyoutRow(QString::fromLatin1(entry.icon), entry.color, QString::fromUtf8(entry.title),
                                          QString::fromUtf8(entry.subtitle), motion, clock, panel);
        // show is copied into each lambda, and an empty callback makes the rows do nothing.
        QObject::connect(row, &QAbstractButton::clicked, panel, [show, kind] {
            if (show)
                show(kind);
        });
        column->addWidget(row);
    }
    return panel;
}
