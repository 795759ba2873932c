#include "FakeToastPanel.h"
#include "base/Defaults.h"
#include "motion/Motion.h"
#include "toasts/ToastPresenter.h"
#include "toasts/view/TopPanel.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

// Two screens side by side, the primary one on the left and a larger one at twice the density on the right.
class TestToastScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }

    // The toast goes where the user works: the screen holding the active window's centre (given in device
    // pixels), else the one under the pointer, else the primary one.
    void workScreen_data()
    {
        QTest::addColumn<std::optional<QRect>>("activeWindow");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("expected");
        const std::optional<QRect> none;
        QTest::newRow("active window on the right") << std::optional(QRect(2000, 300, 800, 600)) << QPoint(10, 10) << 1;
        QTest::newRow("active window on the left") << std::optional(QRect(100, 100, 600, 400)) << QPoint(1500, 10) << 0;
        QTest::newRow("mostly on the right") << std::optional(QRect(1000, 0, 1200, 400)) << QPoint(10, 10) << 1;
        QTest::newRow("no active window, pointer on the right") << none << QPoint(1500, 400) << 1;
        QTest::newRow("no active window, pointer on the left") << none << QPoint(30, 30) << 0;
        QTest::newRow("active window off every screen")
            << std::optional(QRect(-5000, 0, 10, 10)) << QPoint(1500, 9) << 1;
        QTest::newRow("nothing known") << none << QPoint(-100, -100) << 0;
    }
    void workScreen()
    {
        QFETCH(std::optional<QRect>, activeWindow);
        QFETCH(QPoint, pointer);
        QFETCH(int, expected);
        QCOMPARE(TopPanel::workScreen(activeWindow, pointer), QGuiApplication::screens().at(expected));
    }

    // A drop and a card opened while a window on the right screen is active show on that screen, at the top
    // of its middle (the card's shadow room reaching 18 points above it).
    void toastOnTheActiveWindowsScreen()
    {
        Defaults defaults;
        FakeClock clock;
        FakeScheduler scheduler(clock);
        Motion motion(defaults);
        TopPanel panel(motion, clock, scheduler);
        panel.setActiveWindow([] { return std::optional(QRect(2000, 300, 800, 600)); });
        ToastPresenter toast({defaults, clock, scheduler, motion, panel, {}});
        const QRect right = QGuiApplication::screens().at(1)->geometry();

        toast.show(plucked());
        QCOMPARE(panel.geometry().top(), right.top());
        QCOMPARE(panel.geometry().center().x(), right.center().x());

        defaults.setValue(QStringLiteral("toastStyle"), QStringLiteral("classic"));
        toast.show(plucked());
        QCOMPARE(panel.geometry().top(), right.top() - 18);
        QCOMPARE(panel.geometry().center().x(), right.center().x());
    }
};

int main(int argc, char* argv[])
{
    QTemporaryFile config;
    if (!config.open())
        return 1;
    config.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96,
         "dpr": 1},
        {"name": "right", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96,
         "logicalBaseDpi": 96, "dpr": 2}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    QApplication app(argc, argv);
    TestToastScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestToastScreens.moc"
