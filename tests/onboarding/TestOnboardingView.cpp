#include "SetupFixture.h"
#include "capture/ShortcutRecorder.h"
#include "design/controls/ListItemMark.h"
#include "motion/Motion.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/SetupButton.h"
#include "onboarding/SetupText.h"
#include "support/HeardNotices.h"
#include "support/Part.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// The setup window over a setup fixture, motion off unless a test says otherwise.
struct ViewFixture : SetupFixture
{
    Motion motion{h.defaults};
    std::unique_ptr<OnboardingView> view;

    explicit ViewFixture(int step = OnboardingModel::Welcome)
    {
        h.defaults.setValue(QStringLiteral("animations"), false);
        view = std::make_unique<OnboardingView>(OnboardingView::Services{.model = modelServices(),
                                                                         .capture = *h.capture,
                                                                         .notice = h.notice,
                                                                         .motion = motion,
                                                                         .clock = h.clock},
                                                step);
        view->show();
    }
    ~ViewFixture() { view.reset(); }

    template <class T = QAbstractButton> T* find(const QString& name) const
    {
        return part<QWidget>(view, "stepPane")->findChild<T*>(name);
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

} // namespace

class TestOnboardingView : public QObject
{
    Q_OBJECT
private slots:
    // The footer walks the steps: Back and Skip where they belong, the primary disabled on the shortcut step
    // until a test press, Return pressing it, and with reduced motion each new pane in place at once.
    void footerWalksTheSteps()
    {
        ViewFixture f;
        QCOMPARE(f.view->size(), QSize(820, 540));
        QVERIFY(!part<SetupButton>(f.view, "back")->isVisible());
        QVERIFY(!f.view->findChild<SetupButton*>(QStringLiteral("skip"))->isVisible());
        QCOMPARE(part<SetupButton>(f.view, "primary")->text(), QStringLiteral("Get started"));
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        QCOMPARE(f.view->model().label(), QStringLiteral("Step 1 · Shortcut"));
        QCOMPARE(part<QWidget>(f.view, "stepPane")->geometry().topLeft(), QPoint(0, 0));
        QVERIFY(!part<QWidget>(f.view, "stepPane")->graphicsEffect());
        QVERIFY(part<SetupButton>(f.view, "back")->isVisible());
        QVERIFY(!part<SetupButton>(f.view, "primary")->isEnabled());
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        QCOMPARE(f.view->model().step(), int(OnboardingModel::Shortcut));

        f.h.hotKey.press();
        QVERIFY(part<SetupButton>(f.view, "primary")->isEnabled());
        QCOMPARE(f.find<SetupText::StatusBox>(QStringLiteral("status"))->text(),
                 QStringLiteral("It works. Brambin is ready to pluck."));
        f.click(part<SetupButton>(f.view, "primary"));
        f.click(part<SetupButton>(f.view, "primary"));
        QCOMPARE(f.view->model().step(), int(OnboardingModel::Import));
        QVERIFY(f.view->findChild<SetupButton*>(QStringLiteral("skip"))->isVisible());
        f.click(f.view->findChild<SetupButton*>(QStringLiteral("skip")));
        f.click(part<SetupButton>(f.view, "back"));
        QCOMPARE(f.view->model().step(), int(OnboardingModel::Import));
    }

    // The keyboard stays on the footer from step to step, so a reader is told of each new step, once: its label
    // and its heading as words, without the markup that colours it.
    void eachStepIsHeard()
    {
        ViewFixture f;
        HeardNotices reader;
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        f.h.hotKey.press();
        f.click(part<SetupButton>(f.view, "primary"));
        f.click(part<SetupButton>(f.view, "back"));
        QCOMPARE(reader.said.size(), 3);
        QVERIFY2(reader.said.at(0).startsWith(QStringLiteral("Step 1 · Shortcut: Your shortcut is ")),
                 qPrintable(reader.said.at(0)));
        QCOMPARE(reader.said.at(1), QStringLiteral("Step 2 · Browser access: Let Brambin read the tab you're on."));
        QCOMPARE(reader.said.at(2), reader.said.at(0));
        for (const QString& said : reader.said)
            QVERIFY(!said.contains(u'<'));
    }

