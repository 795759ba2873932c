#include "app/ShortcutInOwnWindows.h"
#include "support/StoreHarness.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// The capture shortcut pressed in one of Brambin's own windows, where no browser is in front and the shortcut
// Brambin holds itself is let go: the press is answered as any press without a browser in front, whatever
// widget has the focus; other keys, and a shortcut the desktop holds or that this session cannot have, are
// left to the windows.
class TestShortcutInOwnWindows : public QObject
{
    Q_OBJECT
private slots:
    void pressInOwnWindow_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("answered");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("on a button") << "own"
                                     << "button" << int(Qt::Key_D) << ctrl << true;
        // Taken before the field's own use of the keys, and the field keeps its text.
        QTest::newRow("in a text field") << "own"
                                         << "field" << int(Qt::Key_D) << ctrl << true;
        QTest::newRow("a recorded shortcut")
            << "recorded"
            << "button" << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::AltModifier) << true;
        QTest::newRow("the old shortcut after a new one") << "recorded"
                                                          << "field" << int(Qt::Key_D) << ctrl << false;
        QTest::newRow("another combination") << "own"
                                             << "field" << int(Qt::Key_E) << ctrl << false;
        QTest::newRow("the key alone") << "own"
                                       << "field" << int(Qt::Key_D) << 0 << false;
        // The desktop delivers its shortcut wherever the user is, and a session without shortcuts has none.
        QTest::newRow("held by the desktop") << "desktop"
                                             << "button" << int(Qt::Key_D) << ctrl << false;
        QTest::newRow("no global shortcuts") << "none"
                                             << "button" << int(Qt::Key_D) << ctrl << false;
    }
    void pressInOwnWindow()
    {
        QFETCH(QString, shortcut);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, answered);
        StoreHarness h;
        h.hotKey.byDesktop = shortcut == "desktop";
        h.hotKey.available = shortcut != "none";
        h.open();
        if (shortcut == "desktop")
            h.hotKey.assign({"Ctrl", "D"});
        if (shortcut == "recorded")
            QVERIFY(h.capture->setShortcut(40, 0x900, QStringLiteral("K")));
        h.frontmost.activate(QStringLiteral("com.orvane.brambin"));
        ShortcutInOwnWindows presses(*h.capture);

        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit(QStringLiteral("abc"), &window);
        auto* button = new QPushButton(QStringLiteral("Open"), &window);
        column->addWidget(field);
        column->addWidget(button);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* focused = focus == "field" ? static_cast<QWidget*>(field) : button;
        focused->setFocus();
        field->setCursorPosition(0);
        QTRY_COMPARE(QApplication::focusWidget(), focused);

        QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(h.toast.shown.size(), answered ? 1 : 0);
        if (answered) {
            QCOMPARE(h.toast.shown[0].title, QStringLiteral("Nothing to pluck"));
            QCOMPARE(h.sounds.played.size(), 1);
            QCOMPARE(field->text(), QStringLiteral("abc"));
        }
        // A key held down answers once: its repeats are taken quietly.
        QKeyEvent held(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
        QApplication::sendEvent(focused, &held);
        QCOMPARE(h.toast.shown.size(), answered ? 1 : 0);
        if (answered)
            QCOMPARE(field->text(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestShortcutInOwnWindows)
#include "TestShortcutInOwnWindows.moc"
