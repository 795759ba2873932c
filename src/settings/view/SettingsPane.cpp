/*
 * Assembles the settings section as a column: a fixed-height header, the tab strip, and a scroll
 * area holding the current page. The selected tab is read from LibraryNav at construction and
 * again on every settingsTabChanged. showTab() then builds a new page through makePage, wraps it
 * in a padded holder, swaps that holder into the scroll area and reorders keyboard focus by
 * layout. The previous holder is hidden and deleted, and m_page points at the new page.
 */
#include "settings/view/SettingsPane.h"

#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/PaneBar.h"
#include "navigation/LibraryNav.h"
#include "settings/view/AISettingsPage.h"
#include "settings/view/AppearanceSettings.h"
#include "settings/view/DataSettings.h"
#include "settings/view/GeneralSettings.h"
#include "settings/view/SettingsTabStrip.h"
#include "settings/view/UpdatesGroup.h"
#include "widgets/TokenLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr const auto& kSettingsPane = DS::Style::settingsPane;

// The header row: its title begins after the control the window floats over the panes (the collapsed
// sidebar's expand button), as every pane bar's does.
class Header final : public QWidget
{
public:
    Header()
    {
        setProperty(PaneBar::kMakesRoomProperty, true);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(kSettingsPane.padding, 0, kSettingsPane.padding, 0);
        m_row->setSpacing(DS::Space::inset);
    }

    QHBoxLayout* row() const { return m_row; }

protected:
    // The left margin is recomputed from PaneBar::clearLeft whenever layout, visibility, size or
    // parent may have changed; it is rounded up, so 52.3 becomes 53.
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::ParentChange: {
            const int left = int(std::ceil(PaneBar::clearLeft(this, kSettingsPane.padding)));
            // Set only when it differs, since new margins request another layout and would bring
            // this event back.
            if (m_row->contentsMargins().left() != left)
                m_row->setContentsMargins(left, 0, kSettingsPane.padding, 0);
            break;
        }
        default:
            break;
        }
        return QWidget::event(event);
    }

private:
    QHBoxLayout* m_row;
};

} // namespace

SettingsPane::SettingsPane(const SettingsServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new Header;
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(kHeader);
    QHBoxLayout* row = header->row();
    if (m_services.headerLead)
        row->addWidget(m_services.headerLead);
    auto* title =
        new TokenLabel(QStringLiteral("Settings"), Fonts::rounded(DS::Type::largeTitle, QFont::ExtraBold), DS::ink);
    title->setObjectName(QStringLiteral("title"));
    title->setAccessibleName(title->text());
    // The title keeps its preferred width while the subtitle's Ignored policy and stretch 1 give
    // it only what is left, so a narrow window squeezes the subtitle first.
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(title);
    QFont subtitleFont = font();
    Fonts::setSize(subtitleFont, DS::Type::callout);
    auto* subtitle = new TokenLabel(QStringLiteral("How Brambin works for you · everything stays on this computer"),
                                    subtitleFont, DS::muted);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setAccessibleName(subtitle->text());
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(subtitle, 1);
    column->addWidget(header);

    m_strip = new SettingsTabStrip(m_services.nav, m_services.kit);
    m_strip->setObjectName(QStringLiteral("strip"));
    column->addWidget(m_strip);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setAccessibleName(QStringLiteral("Settings"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The holder follows the viewport's width, and with no horizontal scrollbar the page scrolls
    // only vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    connect(&m_services.nav, &LibraryNav::settingsTabChanged, this, &SettingsPane::showTab);
    showTab();
}

// The Updates tab without an UpdateState, and any value not listed, get an empty page.
QWidget* SettingsPane::makePage(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::General:
        return new GeneralSettings(m_services);
    case SettingsTab::Appearance:
        return new AppearanceSettings(m_services);
    case SettingsTab::Updates:
        if (m_services.updates) {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new UpdatesGroup(*m_services.updates, m_services.appVersion, m_services.kit));
            column->addStretch(1);
            return page;
        }
        break;
    case SettingsTab::Data:
        return new DataSettings(m_services);
    case SettingsTab::Ai:
        return new AISettingsPage(m_services);
    }
    return new QWidget;
}

void SettingsPane::showTab()
{
    // Pages keep nothing across tab switches: each is made afresh, and the old one's hiding ends what it
    // was doing (a shortcut recording resumes the old shortcut).
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(kSettingsPane.padding, kSettingsPane.padding, kSettingsPane.padding, kSettingsPane.padding);
    row->setSpacing(0);
    m_page = makePage(m_services.nav.settingsTab());
    m_page->setMaximumWidth(kPageWidth);
    // With the page's stretch 1 and the trailing stretch 0, the page grows up to kPageWidth and
    // the spacer takes the rest, keeping the page at the left and its top at the top.
    row->addWidget(m_page, 1, Qt::AlignTop);
    row->addStretch(0);
    // The old holder is hidden at once but deleted only when control returns to the event loop, so
    // a call that reached here from inside the old page does not return into a deleted widget.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(holder);
    // A page made later joins the window's Tab chain at its end; Tab goes from the tabs into it.
    KeyActivation::orderByLayout(this);
}

void SettingsPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole pane with the window colour; the scroll viewport does not fill its own
    // background.
    painter.fillRect(rect(), Look(this)(DS::window));
}
