/*
 * Draws one section header of the sidebar: expanded, its title in the faint colour on a single
 * line; collapsed, only a hairline divider. A header made with a plus button keeps it at the
 * trailing end of the title line, hides it while collapsed, and re-emits its clicks as
 * plusClicked. The header font's height, rounded up, sets both the button's square and the title's
 * line.
 */
#include "sidebar/view/SidebarSectionHeader.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr const auto& kSidebarSection = DS::Style::sidebarSection;

QFont headerFont()
{
    return Fonts::rounded(DS::Type::callout, QFont::DemiBold);
}

// Rounded up so that the button's square and the title's line get the same whole-pixel height.
int lineHeight()
{
    return int(std::ceil(QFontMetricsF(headerFont()).height()));
}

// The folders' plus: the bold plus glyph in the faint colour, with no frame.
class PlusButton final : public QAbstractButton
{
public:
    explicit PlusButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(lineHeight(), lineHeight());
        setFocusPolicy(Qt::TabFocus);
        setToolTip(QStringLiteral("New folder"));
        setAccessibleName(QStringLiteral("New folder"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres a plusIcon-sized square inside the button, whatever the button's size.
        const QRectF square(QRectF(rect()).center() - QPointF(kSidebarSection.plusIcon, kSidebarSection.plusIcon) / 2,
                            QSizeF(kSidebarSection.plusIcon, kSidebarSection.plusIcon));
        DuoIcon::shared().paint(painter, square, QStringLiteral("plus-bold"), Look(this)(DS::faint));
    }
};

} // namespace

SidebarSectionHeader::SidebarSectionHeader(const QString& title, bool withPlus, QWidget* parent)
    : QWidget(parent), m_title(title)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (withPlus) {
        m_plus = new PlusButton(this);
        m_plus->setObjectName(QStringLiteral("plusButton"));
        connect(m_plus, &QAbstractButton::clicked, this, &SidebarSectionHeader::plusClicked);
    }
}

void SidebarSectionHeader::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    if (m_plus)
        m_plus->setVisible(!collapsed);
    // Needed because sizeHint() depends on m_collapsed, so the layout must ask again.
    updateGeometry();
    update();
}

QSize SidebarSectionHeader::sizeHint() const
{
    // Collapsed, the height is a dividerGap above and below a 1-pixel line; expanded, it is the
    // top margin, one title line and the bottom margin.
    return {2 * kSidebarSection.padding, m_collapsed ? 1 + 2 * kSidebarSection.dividerGap
                                                     : kSidebarSection.top + lineHeight() + kSidebarSection.bottom};
}

void SidebarSectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    if (m_collapsed) {
        // The line starts at y = dividerGap, which centres it in the collapsed height.
        painter.fillRect(QRectF(kSidebarSection.dividerPadding, kSidebarSection.dividerGap,
                                width() - 2 * kSidebarSection.dividerPadding, 1),
                         look(DS::hairline));
        return;
    }
    painter.setFont(headerFont());
    painter.setPen(look(DS::faint));
    painter.drawText(
        QRectF(kSidebarSection.padding, kSidebarSection.top, width() - 2 * kSidebarSection.padding, lineHeight()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}

void SidebarSectionHeader::resizeEvent(QResizeEvent*)
{
    // Only a resize changes the trailing edge, so the button is placed here, level with the
    // title's top.
    if (m_plus)
        m_plus->move(width() - kSidebarSection.padding - m_plus->width(), kSidebarSection.top);
}