    // With motion on, a new pane starts 16 points to the right, see-through, and settles in 0.45 s.
    void stepChangeSlidesIn()
    {
        ViewFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), true);
        f.click(part<SetupButton>(f.view, "primary"));
        QCOMPARE(part<QWidget>(f.view, "stepPane")->x(), 16);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(part<QWidget>(f.view, "stepPane")->graphicsEffect());
        QVERIFY(effect && effect->opacity() < 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(part<QWidget>(f.view, "stepPane")->x(), 0, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!part<QWidget>(f.view, "stepPane")->graphicsEffect(), 2000);
    }

    // A window reopened on the shortcut step listens again, so a test press saves no real link; closing it
    // lets the shortcut go.
    void reopenedOnTheShortcutStepListens()
    {
        ViewFixture f(OnboardingModel::Shortcut);
        QVERIFY(f.onboarding->listeningForShortcut());
        f.view->close();
        QVERIFY(!f.onboarding->listeningForShortcut());
        QVERIFY(!f.h.hotKey.isRegistered());
        f.view->show();
        QVERIFY(f.h.hotKey.isRegistered());
        f.h.hotKey.press();
        QVERIFY(f.onboarding->shortcutTried());
        QVERIFY(f.h.store->links().isEmpty());
    }

    // The shortcut pressed inside the setup window is the test press, with or without the desktop's global
    // shortcuts (whose grab takes real presses first), so the step can be gone through with the keys alone:
    // Return (or Tab to Continue and Space) goes on only after it; another combination tests nothing.
    void pressInsideTheWindow_data()
    {
        QTest::addColumn<bool>("globalShortcuts");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("tried");
        QTest::newRow("no global shortcuts") << false << int(Qt::ControlModifier) << true;
        QTest::newRow("another combination") << false << int(Qt::AltModifier) << false;
        QTest::newRow("global shortcuts") << true << int(Qt::ControlModifier) << true;
    }
    void pressInsideTheWindow()
    {
        QFETCH(bool, globalShortcuts);
        QFETCH(int, modifiers);
        QFETCH(bool, tried);
        ViewFixture f;
        f.h.hotKey.available = globalShortcuts;
        f.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.view.get(), Qt::Key_Return);
        QCOMPARE(f.view->model().step(), int(OnboardingModel::Shortcut));
        QCOMPARE(f.h.capture->shortcutProblem().has_value(), !globalShortcuts);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.view.get(), Qt::Key_Return);
        QCOMPARE(f.view->model().step(), int(OnboardingModel::Shortcut));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.view.get(), Qt::Key_D,
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.onboarding->shortcutTried(), tried);
        QCOMPARE(f.h.toast.shown.size(), tried ? 1 : 0);
        QWidget* primary = part<SetupButton>(f.view, "primary");
        for (int tab = 0; tab < 8 && tried && QApplication::focusWidget() != primary; ++tab)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.view.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget() == primary, tried);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.view.get(), Qt::Key_Space);
        QCOMPARE(f.view->model().step(), int(tried ? OnboardingModel::Access : OnboardingModel::Shortcut));
    }

    // Recording a new shortcut after a test asks for a new test; a refused one says so and keeps the test;
    // leaving the step while recording resumes the old shortcut.
    void recordingANewShortcut()
    {
        ViewFixture f(OnboardingModel::Shortcut);
        f.onboarding->shortcutPressed();
        auto* recorder = f.find(QStringLiteral("recorder"));
        f.click(recorder);
        QVERIFY(f.view->recorder().recording());
        QCOMPARE(recorder->text(), QStringLiteral("Press your new keys…"));
        QTest::keyClick(f.view.get(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!f.view->recorder().recording());
        QCOMPARE(f.h.capture->shortcutSymbols(), QStringLiteral("Alt+Ctrl+K"));
        QVERIFY(!f.onboarding->shortcutTried());
        QVERIFY(!part<SetupButton>(f.view, "primary")->isEnabled());

        f.onboarding->shortcutPressed();
        f.h.hotKey.refused.append({40, 0x1000 | 0x100});
        f.click(f.find(QStringLiteral("recorder")));
        QTest::keyClick(f.view.get(), Qt::Key_K, Qt::ControlModifier | Qt::MetaModifier);
        QVERIFY(f.onboarding->shortcutTried());
        QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("That shortcut is taken. Try another."));

        f.click(f.find(QStringLiteral("recorder")));
        QVERIFY(!f.h.hotKey.isRegistered());
        f.click(part<SetupButton>(f.view, "back"));
        QVERIFY(!f.view->recorder().recording());
        // Back on the welcome step nothing holds the shortcut; the pause is gone, so it works in a browser.
        f.h.frontmost.activate(QStringLiteral("org.mozilla.firefox"));
        QVERIFY(f.h.hotKey.isRegistered());
    }

    // Where the desktop assigns the shortcut, the step shows what it assigned and its button opens the desktop's
    // dialog instead of recording keys; where the session has none, the step names the command to bind with a
    // button that copies it, records nothing, and a run of the command passes the test.
    void shortcutStepBeyondBrambin()
    {
        ViewFixture f(OnboardingModel::Shortcut);
        f.h.hotKey.byDesktop = true;
        f.h.hotKey.configurable = true;
        f.h.hotKey.assign({"Ctrl", "Shift", "D"});
        QVERIFY(part<QWidget>(f.view, "stepPane")->findChildren<QLabel*>().size() > 0);
        QStringList texts;
        for (const QLabel* label : part<QWidget>(f.view, "stepPane")->findChildren<QLabel*>())
            texts << label->text();
        QVERIFY2(texts.join('|').contains("Ctrl+Shift+D."), qPrintable(texts.join('|')));
        // The desktop holds the keys in every app, and its advice shows whole.
        QVERIFY2(!texts.join('|').contains("only works in browsers"), qPrintable(texts.join('|')));
        f.h.hotKey.configurable = false;
        f.h.hotKey.assign({"Ctrl", "D"});
        QLabel* advice = nullptr;
        for (QLabel* label : part<QWidget>(f.view, "stepPane")->findChildren<QLabel*>()) {
            if (label->text().startsWith("Only your desktop can change"))
                advice = label;
        }
        QVERIFY(advice && advice->isVisible());
        // Whole: as wide as its one line, or wrapped onto lines that all fit its height.
        const auto needed = [advice] {
            return advice->wordWrap() ? advice->heightForWidth(advice->width()) : advice->sizeHint().height();
        };
        QTRY_VERIFY2_WITH_TIMEOUT((advice->wordWrap() || advice->width() >= advice->sizeHint().width()) &&
                                      advice->height() >= needed(),
                                  qPrintable(QString("%1x%2 for %3 wide")
                                                 .arg(advice->width())
                                                 .arg(advice->height())
                                                 .arg(advice->sizeHint().width())),
                                  1000);
        f.h.hotKey.configurable = true;
        auto* recorder = f.find(QStringLiteral("recorder"));
        QCOMPARE(recorder->text(), QStringLiteral("Change in your desktop"));
        f.click(recorder);
        QCOMPARE(f.h.hotKey.configured, 1);
        QVERIFY(!f.view->recorder().recording());

        ViewFixture none(OnboardingModel::Shortcut);
        none.h.hotKey.available = false;
        none.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
        QVERIFY(none.find(QStringLiteral("recorder"))->isHidden());
        QCOMPARE(none.find<QLabel>(QStringLiteral("pluckCommand"))->text(), QStringLiteral("brambin --pluck"));
        QVERIFY(none.find(QStringLiteral("copyCommand")));
        QVERIFY(none.find(QStringLiteral("bindCommand"))->isHidden());
        QVERIFY(!part<SetupButton>(none.view, "primary")->isEnabled());
        // A command is run by the keys bound to it, never pressed itself.
        const QString waiting = none.find<SetupText::StatusBox>(QStringLiteral("status"))->text();
        QVERIFY2(!waiting.contains("press brambin --pluck") && waiting.contains("brambin --pluck"),
                 qPrintable(waiting));
        none.h.capture->captureFrontTab(); // what `brambin --pluck` asks of the running application
        QVERIFY(none.onboarding->shortcutTried());
    }

    // On a desktop whose own settings bind commands to keys, the step offers to bind the pluck command there;
    // a click binds it and the offer goes.
    void commandBoundOnDesktop()
    {
        ViewFixture f(OnboardingModel::Shortcut);
        f.h.hotKey.available = false;
        f.h.hotKey.commandBindable = true;
        f.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
        auto* offer = f.find<QAbstractButton>(QStringLiteral("bindCommand"));
        QVERIFY(offer->isVisible());
        f.click(offer);
        QCOMPARE(f.h.hotKey.boundCommands, QStringList{QStringLiteral("brambin --pluck")});
        QVERIFY(offer->isHidden());
    }

    // Sources read while the import step is on screen show at once, each row its full height, and the
    // button counts the ticks the rows show.
    void sourcesShowWhenTheyArrive()
    {
        ViewFixture f(OnboardingModel::Import);
        QCOMPARE(f.loads.size(), 1);
        BookmarkSource firefox{QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")};
        for (int i = 0; i < 7; ++i)
            firefox.bookmarks << ImportedBookmark{QStringLiteral("https://f.example/%1").arg(i), {}, {}, {}};
        f.loads[0]({firefox});
        QCoreApplication::processEvents();
        const QList<QAbstractButton*> rows =
            f.find<QWidget>(QStringLiteral("sources"))->findChildren<QAbstractButton*>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]->visibleRegion().boundingRect().size(), QSize(rows[0]->width(), 48));
        QCOMPARE(part<SetupButton>(f.view, "primary")->text(), QStringLiteral("Import 7 bookmarks"));
        // A reader hears a tick box named by the source, ticked, and what it would bring.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(rows[0]);
        QCOMPARE(reader->role(), QAccessible::CheckBox);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Firefox"));
        QVERIFY2(reader->text(QAccessible::Description).contains(QStringLiteral("7")),
                 qPrintable(reader->text(QAccessible::Description)));
        QVERIFY(reader->state().checked);
        f.click(rows[0]);
        QCOMPARE(part<SetupButton>(f.view, "primary")->text(), QStringLiteral("Continue"));
        QVERIFY(!QAccessible::queryAccessibleInterface(rows[0])->state().checked);
    }

    // The browser step says whether Brambin can read browsers, switches accessibility on with "Allow access"
    // and names the running browsers that must restart.
    void accessStepSwitchesAccessibilityOn()
    {
        ViewFixture f(OnboardingModel::Access);
        QCOMPARE(f.probes.size(), 1);
        f.probes[0].done({{{QStringLiteral("com.google.Chrome"), BrowserAccess::State::Allowed},
                           {QStringLiteral("org.mozilla.firefox"), BrowserAccess::State::Allowed}},
                          false});
        auto* status = f.find<SetupText::StatusBox>(QStringLiteral("status"));
        QCOMPARE(status->text(), QStringLiteral("Accessibility is off: Brambin can't read browsers."));
        QCOMPARE(part<SetupButton>(f.view, "primary")->text(), QStringLiteral("Allow access"));
        f.click(part<SetupButton>(f.view, "primary"));
        QCOMPARE(f.probes.size(), 2);
        QVERIFY(f.probes[1].ask);
        f.probes[1].done({{{QStringLiteral("com.google.Chrome"), BrowserAccess::State::Allowed},
                           {QStringLiteral("org.mozilla.firefox"), BrowserAccess::State::Allowed}},
                          true,
                          true});
        QVERIFY(status->isDone());
        QCOMPARE(status->text(), QStringLiteral("Brambin can read your browsers."));
        QCOMPARE(f.find<QLabel>(QStringLiteral("footnote"))->text(),
                 QStringLiteral("Restart Chrome and Firefox so Brambin can read them."));
        // Each browser's row is in a reader's tree: an item named by the browser and what its chip says.
        QStringList items;
        for (ListItemMark* item : f.view->findChildren<ListItemMark*>()) {
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(item);
            QCOMPARE(reader->role(), QAccessible::ListItem);
            items << reader->text(QAccessible::Name).section(u',', 0, 0);
        }
        QCOMPARE(items, (QStringList{QStringLiteral("Chrome"), QStringLiteral("Firefox")}));
        QCOMPARE(part<SetupButton>(f.view, "primary")->text(), QStringLiteral("Continue"));
    }

    // A tile chooses its agent and the bar shows its set-up; the copy button copies and says so.
    void agentTilesAndCopy()
    {
        ViewFixture f(OnboardingModel::Agents);
        f.click(f.find(QStringLiteral("codex")));
        QCOMPARE(f.view->model().agent(), std::optional<QString>(QStringLiteral("codex")));
        auto* copy = f.find(QStringLiteral("copy"));
        QCOMPARE(copy->text(), QStringLiteral("Copy setup"));
        f.click(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QCOMPARE(f.copiedTexts, QStringList{"add codex\n--key 5ecret"});
        f.click(f.find(QStringLiteral("codex")));
        QVERIFY(!f.find<QWidget>(QStringLiteral("setupBar"))->isEnabled());
        QCOMPARE(f.enabled, 1);
    }
};

QTEST_MAIN(TestOnboardingView)
#include "TestOnboardingView.moc"
