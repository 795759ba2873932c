/*
 * Registers the settings gallery pages. Each is a SettingsPage that owns a SettingsFixture and
 * fills a zero-margin column through a Prepare callback. pane() covers the common case: an
 * optional seed edits the fixture, the navigation picks the tab, and then a SettingsPane is built
 * over the fixture's services. Seeds must therefore run before the pane is made. Other pages put
 * their own widgets in the column, such as one tab strip per tab or a single update card.
 */
#include "Gallery.h"
#include "capture/ShortcutRecorder.h"
#include "design/ScreenStyles.h"
#include "settings/SettingsFixture.h"
#include "settings/view/AppearanceSettings.h"
#include "settings/view/GeneralSettings.h"
#include "settings/view/SettingsPane.h"
#include "settings/view/SettingsTabStrip.h"
#include "settings/view/ShortcutControl.h"
#include "settings/view/UpdateCard.h"

#include <QVBoxLayout>

namespace {

// The settings pane over its own fixture, kept alive by the page that shows it.
class SettingsPage : public QWidget
{
public:
    using Prepare = std::function<void(SettingsFixture&, QVBoxLayout&)>;

    // The callback runs inside the constructor, once the fixture member already exists.
    SettingsPage(QSize size, const Prepare& prepare) : m_size(size)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        prepare(m_fixture, *column);
    }
    ~SettingsPage() override
    {
        // The widgets go before the fixture they work on.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }
    // Returns the size the page was made with, so each page sets its own capture size.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
    SettingsFixture m_fixture;
};

// Pages that pass no size get 1040×940.
QWidget* pane(SettingsTab tab, QSize size = {1040, 940}, std::function<void(SettingsFixture&)> seed = {})
{
    return new SettingsPage(size, [tab, seed](SettingsFixture& f, QVBoxLayout& column) {
        // The seed runs first, so the pane reads the seeded state when it is built.
        if (seed)
            seed(f);
        f.nav.setSettingsTab(tab);
        column.addWidget(new SettingsPane(f.services()));
    });
}

} // namespace

void addSettingsPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("settings-general"), [] { return pane(SettingsTab::General, {1040, 620}); }});
    pages.append({QStringLiteral("settings-general-recording"), [] {
                      return new SettingsPage({1040, 620}, [](SettingsFixture& f, QVBoxLayout& column) {
                          // Built here instead of through pane() so the pane's pointer is at hand
                          // for reaching its page.
                          auto* paneWidget = new SettingsPane(f.services());
                          column.addWidget(paneWidget);
                          auto* general = qobject_cast<GeneralSettings*>(paneWidget->page());
                          // Starts the shortcut recorder with a result callback that does nothing,
                          // which leaves the control in its recording state.
                          general->findChild<ShortcutControl*>("shortcut")->recorder().start([](bool) {});
                      });
                  }});
    // Where the desktop assigns the shortcut (a portal with its own dialog), and where the session has none.
    pages.append({QStringLiteral("settings-general-desktop-shortcut"), [] {
                      return pane(SettingsTab::General, {1040, 620}, [](SettingsFixture& f) {
                          // The hot-key fake reports a shortcut the desktop assigns and that can
                          // be configured, then takes Ctrl+Shift+D.
                          f.h.hotKey.byDesktop = true;
                          f.h.hotKey.configurable = true;
                          f.h.hotKey.assign({"Ctrl", "Shift", "D"});
                      });
                  }});
    pages.append({QStringLiteral("settings-general-pluck-command"), [] {
                      return pane(SettingsTab::General, {1040, 620}, [](SettingsFixture& f) {
                          // With no hot key available, the shortcut is set only on the capture
                          // side.
                          f.h.hotKey.available = false;
                          f.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
                      });
                  }});
    pages.append({QStringLiteral("settings-general-pluck-command-gnome"), [] {
                      return pane(SettingsTab::General, {1040, 620}, [](SettingsFixture& f) {
                          f.h.hotKey.available = false;
                          // The same as the page above, with commandBindable also set.
                          f.h.hotKey.commandBindable = true;
                          f.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
                      });
                  }});
    pages.append({QStringLiteral("settings-appearance"), [] { return pane(SettingsTab::Appearance); }});
    pages.append({QStringLiteral("settings-appearance-chosen"), [] {
                      return pane(SettingsTab::Appearance, {1040, 940}, [](SettingsFixture& f) {
                          // Every appearance setting is written before the pane is built, so each
                          // control shows these values.
                          f.h.defaults.setValue("theme", "dark");
                          f.h.defaults.setValue("accent", "pink");
                          f.h.defaults.setValue("menuIcon", "fish");
                          f.h.defaults.setValue("animations", false);
                          f.h.defaults.setValue("foldersAsGrid", false);
                          f.h.defaults.setValue("compactRows", true);
                          f.h.defaults.setValue("showSiteIcons", false);
                      });
                  }});
    pages.append({QStringLiteral("settings-updates"), [] { return pane(SettingsTab::Updates, {1040, 420}); }});
    // The tab strip with each tab selected in turn.
    pages.append({QStringLiteral("settings-tabs"), [] {
                      // The height holds five strips, each its own height plus 1 plus the 12
                      // spacing, plus the 12 top margin. A 40-high strip gives 5 × 53 + 12 = 277.
                      return new SettingsPage({1040, 5 * (DS::Style::settingsTabs.height + 1 + 12) + 12},
                                              [](SettingsFixture& f, QVBoxLayout& column) {
                                                  column.setContentsMargins(0, 12, 0, 0);
                                                  column.setSpacing(12);
                                                  for (SettingsTab tab : SettingsTabs::kAll) {
                                                      // Each strip gets its own navigation, parented to
                                                      // the page, so each can show a different tab
                                                      // selected.
                                                      auto* nav = new LibraryNav(column.parentWidget());
                                                      nav->setSettingsTab(tab);
                                                      column.addWidget(new SettingsTabStrip(*nav, f.services().kit));
                                                  }
                                                  // Keeps the strips at the top if the page is taller
                                                  // than they need.
                                                  column.addStretch(1);
                                              });
                  }});
    pages.append({QStringLiteral("update-card"), [] {
                      return new SettingsPage({260, 150}, [](SettingsFixture& f, QVBoxLayout& column) {
                          column.setContentsMargins(16, 16, 16, 16);
                          // Offers version 1.4 over 1.1, with an action that does nothing.
                          column.addWidget(new UpdateCard(
                              QStringLiteral("1.4"), QStringLiteral("1.1"), [] {}, f.services().kit));
                          column.addStretch(1);
                      });
                  }});
}
