#include "FakeToastPanel.h"
#include "base/Defaults.h"
#include "motion/Motion.h"
#include "toasts/ToastPresenter.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// The presenter with a window in memory, on a clock the test steps.
struct Presenter
{
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};
    FakeToastPanel panel{scheduler};
    int soundsPrepared = 0;
    std::unique_ptr<ToastPresenter> toast = std::make_unique<ToastPresenter>(
        ToastPresenter::Services{defaults, clock, scheduler, motion, panel, [this] { ++soundsPrepared; }});
    QDateTime start = clock.now();

    explicit Presenter(const QVariant& style = {})
    {
        if (style.isValid())
            defaults.setValue(QStringLiteral("toastStyle"), style);
    }
    void step(std::chrono::milliseconds by) { scheduler.advance(by); }
    QDateTime at(qint64 ms) const { return start.addMSecs(ms); }
    // What the drop's drawing does on each display frame.
    void drawFrame() { toast->liquid()->frame(clock.now()); }
    // The drop retracts, or the card fades.
    bool hiding() const { return toast->liquid() ? bool(toast->liquid()->hiddenAt()) : panel.fading(); }
};

} // namespace

class TestToastPresenter : public QObject
{
    Q_OBJECT
private slots:
    // "toastStyle" absent or exactly "liquid" gives the drop when a screen exists; anything else, or no
    // screen, gives the card.
    void style_data()
    {
        QTest::addColumn<QVariant>("style");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("liquid");
        QTest::newRow("absent") << QVariant() << true << true;
        QTest::newRow("liquid") << QVariant(QStringLiteral("liquid")) << true << true;
        QTest::newRow("classic") << QVariant(QStringLiteral("classic")) << true << false;
        QTest::newRow("other case") << QVariant(QStringLiteral("Liquid")) << true << false;
        QTest::newRow("other text") << QVariant(QStringLiteral("fancy")) << true << false;
        QTest::newRow("Boolean") << QVariant(true) << true << false;
        QTest::newRow("no screen") << QVariant() << false << false;
    }
    void style()
    {
        QFETCH(QVariant, style);
        QFETCH(bool, screen);
        QFETCH(bool, liquid);
        Presenter p(style);
        if (!screen)
            p.panel.screen.reset();
        p.toast->show(plucked());
        QCOMPARE(p.panel.showsStage, liquid);
        QCOMPARE(p.panel.cards.size(), liquid ? 0 : 1);
        QCOMPARE(bool(p.toast->liquid()), liquid);
        QCOMPARE(p.toast->generation(), 1);
        QCOMPARE(p.panel.created, 1);
    }

    // Without motion the drop goes at once when its time is up, and the panel with it.
    void reducedMotionGoesAtOnce()
    {
        Presenter p;
        p.defaults.setValue(QStringLiteral("animations"), false);
        p.toast->show(plucked());
        p.drawFrame();
        p.step(1499ms);
        QVERIFY(p.panel.visible);
        p.step(1ms);
        QVERIFY(p.hiding());
        QVERIFY(!p.panel.visible);
    }

    // The drop's panel is 520 wide at the very top of the screen, centred, as tall as the drop needs; the
    // card's window is centred on the area below the top bar, 18 points above it. The drop holds its toast
    // before the panel shows it, so that its first frame (which a panel without a compositor asks for as it
    // shows) is already the toast's.
    void placement()
    {
        Presenter liquid;
        liquid.toast->show(plucked());
        QVERIFY(liquid.panel.filledWhenShown);
        QCOMPARE(liquid.panel.frame, QRectF(700, 0, 520, 32 + 14 + 64 + 40));
        QVERIFY(liquid.panel.visible);
        QCOMPARE(liquid.panel.alpha, 1.0);
        QVERIFY(liquid.panel.takesInput);

        Presenter classic(QStringLiteral("classic"));
        classic.toast->show(plucked());
        QCOMPARE(classic.panel.frame, QRectF(722, 14, 476, 160));
        QVERIFY(classic.panel.visible);
    }

