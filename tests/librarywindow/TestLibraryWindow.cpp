#include "app/librarywindow/LibraryWindow.h"
#include "app/librarywindow/SidebarExpandButton.h"
#include "base/Defaults.h"
#include "design/ControlStyles.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/PaneBar.h"
#include "motion/Motion.h"
#include "store/LinkStore.h"
#include "support/FakeClock.h"
#include "support/HeardNotices.h"
#include "support/LibraryPanes.h"
#include "support/Part.h"
#include "widgets/ProblemStrip.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr auto kCollapsed = "sidebarCollapsed";

// A window over fresh settings with motion off, so the sidebar's width changes at once.
struct Fixture
{
    Defaults defaults;
    Motion motion{defaults};
    FakeClock clock;
    std::unique_ptr<LibraryWindow> window;

    Fixture()
    {
        defaults.setValue(QStringLiteral("animations"), false);
        window = std::make_unique<LibraryWindow>(defaults, motion, clock);
    }
};

} // namespace

class TestLibraryWindow : public QObject
{
    Q_OBJECT
private slots:
    // The one library window: its title, identifier, first size and smallest size, which a quarter of a wide
    // screen's width holds.
    void frame()
    {
        Fixture f;
        LibraryWindow& window = *f.window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Brambin Library"));
        QCOMPARE(window.objectName(), QStringLiteral("library"));
        QVERIFY(window.isWindow());
        QCOMPARE(window.size(), QSize(1200, 720));
        QCOMPARE(window.minimumSize(), QSize(471, 480));
        window.show();
        window.resize(300, 200);
        QCOMPARE(window.size(), QSize(471, 480));
    }

