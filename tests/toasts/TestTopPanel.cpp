#include "FakeToastPanel.h"
#include "base/Defaults.h"
#include "motion/Motion.h"
#include "support/FakeScheduler.h"
#include "support/Part.h"
#include "toasts/Compositor.h"
#include "toasts/ToastPresenter.h"
#include "toasts/view/LiquidToastView.h"
#include "toasts/view/ToastCard.h"
#include "toasts/view/TopPanel.h"

#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

struct FakeCompositor final : Compositor
{
    bool on = true;
    bool running() const override { return on; }
};

// The real panel behind the presenter, offscreen, on a clock the test steps.
struct Desk
{
    FakeCompositor compositor;
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};
    TopPanel panel{motion, clock, scheduler};
    ToastPresenter toast{{defaults, clock, scheduler, motion, panel, {}}};

    explicit Desk(const QString& style = {})
    {
        if (!style.isEmpty())
            defaults.setValue(QStringLiteral("toastStyle"), style);
        panel.setCompositor(&compositor);
    }
    // Nothing of the window shows: its cut lies wholly outside it.
    bool showsNothing() const
    {
        return !panel.mask().isEmpty() && !panel.mask().intersects(QRect(QPoint(0, 0), panel.size()));
    }
    bool passesClicks() const { return panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput); }
};

} // namespace

