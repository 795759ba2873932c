/*
 * Paints and places the top of the sidebar. The collapse button draws its own glyph under its
 * Hover wash and Dip transform. The header either paints the wordmark below the strip or shows the
 * application's icon centred under it. setCollapsed switches which child is visible, loads the
 * icon at the screen's pixel ratio, asks for a new size and places the children again. place runs
 * again on every resize, and a left press hands the window to the platform to move.
 */
#include "sidebar/view/SidebarHeader.h"

#include "base/KeyGlyphs.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/Dip.h"
#include "design/effects/Hover.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// A reference to the shared style, so every value below is read from that one place.
constexpr const auto& kSidebarHeader = DS::Style::sidebarHeader;

// Rounds the font's fractional line height up, so the size hint and the text rectangle in
// paintEvent agree and the wordmark is never clipped.
int wordmarkHeight()
{
    return int(std::ceil(QFontMetricsF(Fonts::wordmark(kSidebarHeader.wordmark)).height()));
}

} // namespace

SidebarCollapseButton::SidebarCollapseButton(const Motion& motion, const Clock& clock, QWidget* parent)
    : QAbstractButton(parent),
      m_hover(new Hover(this, clock, {.tint = DS::sidebarWhite, .amount = 0.08, .radius = DS::Radius::chip})),
      m_dip(new Dip(this, motion, clock))
{
    setFixedSize(kSize);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(KeyGlyphs::shownText(QStringLiteral("Hide sidebar (⌃⌘S)")));
    setAccessibleName(QStringLiteral("Hide sidebar"));
}

void SidebarCollapseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    // The wash is painted before the Dip transform is added, so only the glyph moves and the wash
    // stays still.
    m_hover->paint(painter, QRectF(rect()));
    painter.setTransform(m_dip->transform(QRectF(rect())), true);
    // The sidebar glyph at the size of 13-point text, medium weight: a window with its left column ruled off.
    const QSizeF glyph(15, 12);
    // Centres the 15 × 12 glyph on the button. The inset of 0.65 is half the 1.3 pen, so the
    // stroke stays inside the glyph box. For the 28 × 24 button the centre is (14, 12), the box
    // runs from (6.5, 6) to (21.5, 18), and the inset frame runs from (7.15, 6.65) to (20.85,
    // 17.35).
    const QRectF frame = QRectF(QRectF(rect()).center() - QPointF(glyph.width(), glyph.height()) / 2, glyph)
                             .adjusted(0.65, 0.65, -0.65, -0.65);
    QPen pen(look(DS::faint), 1.3);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, DS::Radius::glyph, DS::Radius::glyph);
    // The ruled-off column sits at 36% of the frame's width: 7.15 + 13.7 × 0.36 ≈ 12.08.
    const qreal column = frame.left() + frame.width() * 0.36;
    painter.drawLine(QPointF(column, frame.top()), QPointF(column, frame.bottom()));
}

SidebarHeader::SidebarHeader(const Motion& motion, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_collapse(new SidebarCollapseButton(motion, clock, this)), m_appIcon(new QLabel(this))
{
    m_collapse->setObjectName(QStringLiteral("collapseButton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_appIcon->setFixedSize(kSidebarHeader.appIcon, kSidebarHeader.appIcon);
    m_appIcon->setObjectName(QStringLiteral("appIcon"));
    m_appIcon->setToolTip(kWordmark);
    // The label stays a target for the pointer, so it can answer it with its tooltip.
    m_appIcon->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    connect(m_collapse, &QAbstractButton::clicked, this, &SidebarHeader::collapseClicked);
    // Runs once here so that visibility, the pixmap and the positions start consistent with
    // m_collapsed.
    setCollapsed(false);
}

void SidebarHeader::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_collapse->setVisible(!collapsed);
    m_appIcon->setVisible(collapsed);
    if (collapsed) {
        // The icon is rendered at the widget's device pixel ratio each time the header collapses,
        // so it is sharp on dense screens.
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap =
            QApplication::windowIcon().pixmap(QSize(kSidebarHeader.appIcon, kSidebarHeader.appIcon), ratio);
        m_appIcon->setPixmap(pixmap);
    }
    // The two states have different heights, so the layout must ask for the size hint again.
    updateGeometry();
    place();
    update();
}

QSize SidebarHeader::sizeHint() const
{
    // The width is only the icon's width, the least the collapsed header needs; the Expanding
    // policy stretches it when expanded.
    const int height = m_collapsed ? kSidebarHeader.strip + kSidebarHeader.collapsedGap + kSidebarHeader.appIcon +
                                         kSidebarHeader.collapsedBottom
                                   : kSidebarHeader.strip + wordmarkHeight() + kSidebarHeader.wordmarkBottom;
    return {kSidebarHeader.appIcon, height};
}

void SidebarHeader::paintEvent(QPaintEvent*)
{
    if (m_collapsed)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    painter.setFont(Fonts::wordmark(kSidebarHeader.wordmark));
    painter.setPen(look(DS::ink));
    painter.drawText(QRectF(kSidebarHeader.wordmarkPadding, kSidebarHeader.strip,
                            width() - 2 * kSidebarHeader.wordmarkPadding, wordmarkHeight()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kWordmark);
}

void SidebarHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // There is no native handle before the window is created, so the press then only falls
        // through to QWidget.
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
    }
    QWidget::mousePressEvent(event);
}

void SidebarHeader::resizeEvent(QResizeEvent*)
{
    place();
}

void SidebarHeader::place()
{
    // The button sits flush with the trailing edge and is centred in the strip; the integer
    // division rounds odd remainders up toward the top.
    m_collapse->move(width() - SidebarCollapseButton::kSize.width(),
                     (kSidebarHeader.strip - SidebarCollapseButton::kSize.height()) / 2);
    // The icon is centred across the width and sits collapsedGap below the strip, matching the
    // height sizeHint gives for the collapsed state.
    m_appIcon->move((width() - kSidebarHeader.appIcon) / 2, kSidebarHeader.strip + kSidebarHeader.collapsedGap);
}
