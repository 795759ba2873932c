#include "SetupFixture.h"

#include <QSignalSpy>
#include <QTest>

class TestOnboarding : public QObject
{
    Q_OBJECT
private slots:
    // "onboarded" is written at every assignment, and read back by the next controller.
    void doneIsStoredAtEveryAssignment()
    {
        SetupFixture f;
        QVERIFY(!f.onboarding->done());
        QSignalSpy changes(f.onboarding.get(), &Onboarding::doneChanged);
        f.h.defaults.setValue(QStringLiteral("onboarded"), QStringLiteral("stray"));
        f.onboarding->setDone(false);
        QCOMPARE(f.h.defaults.value(QStringLiteral("onboarded")), QVariant(false));
        QCOMPARE(changes.count(), 0);
        f.onboarding->setDone(true);
        QCOMPARE(f.h.defaults.value(QStringLiteral("onboarded")), QVariant(true));
        QCOMPARE(changes.count(), 1);
        Onboarding again({.defaults = f.h.defaults, .toast = f.h.toast});
        QVERIFY(again.done());
    }

    // Listening holds the shortcut whatever is in front; every assignment syncs it, only a change is
    // announced; and a press while listening reports to setup and saves nothing.
    void listeningHoldsTheShortcutAndSavesNothing()
    {
        SetupFixture f;
        QVERIFY(!f.h.hotKey.isRegistered());
        QSignalSpy changes(f.onboarding.get(), &OnboardingGate::listeningForShortcutChanged);
        f.onboarding->setListeningForShortcut(true);
        QVERIFY(f.h.hotKey.isRegistered());
        QCOMPARE(changes.count(), 1);

        // Something else released it behind setup's back: assigning the same value takes it back, quietly.
        f.h.hotKey.unregisterKey();
        f.onboarding->setListeningForShortcut(true);
        QVERIFY(f.h.hotKey.isRegistered());
        QCOMPARE(changes.count(), 1);

        f.h.hotKey.press();
        f.h.hotKey.press();
        QVERIFY(f.onboarding->shortcutTried());
        QVERIFY(f.h.store->links().isEmpty());
        QCOMPARE(f.h.toast.shown.size(), 2);
        QCOMPARE(f.h.toast.begins, 0);

        f.onboarding->setListeningForShortcut(false);
        QVERIFY(!f.h.hotKey.isRegistered());
        QCOMPARE(changes.count(), 2);
    }

    // The test press plays the chosen pluck sound and shows its toast, with the menu icon, whatever
    // "showBubble" says.
    void testPressConfirms_data()
    {
        QTest::addColumn<QVariant>("sound");
        QTest::addColumn<QVariant>("menuIcon");
        QTest::addColumn<QList<Sound>>("played");
        QTest::addColumn<QString>("icon");
        QTest::newRow("absent") << QVariant() << QVariant() << QList<Sound>{Sound::Plip} << "hand-grabbing-duotone";
        QTest::newRow("reel, fish") << QVariant(QStringLiteral("reel")) << QVariant(QStringLiteral("fish"))
                                    << QList<Sound>{Sound::Reel} << "fish-simple-duotone";
        QTest::newRow("off, bookmark") << QVariant(QStringLiteral("off")) << QVariant(QStringLiteral("bookmark"))
                                       << QList<Sound>{} << "bookmark-simple-duotone";
        QTest::newRow("unknown icon") << QVariant(QStringLiteral("pop")) << QVariant(QStringLiteral("Fish"))
                                      << QList<Sound>{Sound::Pop} << "hand-grabbing-duotone";
    }
    void testPressConfirms()
    {
        QFETCH(QVariant, sound);
        QFETCH(QVariant, menuIcon);
        QFETCH(QList<Sound>, played);
        QFETCH(QString, icon);
        SetupFixture f;
        f.h.defaults.setValue(QStringLiteral("showBubble"), false);
        if (sound.isValid())
            f.h.defaults.setValue(QStringLiteral("pluckSound"), sound);
        if (menuIcon.isValid())
            f.h.defaults.setValue(QStringLiteral("menuIcon"), menuIcon);
        QSignalSpy tried(f.onboarding.get(), &Onboarding::shortcutTriedChanged);
        f.onboarding->shortcutPressed();
        QCOMPARE(f.h.sounds.played, played);
        QCOMPARE(f.h.toast.shown.size(), 1);
        const ToastContent& toast = f.h.toast.shown.first();
        QCOMPARE(toast.symbol, icon);
        QCOMPARE(toast.title, QStringLiteral("Your shortcut works"));
        QCOMPARE(toast.subtitle, QStringLiteral("Press it in any browser to pluck the tab"));
        QVERIFY(!toast.undo);
        f.onboarding->shortcutPressed();
        QCOMPARE(tried.count(), 1);
    }

    // The window is made once and kept when closed, so a reopen finds the same one; finishing drops it and
    // hands over to the library: fronted when it exists, opened otherwise.
    void showAndFinish_data()
    {
        QTest::addColumn<bool>("libraryExists");
        QTest::addColumn<QStringList>("afterFinish");
        QTest::newRow("library made") << true << QStringList{"dock", "show library"};
        QTest::newRow("no library yet") << false << QStringList{"dock", "show library", "open library"};
    }
    void showAndFinish()
    {
        QFETCH(bool, libraryExists);
        QFETCH(QStringList, afterFinish);
        SetupFixture f;
        f.libraryExists = libraryExists;
        f.onboarding->show();
        QPointer<QWidget> window = f.onboarding->window();
        QVERIFY(window && window->isVisible());
        window->close();
        f.onboarding->show();
        QCOMPARE(f.onboarding->window(), window.data());
        QCOMPARE(f.calls, (QStringList{"window", "regular", "regular"}));

        f.calls.clear();
        f.onboarding->setListeningForShortcut(true);
        f.onboarding->finish();
        QCOMPARE(f.calls, afterFinish);
        QCOMPARE(f.h.defaults.value(QStringLiteral("onboarded")), QVariant(true));
        QVERIFY(!f.onboarding->listeningForShortcut());
        QVERIFY(!f.h.hotKey.isRegistered());
        QVERIFY(!f.onboarding->window());
        QVERIFY(!window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
    }

    // Without a library to set up no window is made, and nothing else happens.
    void showWithoutAWindowDoesNothing()
    {
        Defaults defaults;
        RecordingToast toast;
        int regular = 0;
        Onboarding onboarding({.defaults = defaults,
                               .toast = toast,
                               .makeWindow = [] { return nullptr; },
                               .setRegular = [&regular] { ++regular; }});
        onboarding.show();
        QVERIFY(!onboarding.window());
        QCOMPARE(regular, 0);
    }
};

QTEST_MAIN(TestOnboarding)
#include "TestOnboarding.moc"
