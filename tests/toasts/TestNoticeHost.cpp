#include "base/Defaults.h"
#include "design/Design.h"
#include "design/ScreenStyles.h"
#include "design/effects/CountdownRing.h"
#include "motion/Motion.h"
#include "support/EventCount.h"
#include "support/FakeAppearance.h"
#include "support/FakeScheduler.h"
#include "support/HeardNotices.h"
#include "support/Part.h"
#include "toasts/NoticeModel.h"
#include "toasts/view/NoticeHost.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

const QString kIcon = QStringLiteral("check-circle-duotone");

// A window with some content of its own and the notice host over it, on a clock the test steps. The model's
// timers and the capsules' motion both run on that clock.
struct Scene
{
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};
    NoticeModel notices{motion, scheduler};
    QWidget window;
    QWidget* content = new QWidget(&window);
    NoticeHost* host = nullptr;

    explicit Scene(double bottom = DS::Style::noticeCapsule.libraryBottom, bool reduced = false)
    {
        if (reduced)
            defaults.setValue(QStringLiteral("animations"), false);
        window.resize(800, 600);
        content->setGeometry(window.rect());
        host = new NoticeHost(&window, notices, clock, bottom);
        window.show();
    }
    // The one capsule drawn now; fails the test when there is not exactly one.
    NoticeHost::Capsule only() const
    {
        const auto capsules = host->capsules();
        return capsules.size() == 1 ? capsules.first() : NoticeHost::Capsule{};
    }
    void step(std::chrono::milliseconds by) { scheduler.advance(by); }
};

// The rectangles a widget is asked to draw, as they come.
struct PaintedRects : QObject
{
    explicit PaintedRects(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    QList<QRect> rects;
};

} // namespace

class TestNoticeHost : public QObject
{
    Q_OBJECT
private slots:
    // The capsule rests at the bottom centre, `bottom` points above the window's edge, and follows a resize;
    // only the capsule takes clicks, everything around it reaches the window's own content.
    void restsAtTheBottomCentre_data()
    {
        QTest::addColumn<double>("bottom");
        QTest::newRow("library window") << DS::Style::noticeCapsule.libraryBottom;
        QTest::newRow("popover") << DS::Style::noticeCapsule.popoverBottom;
    }
    void restsAtTheBottomCentre()
    {
        QFETCH(double, bottom);
        Scene scene(bottom);
        scene.notices.show(kIcon, QStringLiteral("Moved to Archive"), {});
        scene.step(1s);
        for (const QSize size : {QSize(800, 600), QSize(500, 400)}) {
            scene.window.resize(size);
            const QRectF rest = scene.host->restingRect();
            QCOMPARE(rest.height(), DS::Style::noticeCapsule.height);
            QCOMPARE(rest.bottom(), size.height() - bottom);
            QCOMPARE(rest.center().x(), size.width() / 2.0);
            QCOMPARE(scene.only().rect, rest);
            QCOMPARE(part<QWidget>(scene.window, "noticeCapsule")->geometry(), rest.toAlignedRect());
            QCOMPARE(scene.window.childAt(rest.center().toPoint()), part<QWidget>(scene.window, "noticeCapsule"));
            QCOMPARE(scene.window.childAt(rest.topLeft().toPoint() - QPoint(30, 0)), scene.content);
            QCOMPARE(scene.window.childAt(QPoint(size.width() / 2, size.height() - 5)), scene.content);
        }
    }

    // A notice rises from the window's bottom edge as it fades in (the snappy spring), and on its timer eases
    // out over 0.2 s back to that edge; then nothing is drawn and nothing takes clicks.
    void entersAndLeavesAtTheBottomEdge()
    {
        Scene scene;
        scene.notices.show(kIcon, QStringLiteral("Copied link"), {});
        NoticeHost::Capsule capsule = scene.only();
        QCOMPARE(capsule.rect.top(), 600.0);
        QCOMPARE(capsule.opacity, 0.0);
        QVERIFY(part<QWidget>(scene.window, "noticeCapsule")->isVisibleTo(&scene.window));

        scene.step(100ms);
        capsule = scene.only();
        QVERIFY(capsule.rect.top() < 600 && capsule.rect.top() > scene.host->restingRect().top() - 5);
        QVERIFY(capsule.opacity > 0);
        scene.step(900ms);
        QCOMPARE(scene.only().rect, scene.host->restingRect());
        QCOMPARE(scene.only().opacity, 1.0);

        // Cleared at 2.5 s, eased out from there.
        scene.step(1600ms);
        capsule = scene.only();
        QVERIFY(capsule.leaving);
        QVERIFY(capsule.opacity > 0 && capsule.opacity < 1);
        QVERIFY(!part<QWidget>(scene.window, "noticeCapsule")->isVisibleTo(&scene.window));
        scene.step(110ms);
        QVERIFY(scene.host->capsules().isEmpty());
    }

