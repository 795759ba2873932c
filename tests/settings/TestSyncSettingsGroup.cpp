#include "base/Defaults.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/SettingsRow.h"
#include "motion/Motion.h"
#include "settings/view/SyncSettingsGroup.h"
#include "support/FakeScheduler.h"
#include "support/Part.h"
#include "support/Settle.h"
#include "support/SimCloud.h"
#include "support/TestDirs.h"
#include "sync/OnlineAccounts.h"
#include "sync/SecretStore.h"
#include "sync/SyncConnection.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The card over a sync engine on a simulated cloud (or none: a build that reaches no cloud), shown.
struct Card
{
    TestDir dir;
    SimCloud cloud;
    SimCloud::Device& device = cloud.addDevice(QStringLiteral("mac"));
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Defaults defaults;
    Motion motion{defaults};
    SyncStatus status;
    std::unique_ptr<SyncEngine> engine;
    std::unique_ptr<SyncSettingsGroup> group;

    explicit Card(bool on, bool entitled = true)
    {
        defaults.setValue(SyncEngine::kSettingKey, on);
        engine = std::make_unique<SyncEngine>(SyncEngine::Services{
            defaults, clock, scheduler, status, dir.file("sync-engine.json"), entitled ? &device : nullptr});
        group = std::make_unique<SyncSettingsGroup>(defaults, status, *engine, ControlKit{motion, clock});
        group->resize(620, 200);
        group->show();
    }
    SettingsRow* row() const { return part<SettingsRow>(*group, "syncRow"); }
    DSToggle* toggle() const { return part<DSToggle>(*group, "syncToggle"); }
    QString line() const { return row()->subtitle(); }
    void clickToggle() { QTest::mouseClick(toggle(), Qt::LeftButton, {}, QPoint(19, 11)); }
};

// The desktop's Online Accounts and keyring in memory, answering later as the real services do.
struct DesktopAccounts final : OnlineAccounts, SecretStore
{
    QList<OnlineAccount> accounts;
    QHash<QString, QString> passwords; // by account key
    QHash<QString, QString> keyring;   // by sync location

    void find(std::function<void(QList<OnlineAccount>)> answer) override
    {
        QMetaObject::invokeMethod(
            qApp, [answer, found = accounts] { answer(found); }, Qt::QueuedConnection);
    }
    void password(const OnlineAccount& account, std::function<void(std::optional<QString>)> answer) override
    {
        const auto known = passwords.constFind(account.key);
        const std::optional<QString> password =
            known == passwords.cend() ? std::nullopt : std::optional<QString>(*known);
        QMetaObject::invokeMethod(
            qApp, [answer, password] { answer(password); }, Qt::QueuedConnection);
    }
    void lookup(const QString& location, std::function<void(std::optional<QString>)> answer) override
    {
        answer(keyring.contains(location) ? std::optional<QString>(keyring.value(location)) : std::nullopt);
    }
    void store(const QString& location, const QString& password, std::function<void(bool)> answer) override
    {
        keyring.insert(location, password);
        answer(true);
    }
};

} // namespace

class TestSyncSettingsGroup : public QObject
{
    Q_OBJECT
private slots:
    // Off: the card invites, with no "Sync now", and showing it starts nothing.
    void offInvitesWithoutSyncNow()
    {
        Card card(false);
        QCOMPARE(card.group->title(), QStringLiteral("Sync"));
        QCOMPARE(card.group->footer(), QStringLiteral("Brambin has no servers and never sees your links."));
        QCOMPARE(card.row()->title(), QStringLiteral("Sync across computers"));
        QCOMPARE(card.line(), QStringLiteral("Keep your links, folders and pins the same on all your computers"));
        QVERIFY(!card.group->findChild<DSButton*>("syncNow")->isVisible());
        QVERIFY(!card.toggle()->isOn());
        QVERIFY(!card.engine->running());
    }

    // Showing the card with sync stored on starts nothing by itself: the application started it at launch.
    void showingTheCardStartsNothing()
    {
        Card card(true);
        QVERIFY(card.toggle()->isOn());
        QVERIFY(!card.engine->running());
        QVERIFY(card.group->findChild<DSButton*>("syncNow")->isVisible());
    }

