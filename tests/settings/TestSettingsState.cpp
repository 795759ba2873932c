#include "base/Defaults.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "navigation/SettingsTab.h"
#include "settings/AccentPicker.h"
#include "settings/LoginItem.h"
#include "settings/LoginSwitch.h"
#include "support/FakeLoginItem.h"
#include "support/FakeScheduler.h"
#include "support/RecordingNotice.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// What the accent picker runs on.
struct Kit
{
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Defaults defaults;
    Motion motion{defaults};
};

} // namespace

class TestSettingsState : public QObject
{
    Q_OBJECT
private slots:
    // The tabs keep their order, raw values, titles and icons; only the five raw values name a tab.
    void tabsByRawValue_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("tab"); // -1: none
        QTest::newRow("general") << "general" << int(SettingsTab::General);
        QTest::newRow("ai") << "ai" << int(SettingsTab::Ai);
        QTest::newRow("updates") << "updates" << int(SettingsTab::Updates);
        QTest::newRow("title is not raw") << "AI & MCP" << -1;
        QTest::newRow("case counts") << "General" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void tabsByRawValue()
    {
        QFETCH(QString, raw);
        QFETCH(int, tab);
        const std::optional<SettingsTab> found = SettingsTabs::fromRaw(raw);
        QCOMPARE(found ? int(*found) : -1, tab);
        if (found)
            QCOMPARE(SettingsTabs::raw(*found), raw);
    }
    void tabsInStripOrder()
    {
        QStringList titles;
        QStringList icons;
        for (SettingsTab tab : SettingsTabs::kAll) {
            titles << SettingsTabs::title(tab);
            icons << SettingsTabs::icon(tab);
        }
        QCOMPARE(titles, (QStringList{"General", "Appearance", "Data", "AI & MCP", "Updates"}));
        QCOMPARE(icons, (QStringList{"gear-six-duotone", "palette-duotone", "database-duotone", "sparkle-duotone",
                                     "seal-check-duotone"}));
    }

    // The navigation starts on General and notifies only a real change.
    void navKeepsTheTab()
    {
        LibraryNav nav;
        QCOMPARE(nav.settingsTab(), SettingsTab::General);
        QSignalSpy changed(&nav, &LibraryNav::settingsTabChanged);
        nav.setSettingsTab(SettingsTab::Updates);
        nav.setSettingsTab(SettingsTab::Updates);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(nav.settingsTab(), SettingsTab::Updates);
    }

    // The login switch ends with the real state and the one notice that says how it went.
    void loginSwitch_data()
    {
        QTest::addColumn<bool>("requested");
        QTest::addColumn<QString>("refusal"); // empty: agreed
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("notices");
        const QString willOpen = "rocket-launch-duotone|Brambin will open at login";
        const QString wontOpen = "rocket-launch-duotone|Brambin won't open at login";
        const QString refused = "warning-circle-duotone|no room";
        const QString approve = "rocket-launch-duotone|Allow it over there";
        using S = LoginItem::Status;
        QTest::newRow("on") << true << "" << int(S::Enabled) << true << QStringList{willOpen};
        QTest::newRow("off") << false << "" << int(S::NotRegistered) << false << QStringList{wontOpen};
        QTest::newRow("on refused") << true << "no room" << int(S::NotRegistered) << false << QStringList{refused};
        QTest::newRow("off refused, still on") << false << "no room" << int(S::Enabled) << true << QStringList{refused};
        // The approval notice replaces the failure notice shown just before it.
        QTest::newRow("needs approval after a refusal")
            << true << "no room" << int(S::RequiresApproval) << false << QStringList{refused, approve};
        QTest::newRow("needs approval") << true << "" << int(S::RequiresApproval) << false << QStringList{approve};
        // Agreed, but the status disagrees: no success notice.
        QTest::newRow("mismatch") << true << "" << int(S::NotFound) << false << QStringList{};
        QTest::newRow("refused but done anyway")
            << true << "odd" << int(S::Enabled) << true << QStringList{"warning-circle-duotone|odd", willOpen};
    }
    void loginSwitch()
    {
        QFETCH(bool, requested);
        QFETCH(QString, refusal);
        QFETCH(int, after);
        QFETCH(bool, on);
        QFETCH(QStringList, notices);
        FakeLoginItem item;
        if (!refusal.isEmpty())
            item.refusal = refusal;
        item.after = LoginItem::Status(after);
        RecordingNotice notice;
        QCOMPARE(LoginSwitch::change(item, notice, requested), on);
        QCOMPARE(item.calls, QList<bool>{requested});
        QStringList shown;
        for (const auto& n : notice.shown) {
            shown << n.icon + "|" + n.text;
            QVERIFY(!n.undo);
        }
        QCOMPARE(shown, notices);
    }

    // The ring moves at once; the accent is stored 0.32 s later, and only the newest of quick clicks is.
    void accentFollowsTheRing()
    {
        Kit kit;
        auto& [clock, scheduler, defaults, motion] = kit;
        AccentPicker picker(defaults, motion, scheduler);
        QCOMPARE(picker.ring(), QStringLiteral("acid"));
        QSignalSpy ring(&picker, &AccentPicker::ringChanged);

        picker.choose("pink");
        QCOMPARE(picker.ring(), QStringLiteral("pink"));
        QCOMPARE(ring.count(), 1);
        scheduler.advance(319ms);
        QVERIFY(!defaults.contains("accent"));
        picker.choose("sage");
        scheduler.advance(1ms); // the pink click wakes, but a newer click came
        QVERIFY(!defaults.contains("accent"));
        scheduler.advance(319ms);
        QCOMPARE(defaults.value("accent"), QVariant("sage"));
    }

    // A slow older click cannot overwrite a newer one stored at once under reduced motion, and the store
    // outlives the page.
    void newestClickWins()
    {
        Kit kit;
        auto& [clock, scheduler, defaults, motion] = kit;
        auto picker = std::make_unique<AccentPicker>(defaults, motion, scheduler);
        picker->choose("plum");
        defaults.setValue("animations", false);
        picker->choose("clay");
        QCOMPARE(defaults.value("accent"), QVariant("clay")); // reduced: at once
        scheduler.advance(1s);
        QCOMPARE(defaults.value("accent"), QVariant("clay"));
        defaults.remove("animations");
        picker->choose("ink");
        picker.reset();
        scheduler.advance(1s);
        QCOMPARE(defaults.value("accent"), QVariant("ink"));
    }

    // Without a click the ring names the stored accent, acid for a name that is none.
    void ringFollowsTheStoredAccent()
    {
        Kit kit;
        auto& [clock, scheduler, defaults, motion] = kit;
        AccentPicker picker(defaults, motion, scheduler);
        QSignalSpy ring(&picker, &AccentPicker::ringChanged);
        defaults.setValue("accent", "ultramarine");
        QCOMPARE(picker.ring(), QStringLiteral("ultramarine"));
        QCOMPARE(ring.count(), 1);
        defaults.setValue("accent", "Pink");
        QCOMPARE(picker.ring(), QStringLiteral("acid"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsState)
#include "TestSettingsState.moc"