    // A drop without a drawn frame hides 0.6 + 0.9 s after show(), or 0.6 + 1.8 s with Undo, retracts and is
    // ordered out 0.45 s later (a bubble's hide time counts from its first frame instead, below). A card stays
    // 1.2 s, or 2.1 s with Undo, then fades over 0.25 s and is ordered out.
    void showTimes_data()
    {
        QTest::addColumn<QVariant>("style");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<qint64>("hideAt");
        QTest::addColumn<qint64>("outAfter");
        QTest::newRow("drop") << QVariant() << false << qint64(1500) << qint64(450);
        QTest::newRow("drop with Undo") << QVariant() << true << qint64(2400) << qint64(450);
        QTest::newRow("card") << QVariant(QStringLiteral("classic")) << false << qint64(1200) << qint64(250);
        QTest::newRow("card with Undo") << QVariant(QStringLiteral("classic")) << true << qint64(2100) << qint64(250);
    }
    void showTimes()
    {
        QFETCH(QVariant, style);
        QFETCH(bool, undo);
        QFETCH(qint64, hideAt);
        QFETCH(qint64, outAfter);
        Presenter p(style);
        p.toast->show(plucked(undo ? [] {} : std::function<void()>()));
        p.step(std::chrono::milliseconds(hideAt - 1));
        QVERIFY(!p.hiding());
        QVERIFY(p.panel.takesInput);
        p.step(1ms);
        QVERIFY(p.hiding());
        if (p.toast->liquid())
            QCOMPARE(*p.toast->liquid()->hiddenAt(), p.at(hideAt));
        QVERIFY(!p.panel.takesInput);
        p.step(std::chrono::milliseconds(outAfter - 1));
        QVERIFY(p.panel.visible);
        p.step(1ms);
        QVERIFY(!p.panel.visible);
    }

