#include "app/PopoverWindow.h"
#include "design/ScreenStyles.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestPopoverWindow : public QObject
{
    Q_OBJECT
private slots:
    // The window opens below an icon at the top and above one at the bottom, centred on it, kept inside the
    // screen's free area; with no icon geometry it opens at the pointer, and with neither at the top right
    // under the panel.
    void placement_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("at");
        const int gap = DS::Style::popover.iconGap;
        // A 1280 × 800 screen with a 24-point panel at the top; the window is 384 × 300.
        QTest::newRow("top panel, middle") << QRect(600, 1, 22, 22) << QPoint() << QPoint(610 - 192, 23 + gap);
        QTest::newRow("top panel, right edge") << QRect(1257, 1, 22, 22) << QPoint() << QPoint(1280 - 384, 23 + gap);
        QTest::newRow("top panel, left edge") << QRect(2, 1, 22, 22) << QPoint() << QPoint(0, 23 + gap);
        QTest::newRow("bottom panel") << QRect(600, 778, 22, 22) << QPoint() << QPoint(610 - 192, 778 - gap - 300);
        QTest::newRow("no geometry, pointer high") << QRect() << QPoint(700, 40) << QPoint(700 - 192, 41 + gap);
        QTest::newRow("no geometry, pointer low") << QRect() << QPoint(700, 790) << QPoint(508, 790 - gap - 300);
        QTest::newRow("no geometry, no pointer") << QRect() << QPoint() << QPoint(1280 - gap - 384, gap);
    }
    void placement()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, at);
        QCOMPARE(PopoverWindow::placement(icon, pointer, QSize(384, 300), QRect(0, 0, 1280, 800)), at);
    }

    // The window takes its content's size; new content replaces the old, which is deleted.
    void content()
    {
        FakeClock clock;
        PopoverWindow popover(clock);
        QVERIFY(popover.content());
        QPointer<QWidget> placeholder = popover.content();

        auto* content = new QWidget;
        content->setFixedSize(384, 420);
        popover.setContent(content);
        QVERIFY(!placeholder);
        QCOMPARE(popover.content(), content);
        popover.showAt(QRect(100, 0, 22, 22), {});
        QCOMPARE(popover.size(), QSize(384, 420));

        content->setFixedSize(384, 200);
        QTRY_COMPARE(popover.size(), QSize(384, 200));
    }

    // Above an icon at the bottom of the screen, the window stays against the icon while its content grows
    // and shrinks; before it shows it tells its content how tall the room above the icon lets it be (a
    // panel that reserves no space leaves the icon inside the available area).
    void staysAgainstTheIcon()
    {
        FakeClock clock;
        PopoverWindow popover(clock);
        auto* content = new QWidget;
        content->setFixedSize(384, 420);
        popover.setContent(content);
        QSignalSpy limits(&popover, &PopoverWindow::heightLimitChanged);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect icon(available.center().x(), available.bottom() - 22, 22, 22);
        popover.showAt(icon, {});
        QCOMPARE(limits.count(), 1);
        QCOMPARE(limits.first().first().toInt(), icon.top() - available.top() - 2 * DS::Style::popover.iconGap);
        QCOMPARE(popover.geometry().bottom(), icon.top() - 1 - DS::Style::popover.iconGap);

        content->setFixedSize(384, 200);
        QTRY_COMPARE(popover.size(), QSize(384, 200));
        QCOMPARE(popover.geometry().bottom(), icon.top() - 1 - DS::Style::popover.iconGap);
        content->setFixedSize(384, 300);
        QTRY_COMPARE(popover.size(), QSize(384, 300));
        QCOMPARE(popover.geometry().bottom(), icon.top() - 1 - DS::Style::popover.iconGap);
    }

    // A click on the tray icon toggles the window; the click that closed it, outside a popup or on another
    // window that took the focus from it, does not open it again right after, but a click a moment later does.
    void toggle_data()
    {
        QTest::addColumn<int>("closing");
        QTest::newRow("popup") << int(PopoverWindow::Closing::OnClickOutside);
        QTest::newRow("focused window") << int(PopoverWindow::Closing::OnFocusLost);
    }
    void toggle()
    {
        QFETCH(int, closing);
        FakeClock clock;
        PopoverWindow popover(clock, PopoverWindow::Closing(closing));
        QWidget other;
        const QRect icon(100, 0, 22, 22);
        popover.toggle(icon, {});
        QVERIFY(popover.isVisible());
        popover.toggle(icon, {});
        QVERIFY(!popover.isVisible());
        popover.toggle(icon, {});
        QVERIFY(popover.isVisible());

        if (PopoverWindow::Closing(closing) == PopoverWindow::Closing::OnClickOutside) {
            // The press on the tray icon lands outside the window and closes it first.
            QTest::mousePress(&popover, Qt::LeftButton, {}, QPoint(-20, -20));
        } else {
            // The press on the tray icon, or on any other window, takes the focus away first.
            QVERIFY(QTest::qWaitForWindowActive(&popover));
            other.show();
            other.activateWindow();
            QTRY_VERIFY(!popover.isVisible());
        }
        QVERIFY(!popover.isVisible());
        popover.toggle(icon, {});
        QVERIFY(!popover.isVisible());
        clock.advance(std::chrono::milliseconds(PopoverWindow::kReopenGuardMs));
        popover.toggle(icon, {});
        QVERIFY(popover.isVisible());
    }
};

QTEST_MAIN(TestPopoverWindow)
#include "TestPopoverWindow.moc"
