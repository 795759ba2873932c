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

    // The toast goes where the user works: the screen holding the centre of the compositor's active output,
    // else of the active window (both given in device pixels), else the one under the pointer, else the
    // primary one.
    void workScreen_data()
    {
        QTest::addColumn<std::optional<QRect>>("activeOutput");
        QTest::addColumn<std::optional<QRect>>("activeWindow");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("expected");
        const std::optional<QRect> none;
        QTest::newRow("active window on the right")
            << none << std::optional(QRect(2000, 300, 800, 600)) << QPoint(10, 10) << 1;
        QTest::newRow("active window on the left")
            << none << std::optional(QRect(100, 100, 600, 400)) << QPoint(1500, 10) << 0;
        QTest::newRow("mostly on the right") << none << std::optional(QRect(1000, 0, 1200, 400)) << QPoint(10, 10) << 1;
        QTest::newRow("no active window, pointer on the right") << none << none << QPoint(1500, 400) << 1;
        QTest::newRow("no active window, pointer on the left") << none << none << QPoint(30, 30) << 0;
        QTest::newRow("active window off every screen")
            << none << std::optional(QRect(-5000, 0, 10, 10)) << QPoint(1500, 9) << 1;
        QTest::newRow("nothing known") << none << none << QPoint(-100, -100) << 0;
        // A Wayland compositor's active output while the pointer stayed elsewhere and the X server's active
        // window is one left behind on the other screen.
        QTest::newRow("compositor's output on the right")
            << std::optional(QRect(1280, 0, 3840, 2160)) << std::optional(QRect(100, 100, 600, 400)) << QPoint(30, 30)
            << 1;
        QTest::newRow("compositor's output on the left")
            << std::optional(QRect(0, 0, 1280, 800)) << none << QPoint(1500, 400) << 0;
        QTest::newRow("compositor's output off every screen")
            << std::optional(QRect(9000, 0, 1280, 800)) << std::optional(QRect(100, 100, 600, 400)) << QPoint(1500, 400)
            << 0;
    }
    void workScreen()
    {
        QFETCH(std::optional<QRect>, activeOutput);
        QFETCH(std::optional<QRect>, activeWindow);
        QFETCH(QPoint, pointer);
        QFETCH(int, expected);
        QCOMPARE(TopPanel::workScreen(activeOutput, activeWindow, pointer), QGuiApplication::screens().at(expected));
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

        // The compositor's word comes first: its focused window is on the left.
        panel.setActiveOutput([] { return std::optional(QRect(0, 0, 1280, 800)); });
        toast.show(plucked());
        const QRect left = QGuiApplication::screens().at(0)->geometry();
        QCOMPARE(panel.geometry().top(), left.top() - 18);
        QCOMPARE(panel.geometry().center().x(), left.center().x());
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