    // A bubble filled 5 s after begin() keeps its start: the toast stays 0.9 s (1.8 s with Undo) from its
    // arrival, in the same drop and generation.
    void bubbleFilled_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<qint64>("hideAt");
        QTest::newRow("no Undo") << false << qint64(5900);
        QTest::newRow("Undo") << true << qint64(6800);
    }
    void bubbleFilled()
    {
        QFETCH(bool, undo);
        QFETCH(qint64, hideAt);
        Presenter p;
        p.toast->begin();
        p.drawFrame();
        const auto bubble = p.toast->liquid();
        QVERIFY(!bubble->content());
        p.step(5000ms);
        p.toast->show(plucked(undo ? [] {} : std::function<void()>()));
        QCOMPARE(p.toast->liquid(), bubble);
        QCOMPARE(p.toast->generation(), 1);
        QCOMPARE(*bubble->contentAt(), p.at(5000));
        // The bubble's own 10-second timer finds content and leaves the toast alone.
        p.step(std::chrono::milliseconds(hideAt - 5000));
        QCOMPARE(*bubble->hiddenAt(), p.at(hideAt));
        p.step(5000ms);
        QCOMPARE(*bubble->hiddenAt(), p.at(hideAt));
        QCOMPARE(p.panel.orderOuts, 1);
    }

    // A bubble never filled retracts at 10 s and is ordered out 0.45 s later; a toast after that opens a new
    // drop (a retracting bubble is never filled).
    void bubbleUnfilled()
    {
        Presenter p;
        p.toast->begin();
        const auto bubble = p.toast->liquid();
        p.step(9999ms);
        QVERIFY(!bubble->hiddenAt());
        p.step(1ms);
        QCOMPARE(*bubble->hiddenAt(), p.at(10000));
        QVERIFY(p.panel.visible);
        p.step(449ms);
        QVERIFY(p.panel.visible);
        p.step(1ms);
        QVERIFY(!p.panel.visible);

        p.toast->show(plucked());
        QVERIFY(p.toast->liquid() != bubble);
        QCOMPARE(p.toast->generation(), 2);
        QVERIFY(!bubble->content());
        QVERIFY(p.panel.visible);
    }

    // Two toasts 0.3 s apart: the second replaces the first at once, and the first one's timers, firing
    // later, change nothing of the second.
    void twoToastsApart_data()
    {
        QTest::addColumn<QVariant>("style");
        QTest::newRow("liquid") << QVariant();
        QTest::newRow("classic") << QVariant(QStringLiteral("classic"));
    }
    void twoToastsApart()
    {
        QFETCH(QVariant, style);
        Presenter p(style);
        p.toast->show(plucked());
        p.step(300ms);
        p.toast->show(plucked());
        const auto second = p.toast->liquid();
        QCOMPARE(p.toast->generation(), 2);
        // The first hides at 1.2 s (card) or 1.5 s (drop); the second 0.3 s later.
        const qint64 firstEnd = style.isValid() ? 1200 : 1500;
        p.step(std::chrono::milliseconds(firstEnd - 300 + 299));
        QVERIFY(p.panel.visible);
        QCOMPARE(p.panel.alpha, 1.0);
        QVERIFY(!p.hiding());
        QCOMPARE(p.toast->liquid(), second);
        p.step(1ms);
        QVERIFY(p.hiding());
        p.step(500ms);
        QVERIFY(!p.panel.visible);
        QCOMPARE(p.panel.orderOuts, 1);
    }

    // Undo runs the action once and hides at once (card: fade; drop: retraction); a second press, or the
    // hide timer firing later, keeps the first hide time.
    void undoRunsOnceAndHides_data()
    {
        QTest::addColumn<QVariant>("style");
        QTest::newRow("liquid") << QVariant();
        QTest::newRow("classic") << QVariant(QStringLiteral("classic"));
    }
    void undoRunsOnceAndHides()
    {
        QFETCH(QVariant, style);
        Presenter p(style);
        int undone = 0;
        p.toast->show(plucked([&undone] { ++undone; }));
        p.step(700ms);
        const auto press = [&p] {
            if (p.toast->liquid())
                p.toast->stage().pressUndo();
            else
                p.panel.cards.last().onUndo();
        };
        press();
        press();
        QCOMPARE(undone, 1);
        const auto drop = p.toast->liquid();
        if (drop)
            QCOMPARE(*drop->hiddenAt(), p.at(700));
        else
            QVERIFY(p.panel.fading());
        p.step(100ms);
        press();
        QCOMPARE(undone, 1);
        p.step(350ms);
        QVERIFY(!p.panel.visible); // ordered out 0.45 s (drop) or 0.25 s (card) after the press
        p.step(3000ms);            // the hide timer fires and finds the toast already hidden
        QCOMPARE(undone, 1);
        QCOMPARE(p.panel.orderOuts, 1);
        if (drop)
            QCOMPARE(*drop->hiddenAt(), p.at(700));
    }

    // A toast shown while the last card still fades stops that fade first, so it is not left invisible.
    void newToastStopsRunningFade_data()
    {
        QTest::addColumn<QVariant>("secondStyle");
        QTest::newRow("card after card") << QVariant(QStringLiteral("classic"));
        QTest::newRow("drop after card") << QVariant(QStringLiteral("liquid"));
    }
    void newToastStopsRunningFade()
    {
        QFETCH(QVariant, secondStyle);
        Presenter p(QStringLiteral("classic"));
        p.toast->show(plucked());
        p.step(1300ms); // the fade runs from 1.2 s to 1.45 s
        QVERIFY(p.panel.fading());
        p.defaults.setValue(QStringLiteral("toastStyle"), secondStyle);
        p.toast->show(plucked());
        p.step(200ms);
        QCOMPARE(p.panel.alpha, 1.0);
        QVERIFY(p.panel.visible);
        QVERIFY(p.panel.takesInput);
    }

    // The warm-up prepares the sounds and the four icons, draws one invisible drop with a sample that has
    // Undo (invisible from its first frame: a desktop that shows the window at once must not show the drop's
    // start), never takes input, and is ordered out after 0.8 s with the stage emptied.
    void warmUp()
    {
        Presenter p;
        p.toast->warmUp();
        QCOMPARE(p.soundsPrepared, 1);
        QCOMPARE(
            p.panel.preparedIcons,
            QStringList({QStringLiteral("hand-grabbing-duotone"), QStringLiteral("check-circle-duotone"),
                         QStringLiteral("arrow-counter-clockwise-duotone"), QStringLiteral("warning-circle-duotone")}));
        const auto drop = p.toast->liquid();
        QVERIFY(drop && drop->content());
        QCOMPARE(drop->content()->title, QStringLiteral("Plucked!"));
        QCOMPARE(drop->content()->subtitle, QStringLiteral("warm up"));
        QVERIFY(bool(drop->content()->undo));
        QCOMPARE(p.toast->stage().model(), drop);
        QCOMPARE(p.panel.alpha, 0.0);
        QCOMPARE(p.panel.alphaWhenShown, 0.0);
        QVERIFY(!p.panel.takesInput);

        p.step(799ms);
        QVERIFY(p.panel.visible);
        p.step(1ms);
        QVERIFY(!p.panel.visible);
        QVERIFY(!p.toast->stage().model());
        QVERIFY(!p.toast->liquid());
        QVERIFY(!drop->hiddenAt()); // ordered out, not retracted
    }

    // A real toast 0.3 s after the warm-up opens a new, visible drop; the warm-up's task leaves it alone.
    void toastDuringWarmUp()
    {
        Presenter p;
        p.toast->warmUp();
        p.step(300ms);
        p.toast->show(plucked());
        const auto drop = p.toast->liquid();
        QCOMPARE(p.toast->generation(), 2);
        QCOMPARE(p.panel.alpha, 1.0);
        QVERIFY(p.panel.takesInput);
        p.step(600ms);
        QVERIFY(p.panel.visible);
        QCOMPARE(p.toast->stage().model(), drop);
        QCOMPARE(p.toast->liquid(), drop);
    }

    // A warm-up that comes late (a slow start) while a pluck's bubble waits, or after a toast, leaves the
    // drop alone: the toast fills the bubble, shown, and reads as itself.
    void warmUpAfterAPluck()
    {
        Presenter p;
        p.toast->begin();
        const auto bubble = p.toast->liquid();
        p.step(200ms);
        p.toast->warmUp();
        QCOMPARE(p.soundsPrepared, 1);
        QCOMPARE(p.toast->liquid(), bubble);
        QCOMPARE(p.toast->stage().model(), bubble);
        QCOMPARE(p.panel.alpha, 1.0);
        p.toast->show(plucked());
        QCOMPARE(p.toast->liquid(), bubble);
        QCOMPARE(bubble->content()->title, QStringLiteral("Plucked!"));
        QVERIFY(bubble->content()->subtitle != QStringLiteral("warm up"));
        p.step(900ms);
        QVERIFY(p.panel.visible);
        QCOMPARE(p.toast->stage().model(), bubble);
    }

    // Without a screen: no bubble, no warm-up drop (sounds and icons still prepared), and a toast takes the
    // card path without placing or showing the window anywhere.
    void noScreen()
    {
        Presenter p;
        p.panel.screen.reset();
        p.toast->begin();
        p.toast->warmUp();
        QCOMPARE(p.panel.created, 0);
        QCOMPARE(p.soundsPrepared, 1);
        QCOMPARE(p.panel.preparedIcons.size(), 4);

        p.toast->show(plucked());
        QCOMPARE(p.panel.cards.size(), 1);
        QVERIFY(p.panel.frame.isNull());
        QVERIFY(!p.panel.visible);
        QVERIFY(!p.panel.takesInput);
        p.step(2000ms);
        QVERIFY(!p.panel.visible);
    }

    // Timers that outlive the presenter do nothing.
    void timersOutliveThePresenter()
    {
        Presenter p(QStringLiteral("classic"));
        p.toast->show(plucked());
        p.toast.reset();
        p.step(1300ms);
        QVERIFY(!p.panel.fading());
        QVERIFY(p.panel.visible);
    }
};

QTEST_GUILESS_MAIN(TestToastPresenter)
#include "TestToastPresenter.moc"