    // Switching on stores the setting and starts sync: "Syncing…" while the first check runs, "Sync now"
    // disabled, then "Up to date · checked now"; switching off stores false, stops it and hides the button.
    void switchingOnAndOff()
    {
        Card card(false);
        card.device.setHeld(true);
        card.clickToggle();
        QCOMPARE(card.defaults.value(SyncEngine::kSettingKey), QVariant(true));
        QVERIFY(card.engine->running());
        QCOMPARE(card.line(), QStringLiteral("Syncing…"));
        QVERIFY(card.group->findChild<DSButton*>("syncNow")->isVisible());
        QVERIFY(!card.group->findChild<DSButton*>("syncNow")->isEnabled());
        // The button came in beside the switch: the row made room for both, 10 apart, 16 from its edge.
        QVERIFY(processUntil([&] {
            const QWidget* row = card.row();
            const QRect button(card.group->findChild<DSButton*>("syncNow")->mapTo(row, QPoint(0, 0)),
                               card.group->findChild<DSButton*>("syncNow")->size());
            const QRect toggle(card.toggle()->mapTo(row, QPoint(0, 0)), card.toggle()->size());
            return button.right() + 1 + 10 == toggle.left() && toggle.right() + 1 == row->width() - 16;
        }));

        card.device.setHeld(false);
        card.scheduler.runDue();
        card.device.releaseHeld();
        card.scheduler.runDue();
        QVERIFY(!card.status.working());
        QCOMPARE(card.line(), QStringLiteral("Up to date · checked now"));
        QVERIFY(card.group->findChild<DSButton*>("syncNow")->isEnabled());

        card.clickToggle();
        QCOMPARE(card.defaults.value(SyncEngine::kSettingKey), QVariant(false));
        QVERIFY(!card.engine->running());
        QVERIFY(!card.group->findChild<DSButton*>("syncNow")->isVisible());
        QCOMPARE(card.line(), QStringLiteral("Keep your links, folders and pins the same on all your computers"));
    }

    // "Sync now" runs a check.
    void syncNowRunsACheck()
    {
        Card card(false);
        card.clickToggle();
        card.scheduler.runDue();
        QVERIFY(!card.status.working());
        card.clock.advance(2min);
        card.device.setHeld(true);
        QTest::mouseClick(card.group->findChild<DSButton*>("syncNow"), Qt::LeftButton);
        QVERIFY(card.status.working());
        QCOMPARE(card.line(), QStringLiteral("Syncing…"));
    }

    // A problem replaces the whole line, even while a check runs; a received change adds its time.
    void statusLineFollowsTheStatus()
    {
        Card card(true);
        const QDateTime now = card.clock.now();
        card.status.setLastSynced(now.addSecs(-120));
        QCOMPARE(card.line(), QStringLiteral("Up to date · checked 2 minutes ago"));
        card.status.setLastReceived(now.addSecs(-3600));
        QCOMPARE(card.line(),
                 QStringLiteral("Up to date · checked 2 minutes ago · last change from another computer 1 hour ago"));
        card.status.setWorking(true);
        QCOMPARE(card.line(), QStringLiteral("Syncing…"));
        card.status.setProblem(QStringLiteral("Your cloud storage is full."));
        QCOMPARE(card.line(), QStringLiteral("Your cloud storage is full."));
    }