    // Under reduced motion the notice is in place at once, but its clearing still eases out over 0.2 s.
    void reducedMotionShowsAtOnceAndStillEasesOut()
    {
        Scene scene(DS::Style::noticeCapsule.libraryBottom, true);
        scene.notices.show(kIcon, QStringLiteral("Pinned"), {});
        QCOMPARE(scene.only().rect, scene.host->restingRect());
        QCOMPARE(scene.only().opacity, 1.0);
        scene.notices.dismiss();
        scene.step(100ms);
        QVERIFY(scene.only().opacity > 0 && scene.only().opacity < 1);
        scene.step(100ms);
        QVERIFY(scene.host->capsules().isEmpty());
    }

    // A newer notice slides in while the one it replaces slides out; a replacement under reduced motion takes
    // the old capsule away at once.
    void replacementSlidesPastTheOld_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void replacementSlidesPastTheOld()
    {
        QFETCH(bool, reduced);
        Scene scene(DS::Style::noticeCapsule.libraryBottom, reduced);
        scene.notices.show(kIcon, QStringLiteral("First"), {});
        scene.step(1s);
        const QUuid first = scene.notices.current()->id;
        scene.notices.show(kIcon, QStringLiteral("Second notice, longer"), {});
        const QUuid second = scene.notices.current()->id;
        if (reduced) {
            QCOMPARE(scene.only().id, second);
            return;
        }
        scene.step(100ms);
        const auto capsules = scene.host->capsules();
        QCOMPARE(capsules.size(), 2);
        QCOMPARE(capsules.at(0).id, first);
        QVERIFY(capsules.at(0).leaving);
        QCOMPARE(capsules.at(1).id, second);
        QVERIFY(!capsules.at(1).leaving);
        QCOMPARE(part<QWidget>(scene.window, "noticeCapsule")->geometry(), scene.host->restingRect().toAlignedRect());
        scene.step(1s);
        QCOMPARE(scene.only().id, second);
    }

    // Undo shows only on a notice that can be taken back, never for a moment on another (a screen reader would
    // hear it); pressing it runs the action once and clears the notice at once. Its ring empties at a constant
    // rate over the 4.5 s the notice stays.
    void undoRunsOnceAndTheRingCountsDown()
    {
        Scene scene;
        EventCount undoShown(QEvent::Show);
        undoShown.watch(part<QAbstractButton>(scene.window, "undo"));
        scene.notices.show(kIcon, QStringLiteral("Deleted"), {});
        QVERIFY(!part<QAbstractButton>(scene.window, "undo")->isVisibleTo(&scene.window));
        QCOMPARE(undoShown.count, 0);
        QCOMPARE(scene.only().ring, 0.0);

        int undone = 0;
        scene.notices.show(kIcon, QStringLiteral("Archived 3 links"), [&undone] { ++undone; });
        QAbstractButton* undo = part<QAbstractButton>(scene.window, "undo");
        QVERIFY(undo->isVisibleTo(&scene.window));
        QCOMPARE(scene.window.childAt(undo->mapTo(&scene.window, undo->rect().center())), undo);
        scene.step(1s);
        QCOMPARE(scene.only().ring, 1.0 - 1 / 4.5);
        scene.step(1250ms);
        QCOMPARE(scene.only().ring, 0.5);

        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(undone, 1);
        QVERIFY(!scene.notices.current());
        QVERIFY(!part<QWidget>(scene.window, "noticeCapsule")->isVisibleTo(&scene.window));
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(undone, 1);
    }