class TestTopPanel : public QObject
{
    Q_OBJECT
private slots:
    // A frameless tool window above the others that never takes focus or activates the application.
    void neverTakesFocus()
    {
        Desk desk;
        const Qt::WindowFlags flags = desk.panel.windowFlags();
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        // Placed by itself, over full-screen windows too: a window manager's frame would not follow its cut.
        QVERIFY(flags.testFlag(Qt::BypassWindowManagerHint));
        QVERIFY(desk.panel.testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(desk.panel.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(desk.panel.mainScreen());
        QCOMPARE(desk.panel.mainScreen()->notch.width, 0.0);
    }

    // A card: the window takes the card's size with its shadow room, sits 18 points above the available
    // area, takes clicks only over the card, and Undo runs once and fades the card.
    void cardTakesClicksOnlyOverItself()
    {
        Desk desk(QStringLiteral("classic"));
        int undone = 0;
        desk.toast.show(plucked([&undone] { ++undone; }));
        ToastCard* card = shownChild<ToastCard>(desk.panel);
        QVERIFY(card);
        QCOMPARE(card->sizeHint().width(), 476);
        QCOMPARE(card->cardRect().width(), 380.0);
        QCOMPARE(card->sizeHint().height(), qRound(card->cardRect().height() + 92));
        const QRect available = desk.panel.mainScreen()->availableFrame.toRect();
        QCOMPARE(desk.panel.geometry().top(), available.top() - 18);
        QVERIFY(desk.panel.isVisible());
        QVERIFY(!desk.passesClicks());
        QCOMPARE(desk.panel.inputRect(), card->cardRect().toAlignedRect());

        QAbstractButton* undo = part<QAbstractButton>(card, "undo");
        undo->click();
        undo->click();
        QCOMPARE(undone, 1);
        QVERIFY(desk.passesClicks());
        QVERIFY(desk.panel.inputRect().isEmpty());
    }

    // The drop: 520 wide at the top of the screen, clicks passing through while it grows and over its pill
    // once the content shows.
    void dropTakesClicksOnlyOverThePill()
    {
        Desk desk;
        desk.toast.show(plucked([] {}));
        const QRectF screen = desk.panel.mainScreen()->frame;
        QCOMPARE(desk.panel.geometry().top(), int(screen.top()));
        QCOMPARE(desk.panel.width(), 520);
        QVERIFY(desk.panel.findChild<LiquidToastView*>());
        desk.panel.findChild<LiquidToastView*>()->grab();
        QVERIFY(desk.passesClicks());
        desk.clock.advance(700ms);
        desk.panel.findChild<LiquidToastView*>()->grab();
        QVERIFY(!desk.passesClicks());
        QCOMPARE(desk.panel.inputRect().width(), 380);
    }

    // The warm-up drop is drawn invisibly and passes every click.
    void warmUpPassesClicks()
    {
        Desk desk;
        desk.toast.warmUp();
        desk.clock.advance(700ms);
        desk.panel.findChild<LiquidToastView*>()->grab();
        QCOMPARE(desk.panel.windowOpacity(), 0.0);
        QVERIFY(desk.passesClicks());
        desk.scheduler.advance(800ms);
        QVERIFY(!desk.panel.isVisible());
    }

    // What the window is cut to: with a compositor only the part that takes clicks; without one what is
    // drawn, and nothing while the window is fully transparent or has drawn nothing yet.
    void maskDecision_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<QRect>("clickable");
        QTest::addColumn<QRegion>("expected");
        const QRegion drawn = QRegion(100, 20, 300, 64) + QRegion(240, 0, 40, 20);
        const QRect pill(70, 46, 380, 64);
        const QRegion nothing(-1, -1, 1, 1);
        QTest::newRow("compositor, no clicks") << true << 1.0 << QRect() << QRegion();
        QTest::newRow("compositor, clicks") << true << 1.0 << pill << QRegion(pill);
        QTest::newRow("compositor, transparent") << true << 0.0 << QRect() << QRegion();
        QTest::newRow("no compositor, no clicks") << false << 1.0 << QRect() << drawn;
        QTest::newRow("no compositor, clicks") << false << 1.0 << pill << drawn;
        QTest::newRow("no compositor, fading") << false << 0.4 << QRect() << drawn;
        QTest::newRow("no compositor, transparent") << false << 0.0 << QRect() << nothing;
    }
    void maskDecision()
    {
        QFETCH(bool, composited);
        QFETCH(double, alpha);
        QFETCH(QRect, clickable);
        QFETCH(QRegion, expected);
        const QRegion drawn = QRegion(100, 20, 300, 64) + QRegion(240, 0, 40, 20);
        QCOMPARE(TopPanel::maskFor(composited, alpha, clickable, drawn), expected);
        if (!composited)
            QCOMPARE(TopPanel::maskFor(composited, alpha, clickable, QRegion()), QRegion(-1, -1, 1, 1));
    }

    // Without a compositor the card's window is cut to the card, shadows left out, and the card enters
    // opaque; once a compositor runs again the next card is cut only for its clicks and fades in.
    void cardWithoutCompositorIsCutToItself()
    {
        Desk desk(QStringLiteral("classic"));
        desk.compositor.on = false;
        desk.toast.show(plucked([] {}));
        ToastCard* card = shownChild<ToastCard>(desk.panel);
        const QRegion drawn = card->drawnRegion().translated(card->pos());
        QCOMPARE(desk.panel.mask(), drawn);
        QVERIFY(drawn.contains(card->cardRect().center().toPoint()));
        QVERIFY(!drawn.contains(QPoint(int(card->cardRect().center().x()), int(card->cardRect().bottom()) + 12)));
        QVERIFY(!desk.passesClicks());

        desk.compositor.on = true;
        desk.toast.show(plucked([] {}));
        QCOMPARE(desk.panel.mask(), QRegion(shownChild<ToastCard>(desk.panel)->cardRect().toAlignedRect()));
    }

    // Without a compositor the drop's window is cut to the drop, frame by frame: to its first frame as it
    // comes on screen, before anything is painted (a window cut to nothing is never exposed, so it would
    // never be painted either), then the outline as it grows, then the pill.
    void dropWithoutCompositorIsCutToTheOutline()
    {
        Desk desk;
        desk.compositor.on = false;
        desk.toast.show(plucked([] {}));
        QVERIFY(!desk.showsNothing());
        LiquidToastView* view = desk.panel.findChild<LiquidToastView*>();
        QCOMPARE(desk.panel.mask(), view->drawnRegion());
        QVERIFY(desk.panel.mask().contains(QPoint(260, 2)));
        view->grab();
        QCOMPARE(desk.panel.mask(), view->drawnRegion());
        QVERIFY(desk.passesClicks());
        desk.clock.advance(700ms);
        view->grab();
        QCOMPARE(desk.panel.mask(), view->drawnRegion());
        const QPoint pill = view->clickableRect().center();
        QVERIFY(desk.panel.mask().contains(pill));
        QVERIFY(!desk.panel.mask().contains(QPoint(30, pill.y())));
        QVERIFY(!desk.passesClicks());
    }

    // The warm-up drop is meant to be invisible, and without a compositor the window's opacity does nothing:
    // the window shows nothing at all instead, and the drop is drawn once off screen.
    void warmUpWithoutCompositorShowsNothing()
    {
        Desk desk;
        desk.compositor.on = false;
        desk.toast.warmUp();
        QVERIFY(!desk.panel.findChild<LiquidToastView*>()->drawnRegion().isEmpty());
        QVERIFY(desk.showsNothing());
        desk.clock.advance(700ms);
        desk.panel.findChild<LiquidToastView*>()->grab();
        QVERIFY(desk.showsNothing());
        QVERIFY(desk.passesClicks());
    }
};

QTEST_MAIN(TestTopPanel)
#include "TestTopPanel.moc"
