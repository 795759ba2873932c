/*
 * Draws a row of tab buttons, one per SettingsTabs::kAll entry, with a one-pixel baseline and an
 * accent underline under the selected tab. Clicking a button only writes the tab into LibraryNav;
 * the strip and its buttons change when LibraryNav emits settingsTabChanged, so a change from
 * elsewhere takes the same path. The underline slides from where it was drawn to the new button,
 * driven by m_slide running from 0 to 1 and a frame ticker that repaints while it moves.
 */
#include "settings/view/SettingsTabStrip.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Hover.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr const auto& kTabs = DS::Style::settingsTabs;

QFont titleFont(bool selected)
{
    return Fonts::rounded(kTabs.text, selected ? QFont::DemiBold : QFont::Medium);
}

} // namespace

SettingsTabButton::SettingsTabButton(SettingsTab tab, const ControlKit& kit, QWidget* parent)
    : QAbstractButton(parent), m_tab(tab),
      m_hover(new Hover(this, kit.clock, {DS::hoverWash, kTabs.hover, kTabs.radius}))
{
    setAccessibleName(SettingsTabs::title(tab));
    // Reached by the Tab key but not focused by a click.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void SettingsTabButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize SettingsTabButton::sizeHint() const
{
    // The width is the semibold title's, so selecting a tab moves nothing.
    const double title = QFontMetricsF(titleFont(true)).horizontalAdvance(SettingsTabs::title(m_tab));
    return {int(std::ceil(2 * kTabs.padding + kTabs.icon + kTabs.iconGap + title)), kTabs.height};
}

void SettingsTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    // The selected tab gets no hover wash; its accent icon and ink title mark it instead.
    if (!m_selected)
        m_hover->paint(painter, rect());
    const QRectF icon(kTabs.padding, (height() - kTabs.icon) / 2, kTabs.icon, kTabs.icon);
    DuoIcon::shared().paint(painter, icon, SettingsTabs::icon(m_tab), m_selected ? look.accent() : look(DS::muted));
    painter.setFont(titleFont(m_selected));
    painter.setPen(m_selected ? look(DS::ink) : look(DS::quiet));
    painter.drawText(QRectF(icon.right() + kTabs.iconGap, 0, width() - icon.right() - kTabs.iconGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, SettingsTabs::title(m_tab));
}

// m_slide starts at 1, so the underline is drawn at rest under the initial tab; the ticker
// repaints only while m_slide is moving.
SettingsTabStrip::SettingsTabStrip(LibraryNav& nav, const ControlKit& kit, QWidget* parent)
    : QWidget(parent), m_nav(nav), m_kit(kit), m_tab(nav.settingsTab()), m_slide(kit.clock, 1),
      m_ticker(new FrameTicker(this, this, [this] { return m_slide.moving(); }))
{
    auto* row = new QHBoxLayout(this);
    // The bottom margin and the extra pixel of height leave one row under the buttons for the
    // baseline.
    row->setContentsMargins(kTabs.side, 0, kTabs.side, 1);
    row->setSpacing(kTabs.spacing);
    for (SettingsTab tab : SettingsTabs::kAll) {
        auto* button = new SettingsTabButton(tab, kit, this);
        button->setSelected(tab == nav.settingsTab());
        connect(button, &QAbstractButton::clicked, this, [this, tab] { select(tab); });
        row->addWidget(button);
        m_buttons.append(button);
    }
    row->addStretch(1);
    setFixedHeight(kTabs.height + 1);
    connect(&m_nav, &LibraryNav::settingsTabChanged, this, [this] {
        // The underline starts from where it is drawn now, so a change mid-slide glides on from there.
        m_from = underlineRect();
        m_tab = m_nav.settingsTab();
        for (SettingsTabButton* button : m_buttons)
            button->setSelected(button->tab() == m_nav.settingsTab());
        m_slide.set(0);
        // With reduced motion or a hidden strip the underline jumps straight to the new tab.
        if (m_kit.motion.reduced() || !isVisible())
            m_slide.set(1);
        else
            m_slide.animate(1, Motion::place());
        m_ticker->kick();
    });
}

void SettingsTabStrip::select(SettingsTab tab)
{
    m_nav.setSettingsTab(tab);
}

QRectF SettingsTabStrip::targetRect() const
{
    // int(m_tab) indexes m_buttons, which were filled in SettingsTabs::kAll order.
    const QRect button = m_buttons[int(m_tab)]->geometry();
    return {double(button.left()), button.bottom() + 1 - kTabs.underline, double(button.width()), kTabs.underline};
}

QRectF SettingsTabStrip::underlineRect() const
{
    const QRectF to = targetRect();
    const double t = m_slide.value();
    // Before the first change m_from is null, so the underline is simply the target.
    if (t >= 1 || m_from.isNull())
        return to;
    // Position and width are blended by t: from x 10 width 80 to x 100 width 60, at t 0.5 this
    // gives x 55 width 70.
    return {m_from.x() + (to.x() - m_from.x()) * t, to.y(), m_from.width() + (to.width() - m_from.width()) * t,
            to.height()};
}

void SettingsTabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Button positions may have moved, so any slide in progress ends at the new target.
    m_slide.set(1);
}

void SettingsTabStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Look look(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), look(DS::line));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(underlineRect(), look.accent());
}