    // Once the capsule rests, each frame of the countdown draws the ring again and nothing else: the band the
    // host spans, and all the window shows under it, is not drawn over and over for 4.5 s.
    void restingCountdownDrawsTheRingAlone()
    {
        Scene scene;
        // The keyboard stays where it is, off Undo, which would hold the ring.
        scene.content->setFocusPolicy(Qt::StrongFocus);
        scene.content->setFocus();
        scene.notices.show(kIcon, QStringLiteral("Archived 3 links"), [] {});
        scene.step(1s);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QVERIFY(!part<QAbstractButton>(scene.window, "undo")->hasFocus());
        PaintedRects painted(scene.host);
        // The first frame after the capsule came to rest still draws it whole.
        QVERIFY(QTest::qWaitFor([&] { return painted.rects.size() >= 5; }, 20'000));
        const QRectF capsule = scene.only().rect.translated(-scene.host->pos());
        for (const QRect& rect : painted.rects.mid(2)) {
            QVERIFY2(rect.width() <= 2 * CountdownRing::kFrame && rect.height() <= 2 * CountdownRing::kFrame,
                     qPrintable(QStringLiteral("a frame drew %1 x %2").arg(rect.width()).arg(rect.height())));
            QVERIFY(capsule.contains(rect));
        }
    }

    // A keyboard reaches Undo: Tab brings the focus to it and Return presses it, and Ctrl+Z in the window
    // presses it while a notice offers it; on a notice without Undo, Ctrl+Z does nothing.
    void undoFromTheKeyboard()
    {
        Scene scene;
        auto* button = new QPushButton(QStringLiteral("Delete"), scene.content);
        button->setFocusPolicy(Qt::TabFocus);
        scene.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        int undone = 0;

        scene.notices.show(kIcon, QStringLiteral("Copied"), {});
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(scene.notices.current());

        scene.notices.show(kIcon, QStringLiteral("Archived 3 links"), [&undone] { ++undone; });
        QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(undone, 1);
        QVERIFY(!scene.notices.current());

        scene.notices.show(kIcon, QStringLiteral("Archived 3 links"), [&undone] { ++undone; });
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), part<QWidget>(scene.window, "undo"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(undone, 2);
    }

    // With the keyboard elsewhere in the window when a notice with Undo shows, one Tab reaches Undo. While the
    // keyboard is on it the notice stays and its ring stands still; Shift+Tab away, it runs its whole time
    // again. Undo pressed from the keyboard hands the keyboard back to where it came from.
    void keyboardOnUndoHoldsTheNotice()
    {
        Scene scene;
        auto* column = new QVBoxLayout(scene.content);
        auto* before = new QPushButton(QStringLiteral("Delete"), scene.content);
        column->addWidget(before);
        column->addWidget(new QPushButton(QStringLiteral("Other"), scene.content));
        scene.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        before->setFocus(Qt::TabFocusReason);
        int undone = 0;
        scene.notices.show(kIcon, QStringLiteral("Archived 3 links"), [&undone] { ++undone; });
        scene.step(1s);
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget* undo = part<QWidget>(scene.window, "undo");
        QCOMPARE(QApplication::focusWidget(), undo);
        const double ring = scene.only().ring;
        scene.step(10s);
        QVERIFY(scene.notices.current());
        QCOMPARE(scene.only().ring, ring);

        QTest::keyClick(undo, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        scene.step(4499ms);
        QVERIFY(scene.notices.current());
        QVERIFY(scene.only().ring > 0 && scene.only().ring < 0.01);
        scene.step(1ms);
        QVERIFY(!scene.notices.current());

        scene.notices.show(kIcon, QStringLiteral("Archived 3 links"), [&undone] { ++undone; });
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), undo);
        QTest::keyClick(undo, Qt::Key_Space);
        QCOMPARE(undone, 1);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // The keyboard moving after the notice showed (a menu closing hands it back to the list) takes Undo along:
    // the first Tab from where it lands reaches Undo, the next goes on from there, and once Undo was reached the
    // Tab chain is the window's own again.
    void undoFollowsTheKeyboardUntilReached()
    {
        Scene scene;
        auto* column = new QVBoxLayout(scene.content);
        QList<QPushButton*> buttons;
        for (const char* text : {"Move", "List", "Details"})
            column->addWidget(buttons.emplace_back(new QPushButton(QString::fromLatin1(text), scene.content)));
        scene.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        QWidget* undo = part<QWidget>(scene.window, "undo");

        buttons[0]->setFocus(Qt::TabFocusReason);
        scene.notices.show(kIcon, QStringLiteral("Moved to Reading"), [] {});
        buttons[1]->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(buttons[1], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), undo);
        QTest::keyClick(undo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttons[2]);
        QTest::keyClick(buttons[2], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttons[0]);
    }

    // A notice shown while no window hosted it is simply there when a host is made.
    void currentNoticeIsThereAtOnce()
    {
        Defaults defaults;
        FakeClock clock;
        FakeScheduler scheduler(clock);
        Motion motion(defaults);
        NoticeModel notices(motion, scheduler);
        notices.show(kIcon, QStringLiteral("Saved"), [] {});
        QWidget window;
        window.resize(600, 400);
        NoticeHost host(&window, notices, clock);
        QCOMPARE(host.capsules().size(), 1);
        QCOMPARE(host.capsules().first().opacity, 1.0);
        QCOMPARE(host.capsules().first().rect, host.restingRect());
        QVERIFY(part<QAbstractButton>(window, "undo")->isVisibleTo(&window));
    }

    // A screen reader speaks each notice once, by its text, as it shows: a notice replacing another in place is
    // news too, even with the same words; the notice going, or the window laying it out again, says nothing.
    void eachNoticeIsHeardOnce()
    {
        Scene scene;
        HeardNotices reader;
        scene.notices.show(kIcon, QStringLiteral("Moved 3 links to Outdoors"), [] {});
        scene.step(1s);
        scene.notices.show(kIcon, QStringLiteral("Moved to Archive"), [] {});
        scene.window.resize(700, 500);
        scene.notices.show(kIcon, QStringLiteral("Moved to Archive"), {});
        scene.step(5s);
        QVERIFY(!scene.notices.current());
        scene.notices.show(kIcon, QStringLiteral("Pinned “Bread at home”"), {});
        QCOMPARE(reader.said, QStringList({"Moved 3 links to Outdoors", "Moved to Archive", "Moved to Archive",
                                           "Pinned “Bread at home”"}));
    }

    // A long text stays on one line in a capsule that keeps clear of the window's sides.
    void longTextIsCutToTheWindow()
    {
        Scene scene;
        scene.window.resize(420, 300);
        scene.notices.show(kIcon, QString(300, QLatin1Char('w')), [] {});
        const QRectF rest = scene.host->restingRect();
        QCOMPARE(rest.width(), 420.0 - 32);
        QCOMPARE(rest.height(), DS::Style::noticeCapsule.height);
        QVERIFY(part<QAbstractButton>(scene.window, "undo")->geometry().right() <= rest.width());
    }

    // Children the window adds later do not cover the notice.
    void staysOverLaterChildren()
    {
        Scene scene;
        scene.notices.show(kIcon, QStringLiteral("Moved to Reading"), {});
        auto* later = new QWidget(&scene.window);
        later->setGeometry(scene.window.rect());
        later->show();
        QCoreApplication::processEvents();
        QCOMPARE(scene.window.childAt(scene.host->restingRect().center().toPoint()),
                 part<QWidget>(scene.window, "noticeCapsule"));
    }

    // The icon tile's colour, light and dark.
    void tileColours_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QRgb>("tile");
        QTest::newRow("light") << ColorScheme::Light << QRgb(0xD8F8FF);
        QTest::newRow("dark") << ColorScheme::Dark << QRgb(0x0F3C45);
    }
    void tileColours()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QRgb, tile);
        Scene scene(DS::Style::noticeCapsule.libraryBottom, true);
        FakeAppearance desktop;
        desktop.setColorScheme(scheme);
        Design design(scene.defaults, desktop);
        design.install();
        scene.notices.show(kIcon, QStringLiteral("Filed"), {});
        const QImage image = scene.window.grab().toImage();
        const QRectF rest = scene.host->restingRect();
        // Inside the tile, left of its centred icon.
        const QPoint inTile(int(rest.left() + 8 + 3), int(rest.center().y()));
        QCOMPARE(image.pixel(inTile) & 0xFFFFFF, tile);
    }
};

QTEST_MAIN(TestNoticeHost)
#include "TestNoticeHost.moc"
