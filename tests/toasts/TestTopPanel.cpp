#include "FakeToastPanel.h"
#include "base/Defaults.h"
#include "motion/Motion.h"
#include "support/FakeScheduler.h"
#include "toasts/ToastPresenter.h"
#include "toasts/view/LiquidToastView.h"
#include "toasts/view/ToastCard.h"
#include "toasts/view/TopPanel.h"

#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

// The real panel behind the presenter, offscreen, on a clock the test steps.
struct Desk
{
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
        ToastCard* card = desk.panel.card();
        QVERIFY(card);
        QCOMPARE(card->sizeHint().width(), 476);
        QCOMPARE(card->cardRect().width(), 380.0);
        QCOMPARE(card->sizeHint().height(), qRound(card->cardRect().height() + 92));
        const QRect available = desk.panel.mainScreen()->availableFrame.toRect();
        QCOMPARE(desk.panel.geometry().top(), available.top() - 18);
        QVERIFY(desk.panel.isVisible());
        QVERIFY(!desk.passesClicks());
        QCOMPARE(desk.panel.inputRect(), card->cardRect().toAlignedRect());

        QVERIFY(card->undoButton());
        card->undoButton()->click();
        card->undoButton()->click();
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
        QVERIFY(desk.panel.stageView());
        desk.panel.stageView()->grab();
        QVERIFY(desk.passesClicks());
        desk.clock.advance(700ms);
        desk.panel.stageView()->grab();
        QVERIFY(!desk.passesClicks());
        QCOMPARE(desk.panel.inputRect().width(), 380);
    }

    // The warm-up drop is drawn invisibly and passes every click.
    void warmUpPassesClicks()
    {
        Desk desk;
        desk.toast.warmUp();
        desk.clock.advance(700ms);
        desk.panel.stageView()->grab();
        QCOMPARE(desk.panel.windowOpacity(), 0.0);
        QVERIFY(desk.passesClicks());
        desk.scheduler.advance(800ms);
        QVERIFY(!desk.panel.isVisible());
    }
};

QTEST_MAIN(TestTopPanel)
#include "TestTopPanel.moc"
