#include "app/Presence.h"
#include "base/Defaults.h"
#include "support/FakeScheduler.h"

#include <QSignalSpy>
#include <QTest>

using Policy = Presence::Policy;
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The stored texts the rules are asked about; absent is a key never written.
void presenceRows()
{
    QTest::addColumn<std::optional<QString>>("presence");
}

} // namespace

class TestPresence : public QObject
{
    Q_OBJECT
private slots:
    // Tray only exactly when "menubar" (or nothing) is stored and no titled window is on screen.
    void policy_data()
    {
        presenceRows();
        QTest::addColumn<bool>("window");
        QTest::addColumn<Policy>("policy");
        QTest::newRow("menubar") << std::optional<QString>("menubar") << false << Policy::Accessory;
        QTest::newRow("absent") << std::optional<QString>() << false << Policy::Accessory;
        QTest::newRow("menubar with a window") << std::optional<QString>("menubar") << true << Policy::Regular;
        QTest::newRow("both") << std::optional<QString>("both") << false << Policy::Regular;
        QTest::newRow("dock") << std::optional<QString>("dock") << false << Policy::Regular;
        QTest::newRow("other text") << std::optional<QString>("Menubar") << false << Policy::Regular;
    }
    void policy()
    {
        QFETCH(std::optional<QString>, presence);
        QFETCH(bool, window);
        QFETCH(Policy, policy);
        QCOMPARE(Presence::policyFor(presence, window), policy);
    }

    // Only exactly "dock" takes the tray item away.
    void trayItem_data()
    {
        presenceRows();
        QTest::addColumn<bool>("shown");
        QTest::newRow("both") << std::optional<QString>("both") << true;
        QTest::newRow("menubar") << std::optional<QString>("menubar") << true;
        QTest::newRow("absent") << std::optional<QString>() << true;
        QTest::newRow("Dock") << std::optional<QString>("Dock") << true;
        QTest::newRow("dock") << std::optional<QString>("dock") << false;
    }
    void trayItem()
    {
        QFETCH(std::optional<QString>, presence);
        QFETCH(bool, shown);
        QCOMPARE(Presence::showsTrayItem(presence), shown);
    }

    // The library opens at launch for "both" or "dock" once setup is done; never for "menubar" or nothing.
    void libraryAtLaunch_data()
    {
        presenceRows();
        QTest::addColumn<bool>("setupDone");
        QTest::addColumn<bool>("opens");
        QTest::newRow("menubar") << std::optional<QString>("menubar") << true << false;
        QTest::newRow("absent") << std::optional<QString>() << true << false;
        QTest::newRow("both") << std::optional<QString>("both") << true << true;
        QTest::newRow("dock") << std::optional<QString>("dock") << true << true;
        QTest::newRow("dock, first run") << std::optional<QString>("dock") << false << false;
    }
    void libraryAtLaunch()
    {
        QFETCH(std::optional<QString>, presence);
        QFETCH(bool, setupDone);
        QFETCH(bool, opens);
        QCOMPARE(Presence::libraryAtLaunch(presence, setupDone), opens);
    }

    // updateTaskbarPresence decides on a later turn, from the windows and the setting as they are then; every
    // call sets a policy, also one already in force, and the last one wins.
    void decidesLater()
    {
        Defaults defaults;
        FakeClock clock;
        FakeScheduler scheduler(clock);
        bool window = true;
        Presence presence(defaults, scheduler, [&window] { return window; });
        QSignalSpy applied(&presence, &Presence::policyApplied);

        presence.updateTaskbarPresence();
        QCOMPARE(applied.count(), 0);
        // The window closes before the decision runs: the decision sees it closed.
        window = false;
        scheduler.runDue();
        QCOMPARE(applied.count(), 1);
        QCOMPARE(presence.policy(), Policy::Accessory);

        presence.updateTaskbarPresence();
        presence.updateTaskbarPresence();
        defaults.setValue(QStringLiteral("appPresence"), QStringLiteral("both"));
        scheduler.runDue();
        QCOMPARE(applied.count(), 3);
        QCOMPARE(presence.policy(), Policy::Regular);

        defaults.setValue(QStringLiteral("appPresence"), QStringLiteral("menubar"));
        presence.setRegular();
        QCOMPARE(presence.policy(), Policy::Regular);
        presence.updateTaskbarPresence();
        scheduler.runDue();
        QCOMPARE(presence.policy(), Policy::Accessory);
    }
};

QTEST_GUILESS_MAIN(TestPresence)
#include "TestPresence.moc"