    // Narrowed, the window keeps the content its least width: the sidebar gives way to its rail first, the
    // stored setting unchanged and no expand button offered that could not expand it; then the inspector steps
    // aside, kept, and both come back as the window widens.
    void narrowWindowsGiveWay_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("collapsed"); // the stored setting
        QTest::addColumn<int>("sidebar");
        QTest::addColumn<bool>("inspector");
        QTest::addColumn<bool>("expandButton");
        QTest::newRow("wide") << 1200 << false << 236 << true << false;
        QTest::newRow("wide, collapsed") << 1200 << true << 80 << true << true;
        QTest::newRow("the whole sidebar and inspector") << 917 << false << 236 << true << false;
        QTest::newRow("a point less: the rail") << 916 << false << 80 << true << false;
        QTest::newRow("half of a laptop screen") << 800 << false << 80 << true << false;
        QTest::newRow("collapsed and narrow") << 800 << true << 80 << true << false;
        QTest::newRow("the rail and the inspector") << 761 << false << 80 << true << false;
        QTest::newRow("a point less: no inspector") << 760 << false << 80 << false << false;
        QTest::newRow("the smallest") << 471 << false << 80 << false << false;
    }
    void narrowWindowsGiveWay()
    {
        QFETCH(int, width);
        QFETCH(bool, collapsed);
        QFETCH(int, sidebar);
        QFETCH(bool, inspector);
        QFETCH(bool, expandButton);
        Fixture f;
        f.defaults.setValue(QString::fromLatin1(kCollapsed), collapsed);
        LibraryWindow& window = *f.window;
        auto* content = new QWidget;
        auto* details = new QWidget;
        window.setSidebar(new QWidget);
        window.setContent(content);
        window.setInspector(details);
        window.show();
        window.resize(width, 700);

        QCOMPARE(window.sidebarWidth(), sidebar);
        QCOMPARE(window.sidebarShownCollapsed(), sidebar == 80);
        QCOMPARE(f.defaults.value(kCollapsed), QVariant(collapsed));
        QCOMPARE(part<SidebarExpandButton>(window, "expandButton")->isVisible(), expandButton);
        QCOMPARE(details->isVisible(), inspector);
        QCOMPARE(window.inspectorSlot(), details);
        QCOMPARE(content->geometry(), QRect(sidebar + 1, 0, width - sidebar - 1 - (inspector ? 290 : 0), 700));
        if (inspector)
            QCOMPARE(details->geometry(), QRect(width - 290, 0, 290, 700));

        window.resize(1200, 700);
        QCOMPARE(window.sidebarWidth(), collapsed ? 80 : 236);
        QVERIFY(details->isVisible());
        QCOMPARE(content->geometry().right() + 1, 1200 - 290);
    }

    // The panes sit side by side: the sidebar at 236 points, a hairline, the content, and the 290-point
    // inspector when there is one. Giving a pane again replaces the old one.
    void panes()
    {
        Fixture f;
        LibraryWindow& window = *f.window;
        window.resize(1200, 720);
        auto* sidebar = new QWidget;
        auto* content = new QWidget;
        window.setSidebar(sidebar);
        window.setContent(content);
        QCOMPARE(sidebar->geometry(), QRect(0, 0, 236, 720));
        QCOMPARE(content->geometry(), QRect(237, 0, 963, 720));
        QVERIFY(!shownPanes(window).inspector);

        auto* inspector = new QWidget;
        window.setInspector(inspector);
        QCOMPARE(inspector->parentWidget(), &window);
        QCOMPARE(inspector->geometry(), QRect(910, 0, 290, 720));
        QCOMPARE(content->geometry(), QRect(237, 0, 673, 720));

        QPointer<QWidget> first = content;
        auto* second = new QWidget;
        window.setContent(second);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(second->geometry(), QRect(237, 0, 673, 720));
        window.setInspector(nullptr);
        QCOMPARE(second->geometry(), QRect(237, 0, 963, 720));
    }

    // A problem the user must hear of stands in a strip over the content, which moves down to make room, the
    // sidebar and the inspector staying where they are; a reader hears it, and each new problem, once.
    void problemStandsOverTheContent()
    {
        Fixture f;
        LibraryWindow& window = *f.window;
        window.resize(1200, 720);
        auto* content = new QWidget;
        auto* inspector = new QWidget;
        window.setContent(content);
        window.setInspector(inspector);
        window.show();
        const auto* strip = part<ProblemStrip>(window, "problemStrip");
        QVERIFY(strip->isHidden());
        HeardNotices reader;
        window.setProblem(LinkStore::kUnsavedNotice);
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->text(), LinkStore::kUnsavedNotice);
        QCOMPARE(strip->geometry().left(), 237);
        QCOMPARE(strip->width(), 673);
        QVERIFY(strip->geometry().top() > 0);
        QCOMPARE(content->geometry(),
                 QRect(237, strip->geometry().bottom() + 1, 673, 720 - strip->geometry().bottom() - 1));
        QCOMPARE(inspector->geometry(), QRect(910, 0, 290, 720));
        const QString sync = QStringLiteral("Can't reach cloud.example.com. Brambin will try again shortly.");
        window.setProblem(LinkStore::kUnsavedNotice + u'\n' + sync);
        window.setProblem(LinkStore::kUnsavedNotice + u'\n' + sync);
        QCOMPARE(reader.said, QStringList({LinkStore::kUnsavedNotice, LinkStore::kUnsavedNotice + u'\n' + sync}));

        window.setProblem(std::nullopt);
        QVERIFY(strip->isHidden());
        QCOMPARE(content->geometry(), QRect(237, 0, 673, 720));
    }

    // Super+Ctrl+S collapses the sidebar to 80 points and back; the command's title names what the next
    // press does; the expand button shows only while collapsed and brings the sidebar back.
    void sidebarCommand()
    {
        Fixture f;
        LibraryWindow& window = *f.window;
        auto* content = new QWidget;
        window.setContent(content);
        QAction* command = part<QAction>(window, "sidebarAction");
        QCOMPARE(command->shortcut(), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S));
        QCOMPARE(command->text(), QStringLiteral("Hide Sidebar"));
        QCOMPARE(window.sidebarWidth(), 236);
        window.show();
        QVERIFY(!part<SidebarExpandButton>(window, "expandButton")->isVisible());

        command->trigger();
        QCOMPARE(f.defaults.value(kCollapsed), QVariant(true));
        QCOMPARE(command->text(), QStringLiteral("Show Sidebar"));
        QCOMPARE(window.sidebarWidth(), 80);
        QCOMPARE(content->x(), 81);
        QVERIFY(part<SidebarExpandButton>(window, "expandButton")->isVisible());
        QCOMPARE(part<SidebarExpandButton>(window, "expandButton")->size(), QSize(30, 28));
        QCOMPARE(part<SidebarExpandButton>(window, "expandButton")->toolTip(),
                 QStringLiteral("Show sidebar (Super+Ctrl+S)"));

        command->trigger();
        QCOMPARE(f.defaults.value(kCollapsed), QVariant(false));
        QCOMPARE(window.sidebarWidth(), 236);

        command->trigger();
        QTest::mouseClick(part<SidebarExpandButton>(window, "expandButton"), Qt::LeftButton);
        QCOMPARE(f.defaults.value(kCollapsed), QVariant(false));
        QCOMPARE(window.sidebarWidth(), 236);
        QVERIFY(!part<SidebarExpandButton>(window, "expandButton")->isVisible());
    }

    // F6 goes from region to region, sidebar, content, inspector and round again, and Shift+F6 back: the
    // content's list the first time, then where the focus last was in each; a region without an inspector is
    // skipped.
    void f6MovesBetweenRegions()
    {
        Fixture f;
        LibraryWindow& window = *f.window;
        const auto button = [](QWidget* parent, const QString& name) {
            auto* b = new QPushButton(name, parent);
            b->setObjectName(name);
            b->setFocusPolicy(Qt::TabFocus);
            b->move(0, parent->findChildren<QPushButton*>().size() * 40);
            return b;
        };
        auto* sidebar = new QWidget;
        QPushButton* inbox = button(sidebar, "inbox");
        QPushButton* archive = button(sidebar, "archive");
        auto* content = new QWidget;
        button(content, "sort");
        auto* list = new QListWidget(content);
        list->setObjectName("list");
        list->move(0, 200);
        KeyActivation::markHome(list);
        window.setSidebar(sidebar);
        window.setContent(content);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto focusName = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };

        inbox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(inbox, Qt::Key_F6);
        QCOMPARE(focusName(), QStringLiteral("list"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(focusName(), QStringLiteral("inbox"));
        archive->setFocus(Qt::TabFocusReason);

        auto* inspector = new QWidget;
        button(inspector, "open");
        window.setInspector(inspector);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(focusName(), QStringLiteral("list"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(focusName(), QStringLiteral("open"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(focusName(), QStringLiteral("archive"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("open"));
    }

    // The expand button of a collapsed sidebar never covers a pane's title: every bar under it begins its
    // title after it, also a bar that comes later, and takes its place back when the sidebar opens again.
    void paneBarsMakeRoomForTheExpandButton()
    {
        Fixture f;
        LibraryWindow& window = *f.window;
        auto* content = new QWidget;
        auto* bar = new PaneBar(QStringLiteral("Inbox"), QStringLiteral("3 links"), content);
        bar->setGeometry(0, 0, 600, int(DS::Style::paneBar.height));
        window.setContent(content);
        window.resize(1100, 700);
        window.show();
        QCOMPARE(bar->titleRect().left(), DS::Style::paneBar.padding);

        part<QAction>(window, "sidebarAction")->trigger();
        const QRect button(bar->mapFrom(&window, part<SidebarExpandButton>(window, "expandButton")->pos()),
                           part<SidebarExpandButton>(window, "expandButton")->size());
        QVERIFY(bar->titleRect().left() >= button.right() + 1);
        QVERIFY(!bar->titleRect().intersects(button));

        auto* later = new PaneBar(QStringLiteral("Archive"), QString(), content);
        later->setGeometry(0, 0, 600, int(DS::Style::paneBar.height));
        later->show();
        QVERIFY(later->titleRect().left() >= button.right() + 1);

        part<QAction>(window, "sidebarAction")->trigger();
        QCOMPARE(bar->titleRect().left(), DS::Style::paneBar.padding);
    }

    // The stored setting outlives the window: a new window starts collapsed, and a change made elsewhere
    // (another window's command) is followed.
    void followsTheSetting()
    {
        Fixture f;
        f.defaults.setValue(QString::fromLatin1(kCollapsed), true);
        LibraryWindow window(f.defaults, f.motion, f.clock);
        QCOMPARE(window.sidebarWidth(), 80);
        QCOMPARE(part<QAction>(window, "sidebarAction")->text(), QStringLiteral("Show Sidebar"));
        f.defaults.setValue(QString::fromLatin1(kCollapsed), false);
        QCOMPARE(window.sidebarWidth(), 236);
    }

    // With motion on, the width sets off along the curve instead of jumping, and the expand button comes in
    // from nothing over the same time; collapsing back starts it on its way out, taking no clicks meanwhile.
    void animatesWithMotion()
    {
        Fixture f;
        f.defaults.remove(QStringLiteral("animations"));
        part<QAction>(*f.window, "sidebarAction")->trigger();
        QVERIFY(f.window->sidebarWidth() > 80);
        SidebarExpandButton* button = part<SidebarExpandButton>(*f.window, "expandButton");
        QVERIFY(button->isVisibleTo(f.window.get()));
        QVERIFY(button->shown());
        QCOMPARE(button->appearance(), 0.0);
        f.clock.advance(std::chrono::seconds(2));
        QCOMPARE(button->appearance(), 1.0);

        part<QAction>(*f.window, "sidebarAction")->trigger();
        QVERIFY(!button->shown());
        QCOMPARE(button->appearance(), 1.0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.defaults.value(kCollapsed), QVariant(false));
    }

    // "Settings…" carries Ctrl+, and the window tells when it comes on screen and leaves it.
    void settingsAndVisibility()
    {
        Fixture f;
        LibraryWindow& window = *f.window;
        QCOMPARE(window.settingsAction()->text(), QStringLiteral("Settings…"));
        QCOMPARE(window.settingsAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QSignalSpy visibility(&window, &LibraryWindow::visibilityChanged);
        window.show();
        window.close();
        QCOMPARE(visibility.count(), 2);
        QCOMPARE(visibility.at(0).at(0).toBool(), true);
        QCOMPARE(visibility.at(1).at(0).toBool(), false);
    }
};

QTEST_MAIN(TestLibraryWindow)
#include "TestLibraryWindow.moc"