    // A build that reaches no cloud has one state, stored off or on, and whatever happens to the setting: the
    // line says why nothing syncs, the switch is off and takes no click, and there is no "Sync now".
    void buildWithoutCloudShowsOneState_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored off") << false;
        QTest::newRow("stored on") << true;
    }
    void buildWithoutCloudShowsOneState()
    {
        QFETCH(bool, stored);
        Card card(stored, false);
        const auto oneState = [&card] {
            QCOMPARE(
                card.line(),
                QStringLiteral("Choose where to keep your links: a WebDAV folder or a folder your sync tool copies."));
            QVERIFY(!card.toggle()->isOn());
            QVERIFY(!card.toggle()->isEnabled());
            QVERIFY(!card.group->findChild<DSButton*>("syncNow")->isVisible());
            QVERIFY(!card.engine->running());
        };
        oneState();
        card.clickToggle();
        QCOMPARE(card.defaults.value(SyncEngine::kSettingKey), QVariant(stored));
        oneState();
        card.defaults.setValue(SyncEngine::kSettingKey, !stored);
        oneState();
    }

    // With nowhere to sync to, the form below the row sets a place: a folder typed in and "Use this place"
    // clicked switches sync on there, and the switch takes clicks from then on. An address that would send
    // the password in the clear is refused with its reason and changes nothing.
    void choosingAPlaceSwitchesSyncOn()
    {
        TestDir synced;
        Card card(false, false);
        SyncConnection connection(card.defaults, *card.engine, nullptr);
        SyncSettingsGroup group(card.defaults, card.status, *card.engine, ControlKit{card.motion, card.clock},
                                &connection);
        group.resize(620, 420);
        group.show();
        auto* kind = part<DSSegmented>(group, "syncPlaceKind");
        // A reader finds what the picker chooses by the label that points at it, whatever its choice reads; each
        // field by its own.
        for (QWidget* named : {static_cast<QWidget*>(kind), part<QWidget>(group, "syncAddress")}) {
            const auto labels = QAccessible::queryAccessibleInterface(named)->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->text(QAccessible::Name), named->accessibleName());
        }
        QVERIFY(part<QLineEdit>(group, "syncAddress")->isVisible());
        QVERIFY(!part<QLineEdit>(group, "syncFolder")->isVisible());
        QTest::mouseClick(kind->item("folder"), Qt::LeftButton);
        QVERIFY(!part<QLineEdit>(group, "syncAddress")->isVisible());
        QVERIFY(part<QLineEdit>(group, "syncFolder")->isVisible());
        QTest::keyClicks(part<QLineEdit>(group, "syncFolder"), synced.path());
        QTest::mouseClick(part<DSButton>(group, "syncUsePlace"), Qt::LeftButton);
        QVERIFY(card.engine->running());
        QVERIFY(part<DSToggle>(group, "syncToggle")->isEnabled());
        QVERIFY(part<DSToggle>(group, "syncToggle")->isOn());
        QCOMPARE(part<QLabel>(group, "syncPlaceMessage")->text(),
                 "Brambin keeps your links in " + QUrl::fromLocalFile(synced.path() + "/Brambin/").toString());

        QTest::keyClick(kind->item("webdav"), Qt::Key_Space);
        QTest::keyClicks(part<QLineEdit>(group, "syncAddress"), "http://cloud.example.com/dav/");
        QTest::keyClicks(part<QLineEdit>(group, "syncUser"), "bob");
        QTest::keyClicks(part<QLineEdit>(group, "syncPassword"), "pw");
        QTest::mouseClick(part<DSButton>(group, "syncUsePlace"), Qt::LeftButton);
        QCOMPARE(part<QLabel>(group, "syncPlaceMessage")->text(),
                 QStringLiteral("Brambin syncs only over https://, so your password and links stay private."));
        QCOMPARE(connection.place().kind, SyncPlace::Kind::Folder);
        QVERIFY(part<QLineEdit>(group, "syncPassword")->text().isEmpty());
    }

    // Where the links are kept is said only while sync works there: a check that fails there makes the form say
    // why instead, as the row does, until a check succeeds again.
    void placeNeverStandsBesideAFailure()
    {
        TestDir synced;
        const QString folder = synced.path() + QStringLiteral("/Sync");
        QVERIFY(QDir().mkpath(folder));
        Card card(false, false);
        SyncConnection connection(card.defaults, *card.engine, nullptr);
        SyncSettingsGroup group(card.defaults, card.status, *card.engine, ControlKit{card.motion, card.clock},
                                &connection);
        group.resize(620, 420);
        group.show();
        QTest::mouseClick(part<DSSegmented>(group, "syncPlaceKind")->item("folder"), Qt::LeftButton);
        QTest::keyClicks(part<QLineEdit>(group, "syncFolder"), folder);
        QTest::mouseClick(part<DSButton>(group, "syncUsePlace"), Qt::LeftButton);
        QVERIFY(card.engine->running());
        const auto* message = part<QLabel>(group, "syncPlaceMessage");
        const QString kept = "Brambin keeps your links in " + QUrl::fromLocalFile(folder + "/Brambin/").toString();
        QCOMPARE(message->text(), kept);

        // A check fails there, as one finding the folder gone does.
        const QString missing = QStringLiteral("The sync folder is missing: ") + folder;
        card.status.setProblem(missing);
        QCOMPARE(message->text(), missing);

        // A check that succeeds clears the status' problem; the form follows it.
        card.status.setProblem(std::nullopt);
        QCOMPARE(message->text(), kept);
    }

    // A WebDAV account the desktop knows is offered: one click fills the address and user, takes the password
    // from the desktop into the keyring and uses the place. An account whose password the desktop does not
    // give leaves its address and user in the fields and asks for a password.
    void onlineAccountIsUsedInOneClick()
    {
        DesktopAccounts desktop;
        const OnlineAccount nextcloud{"/accounts/1", "Nextcloud", "bob@cloud.example.com",
                                      QUrl("https://cloud.example.com/remote.php/webdav/"), "bob"};
        const OnlineAccount owncloud{"/accounts/2", "ownCloud", "al@files.example.org",
                                     QUrl("https://files.example.org/remote.php/webdav/"), "al"};
        desktop.accounts = {nextcloud, owncloud};
        desktop.passwords.insert(nextcloud.key, "app-pass-1");
        Card card(false, false);
        SyncConnection connection(card.defaults, *card.engine, &desktop, &desktop);
        SyncSettingsGroup group(card.defaults, card.status, *card.engine, ControlKit{card.motion, card.clock},
                                &connection);
        group.resize(620, 480);
        group.show();
        QTRY_VERIFY(part<QWidget>(group, "syncOnlineAccounts")->isVisible());
        const QList<DSButton*> offered = group.findChildren<DSButton*>("syncOnlineAccount");
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered[0]->text(), "Use your Nextcloud account bob@cloud.example.com");
        QCOMPARE(offered[1]->text(), "Use your ownCloud account al@files.example.org");

        QTest::mouseClick(offered[0], Qt::LeftButton);
        const SyncPlace place{SyncPlace::Kind::WebDav, nextcloud.address, "bob", {}};
        QTRY_COMPARE(connection.place(), place);
        QVERIFY(card.engine->running());
        QCOMPARE(desktop.keyring.value(place.location()), "app-pass-1");
        QCOMPARE(part<QLabel>(group, "syncPlaceMessage")->text(), "Brambin keeps your links in " + place.location());
        QCOMPARE(part<QLineEdit>(group, "syncAddress")->text(), nextcloud.address.toString());
        QVERIFY(part<QLineEdit>(group, "syncPassword")->text().isEmpty());
        for (const QString& key : card.defaults.keys())
            QVERIFY(!card.defaults.value(key).toString().contains("app-pass-1"));

        QTest::mouseClick(offered[1], Qt::LeftButton);
        QTRY_COMPARE(part<QLabel>(group, "syncPlaceMessage")->text(),
                     "Online Accounts didn't give Brambin the password: enter an app password.");
        QCOMPARE(part<QLineEdit>(group, "syncAddress")->text(), owncloud.address.toString());
        QCOMPARE(part<QLineEdit>(group, "syncUser")->text(), "al");
        QCOMPARE(connection.place(), place);
    }

    // The setting changed elsewhere (another window, sync of settings) moves the switch and starts sync.
    void settingChangedElsewhereIsFollowed()
    {
        Card card(false);
        card.defaults.setValue(SyncEngine::kSettingKey, true);
        QVERIFY(card.toggle()->isOn());
        QVERIFY(card.engine->running());
    }
};

QTEST_MAIN(TestSyncSettingsGroup)
#include "TestSyncSettingsGroup.moc"
