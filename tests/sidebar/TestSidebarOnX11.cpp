#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "design/Design.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "platform/X11TestMain.h"
#include "sidebar/view/LibrarySidebar.h"
#include "sidebar/view/PinGrid.h"
#include "sidebar/view/SidebarNavRow.h"
#include "support/FakeAppearance.h"
#include "support/SteadyPicture.h"
#include "support/StoreHarness.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

namespace {

// Runs xdotool with the commands of one gesture in the background, so the application keeps handling the
// pointer while it moves.
void gesture(QProcess& process, const QStringList& steps)
{
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), steps.join(QStringLiteral(" && "))});
}

// Whether the gesture ran to its end within `ms`. It may have ended already while the test waited for what it
// does, and a process that has been reaped no longer waits.
bool gestureDone(QProcess& process, int ms)
{
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(ms))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString move(const QPoint& at)
{
    return QStringLiteral("xdotool mousemove %1 %2").arg(at.x()).arg(at.y());
}

QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// The whole screen, kept beside the test program for people to look at.
void screenshot(const QString& name)
{
    steadyPicture(QGuiApplication::primaryScreen()).save(QDir::current().filePath(name));
}

// A sidebar over five pinned links with a real timer scheduler, shown at the screen's top left.
struct Stage
{
    StoreHarness h;
    TimerScheduler timers;
    Motion motion{h.defaults};
    FakeAppearance desktop;
    Design design{h.defaults, desktop};
    LibraryNav nav;
    std::unique_ptr<LibrarySidebar> sidebar;

    explicit Stage(bool collapsed)
    {
        design.install();
        QList<SavedLink> links;
        for (int i = 0; i < 5; ++i) {
            links << StoreHarness::link(QStringLiteral("pin%1").arg(i), QStringLiteral("Dev"));
            links.last().pin = i;
        }
        h.writeLinks(links);
        LinkStore& store = h.open();
        sidebar = std::make_unique<LibrarySidebar>(LibrarySidebar::Services{store, nav, motion, h.clock, timers},
                                                   LibrarySidebar::Actions{}, collapsed);
        sidebar->setGeometry(0, 0, collapsed ? 80 : 236, 700);
        sidebar->show();
    }

    QStringList order() const
    {
        QStringList out;
        for (const SavedLink& link : h.store->pins().pinned())
            out << link.title;
        return out;
    }
};

} // namespace

class TestSidebarOnX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (const QString missing = missingX11({"xdotool"}); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    // A real drag of the first pin onto the fourth, with the X server's pointer, makes it the fourth.
    void dragOnePinOntoAnother()
    {
        Stage stage(false);
        QVERIFY(QTest::qWaitForWindowExposed(stage.sidebar.get()));
        const QList<PinGridTile*> tiles = stage.sidebar->findChild<PinGrid*>("pinGrid")->tiles();
        QCOMPARE(tiles.size(), 5);
        const QPoint from = centreOf(tiles[0]);
        const QPoint to = centreOf(tiles[3]);
        QProcess xdotool;
        gesture(xdotool, {move(from), QStringLiteral("xdotool mousedown 1"), move(from + QPoint(12, 0)),
                          QStringLiteral("sleep 0.3"), move(to - QPoint(6, 0)), QStringLiteral("sleep 0.3"), move(to),
                          QStringLiteral("sleep 0.3"), QStringLiteral("xdotool mouseup 1")});
        QTRY_COMPARE_WITH_TIMEOUT(stage.order(), QStringList({"pin1", "pin2", "pin3", "pin0", "pin4"}), 10000);
        QVERIFY(gestureDone(xdotool, 10000));
        screenshot(QStringLiteral("sidebar-x11-after-drag.png"));
    }

    // Resting the pointer on the collapsed Pinned row opens its flyout beside it; leaving closes it.
    void pinnedFlyoutOpensOnHover()
    {
        Stage stage(true);
        QVERIFY(QTest::qWaitForWindowExposed(stage.sidebar.get()));
        SidebarNavRow* pinned = stage.sidebar->row(LibrarySection::fixed(LibrarySection::Kind::Pinned));
        QVERIFY(pinned);
        QProcess xdotool;
        gesture(xdotool, {move(centreOf(pinned))});
        QVERIFY(gestureDone(xdotool, 5000));
        HoverFlyout* flyout = stage.sidebar->findChild<HoverFlyout*>("pinnedFlyout");
        QTRY_VERIFY_WITH_TIMEOUT(flyout->shown(), 5000);
        QVERIFY(QTest::qWaitForWindowExposed(flyout->popover()));
        QVERIFY(flyout->popover()->geometry().left() > pinned->mapToGlobal(QPoint(pinned->width(), 0)).x());
        screenshot(QStringLiteral("sidebar-x11-pinned-flyout.png"));
        gesture(xdotool, {move(QPoint(600, 600))});
        QVERIFY(gestureDone(xdotool, 5000));
        QTRY_VERIFY_WITH_TIMEOUT(!flyout->shown(), 5000);
    }
};

BRAMBIN_X11_APP_TEST_MAIN(QApplication, TestSidebarOnX11)

#include "TestSidebarOnX11.moc"
