#include "store/LinkStore.h"
#include "support/StoreHarness.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString kFirefox = QStringLiteral("org.mozilla.firefox");
const QString kEditor = QStringLiteral("org.example.editor");

} // namespace

class TestShortcut : public QObject
{
    Q_OBJECT
private slots:
    // A combination that registers becomes the shortcut and is stored under the three keys; it is then held
    // only while a browser is in front, like the one before it.
    void newShortcutIsStored()
    {
        StoreHarness h;
        h.frontmost.activate(kEditor);
        h.open();
        CaptureController& capture = *h.capture;
        QSignalSpy changed(&capture, &CaptureController::shortcutChanged);
        capture.pauseShortcut();

        QVERIFY(capture.setShortcut(40, 0x1200, QStringLiteral("K")));
        QCOMPARE(capture.shortcut(), (Shortcut{40, 0x1200, QStringLiteral("K")}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(h.defaults.value("hotKeyCode"), QVariant(qint64(40)));
        QCOMPARE(h.defaults.value("hotKeyMods"), QVariant(qint64(0x1200)));
        QCOMPARE(h.defaults.value("hotKeyLabel"), QVariant(QStringLiteral("K")));
        QVERIFY(!h.hotKey.isRegistered()); // no browser in front, and no longer paused

        h.frontmost.activate(kFirefox);
        QCOMPARE(h.hotKey.registered(), FakeHotKey::Combination(40, 0x1200));
    }

    // A combination another application holds changes nothing that is stored, and the old one is held again
    // at once.
    void refusedShortcutKeepsTheOld()
    {
        StoreHarness h;
        h.defaults.setValue("hotKeyCode", 2);
        h.defaults.setValue("hotKeyMods", 256);
        h.defaults.setValue("hotKeyLabel", "D");
        h.frontmost.activate(kFirefox);
        h.open();
        CaptureController& capture = *h.capture;
        QSignalSpy changed(&capture, &CaptureController::shortcutChanged);
        h.hotKey.refused = {{40, 0x1200}};

        QVERIFY(!capture.setShortcut(40, 0x1200, QStringLiteral("K")));
        QCOMPARE(capture.shortcut(), Shortcut());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(h.defaults.value("hotKeyCode"), QVariant(qint64(2)));
        QCOMPARE(h.defaults.value("hotKeyMods"), QVariant(qint64(256)));
        QCOMPARE(h.defaults.value("hotKeyLabel"), QVariant(QStringLiteral("D")));
        QCOMPARE(h.hotKey.registered(), FakeHotKey::Combination(2, 256));
    }

    // A combination another program holds is taken back once that program lets go: tried again on a short
    // timer and at every window change while a browser is in front, and no longer once none is.
    void lostCombinationTakenBack()
    {
        using namespace std::chrono_literals;
        StoreHarness h;
        h.hotKey.refuse = true;
        h.frontmost.activate(kFirefox);
        h.open();
        QVERIFY(!h.hotKey.isRegistered());

        h.scheduler.advance(2s);
        QVERIFY(!h.hotKey.isRegistered()); // still held elsewhere: tried and refused again
        h.hotKey.refuse = false;
        h.scheduler.advance(2s);
        QCOMPARE(h.hotKey.registered(), FakeHotKey::Combination(2, 256));

        h.hotKey.unregisterKey();
        h.hotKey.refuse = true;
        h.frontmost.switchWindow();
        QVERIFY(!h.hotKey.isRegistered());
        h.hotKey.refuse = false;
        h.frontmost.switchWindow();
        QVERIFY(h.hotKey.isRegistered());

        h.hotKey.unregisterKey();
        h.hotKey.refuse = true;
        h.frontmost.switchWindow();
        h.frontmost.activate(kEditor);
        const int tries = h.hotKey.registrations;
        h.hotKey.refuse = false;
        h.scheduler.advance(10s);
        QCOMPARE(h.hotKey.registrations, tries);
        QVERIFY(!h.hotKey.isRegistered());
        QCOMPARE(h.scheduler.pending(), 1); // the purge loop alone
    }

    // A session without global shortcuts is said once, in the platform's words; a combination another
    // program holds is no such problem.
    void unavailableShortcutIsReported()
    {
        StoreHarness h;
        h.hotKey.refuse = true;
        h.frontmost.activate(kFirefox);
        h.open();
        QVERIFY(!h.capture->shortcutProblem());

        StoreHarness session;
        session.hotKey.available = false;
        session.frontmost.activate(kFirefox);
        session.open();
        CaptureController& capture = *session.capture;
        QCOMPARE(capture.shortcutProblem(), session.hotKey.unavailableAdvice());
        QSignalSpy problem(&capture, &CaptureController::shortcutProblemChanged);
        session.frontmost.activate(kEditor);
        session.frontmost.activate(kFirefox);
        QCOMPARE(problem.count(), 0);
        QCOMPARE(capture.shortcutProblem(), session.hotKey.unavailableAdvice());
    }

    // While paused the shortcut is never held, whatever comes to the front; resuming holds it again when a
    // browser is in front.
    void pauseAndResume()
    {
        StoreHarness h;
        h.frontmost.activate(kFirefox);
        h.open();
        CaptureController& capture = *h.capture;
        QVERIFY(h.hotKey.isRegistered());

        capture.pauseShortcut();
        QVERIFY(!h.hotKey.isRegistered());
        h.frontmost.activate(kEditor);
        h.frontmost.activate(QStringLiteral("com.google.Chrome"));
        h.onboarding.setListening(true);
        QVERIFY(!h.hotKey.isRegistered());

        capture.resumeShortcut();
        QCOMPARE(h.hotKey.registered(), FakeHotKey::Combination(2, 256));
    }

    // Where the desktop assigns the combination it holds it for the whole session, so it is registered
    // whatever is in front; what is shown is what the desktop assigned (nothing before it says), followed as
    // it changes, and its dialog is the one place to change it.
    void desktopAssignedShortcut()
    {
        StoreHarness h;
        h.hotKey.byDesktop = true;
        h.frontmost.activate(kEditor);
        h.open();
        CaptureController& capture = *h.capture;
        QCOMPARE(h.hotKey.registered(), FakeHotKey::Combination(2, 256));
        h.frontmost.activate(QString());
        QVERIFY(h.hotKey.isRegistered());
        QVERIFY(capture.shortcutSetByDesktop());
        QCOMPARE(capture.shortcutKeys(), QStringList());

        QSignalSpy changed(&capture, &CaptureController::shortcutChanged);
        h.hotKey.assign({"Meta", "Shift", "P"});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(capture.shortcutKeys(), (QStringList{"Meta", "Shift", "P"}));
        QCOMPARE(capture.shortcutSymbols(), QStringLiteral("Meta+Shift+P"));

        capture.changeShortcutOnDesktop();
        QCOMPARE(h.hotKey.configured, 0);
        h.hotKey.configurable = true;
        QVERIFY(capture.desktopCanChangeShortcut());
        capture.changeShortcutOnDesktop();
        QCOMPARE(h.hotKey.configured, 1);

        // A press with no browser in front finds nothing to pluck and saves nothing.
        h.hotKey.press();
        QCOMPARE(h.store->links().size(), 0);
    }

    // The shortcut is shown with this desktop's key names, modifiers in the order Control, Option, Shift,
    // Command.
    void shownKeys_data()
    {
        QTest::addColumn<quint32>("modifiers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("symbols");
        QTest::newRow("command D") << 256u << "D" << QStringList{"Ctrl", "D"} << "Ctrl+D";
        QTest::newRow("control option K") << 0x1800u << "K" << QStringList{"Super", "Alt", "K"} << "Super+Alt+K";
        QTest::newRow("all four, stored order differs")
            << 0x1b00u << "Space" << QStringList{"Super", "Alt", "Shift", "Ctrl", "Space"}
            << "Super+Alt+Shift+Ctrl+Space";
    }
    void shownKeys()
    {
        QFETCH(quint32, modifiers);
        QFETCH(QString, key);
        QFETCH(QStringList, keys);
        QFETCH(QString, symbols);
        StoreHarness h;
        h.defaults.setValue("hotKeyMods", qint64(modifiers));
        h.defaults.setValue("hotKeyLabel", key);
        h.open();
        CaptureController& capture = *h.capture;
        QCOMPARE(capture.shortcutKeys(), keys);
        QCOMPARE(capture.shortcutSymbols(), symbols);
    }
};

QTEST_GUILESS_MAIN(TestShortcut)
#include "TestShortcut.moc"
