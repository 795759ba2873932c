#include "base/Defaults.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"
#include "support/HeardNotices.h"
#include "support/Part.h"
#include "toasts/LiquidStage.h"
#include "toasts/view/LiquidToastView.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// One drop on the stage under a 32-point top bar, drawn by the view on a clock the test steps.
struct Scene
{
    Defaults defaults;
    FakeClock clock;
    Motion motion{defaults};
    LiquidStage stage;
    LiquidToastView view{stage, clock};
    std::shared_ptr<LiquidModel> model = std::make_shared<LiquidModel>(NotchMetrics{0, 32}, motion, clock);
    int undone = 0;

    explicit Scene(bool undo)
    {
        model->setContent({QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"),
                           QStringLiteral("example.com"), undo ? [] {} : std::function<void()>()},
                          clock.now());
        stage.setOnUndo([this] { ++undone; });
        stage.setModel(model);
    }
    // Draws the frame at `ms` after the drop's start.
    QImage frameAt(qint64 ms)
    {
        clock.set(model->shownAt().value_or(clock.now()).addMSecs(ms));
        return view.grab().toImage();
    }
};

} // namespace

class TestLiquidToastView : public QObject
{
    Q_OBJECT
private slots:
    // The view is the panel's size; an empty stage draws nothing and takes no clicks.
    void sizeFollowsTheStage()
    {
        Scene scene(false);
        QCOMPARE(scene.view.size(), QSize(520, 150));
        scene.stage.setModel(nullptr);
        QCOMPARE(scene.view.height(), 0);
        QVERIFY(scene.view.clickableRect().isEmpty());
    }

    // Without motion the very first frame is the finished pill with its words, not a pill that fades them in.
    void reducedMotionShowsTheWordsAtOnce()
    {
        Scene scene(false);
        scene.defaults.setValue(QStringLiteral("animations"), false);
        const QImage first = scene.frameAt(0);
        int white = 0;
        for (int y = 46; y < 110; ++y)
            for (int x = 70; x < 450; ++x)
                white += qAlpha(first.pixel(x, y)) == 255 && qGray(first.pixel(x, y)) > 200;
        QVERIFY2(white > 50, qPrintable(QString::number(white)));
    }

    // The content takes clicks only above one half: not while the drop grows, the pill once it is shown, and
    // no longer a quarter into the retraction.
    void clickableOnlyWhileContentShows()
    {
        Scene scene(true);
        QSignalSpy changed(&scene.view, &LiquidToastView::clickableRectChanged);
        scene.frameAt(0);
        scene.frameAt(300);
        QVERIFY(scene.view.clickableRect().isEmpty());
        QVERIFY(part<QAbstractButton>(scene.view, "undo")->testAttribute(Qt::WA_TransparentForMouseEvents));

        const QImage shown = scene.frameAt(600);
        QCOMPARE(scene.view.clickableRect(), QRect(70, 46, 380, 64));
        QVERIFY(part<QAbstractButton>(scene.view, "undo")->isVisibleTo(&scene.view));
        QVERIFY(!part<QAbstractButton>(scene.view, "undo")->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(scene.view.clickableRect().contains(part<QAbstractButton>(scene.view, "undo")->geometry()));
        // Black pill, clear beside it.
        QCOMPARE(qAlpha(shown.pixel(420, 100)), 255);
        QCOMPARE(qAlpha(shown.pixel(30, 78)), 0);

        QTest::mouseClick(part<QAbstractButton>(scene.view, "undo"), Qt::LeftButton);
        QCOMPARE(scene.undone, 1);

        scene.clock.advance(0ms);
        scene.model->hide();
        scene.clock.advance(120ms);
        scene.view.grab();
        QVERIFY(scene.view.clickableRect().isEmpty());
        QCOMPARE(changed.count(), 2);
    }

    // Frames run only while a drop is on the stage and the view is on screen.
    void framesOnlyWhileShown()
    {
        Scene scene(false);
        QVERIFY(!scene.view.animating());
        scene.view.show();
        QVERIFY(scene.view.animating());
        scene.stage.setModel(nullptr);
        QVERIFY(!scene.view.animating());
        scene.stage.setModel(scene.model);
        QVERIFY(scene.view.animating());
        scene.view.hide();
        QVERIFY(!scene.view.animating());
    }

    // A reader that speaks notifications hears each toast once, with its content, and never an empty one: a
    // bubble says nothing until it is filled, and a new drop reading like the last is heard again.
    void heardOnceWithItsContent()
    {
        HeardNotices reader;
        Scene scene(false);
        scene.view.show();
        const auto bubble = std::make_shared<LiquidModel>(NotchMetrics{0, 32}, scene.motion, scene.clock);
        scene.stage.setModel(bubble);
        bubble->setContent({QStringLiteral("check-circle-duotone"),
                            QStringLiteral("Plucked!"),
                            QStringLiteral("Night trains across Europe"),
                            {}},
                           scene.clock.now());
        scene.clock.advance(std::chrono::milliseconds(300));
        bubble->setContent({QStringLiteral("check-circle-duotone"),
                            QStringLiteral("Plucked!"),
                            QStringLiteral("Night trains across Europe"),
                            {}},
                           scene.clock.now());
        scene.stage.setModel(scene.model);
        QCOMPARE(reader.said, QStringList({"Plucked! · example.com", "Plucked! · Night trains across Europe",
                                           "Plucked! · example.com"}));
    }

    // A screen reader reads the drop by its content, also when a bubble on the stage is filled later, as every
    // press of the capture shortcut does; an empty stage says nothing.
    void readAsItsContent()
    {
        Scene scene(false);
        const auto read = [&scene] {
            QAccessibleInterface* toast = QAccessible::queryAccessibleInterface(&scene.view);
            return QStringList{toast->text(QAccessible::Name), toast->text(QAccessible::Description)};
        };
        QCOMPARE(read(), QStringList({"Plucked!", "example.com"}));

        const auto bubble = std::make_shared<LiquidModel>(NotchMetrics{0, 32}, scene.motion, scene.clock);
        scene.stage.setModel(bubble);
        QCOMPARE(read(), QStringList({"", ""}));
        bubble->setContent({QStringLiteral("warning-circle-duotone"),
                            QStringLiteral("Restart Chromium"),
                            QStringLiteral("It started before accessibility was on, so it can't be read"),
                            {}},
                           scene.clock.now());
        QCOMPARE(read(),
                 QStringList({"Restart Chromium", "It started before accessibility was on, so it can't be read"}));

        // The drop it replaced changes no more than what it draws.
        scene.model->hide();
        QCOMPARE(read().constFirst(), QStringLiteral("Restart Chromium"));
        scene.stage.setModel(nullptr);
        QCOMPARE(read(), QStringList({"", ""}));
    }

    // Without Undo there is no control to press.
    void noUndoControl()
    {
        Scene scene(false);
        scene.frameAt(0);
        scene.frameAt(700);
        QVERIFY(!part<QAbstractButton>(scene.view, "undo")->isVisibleTo(&scene.view));
    }
};

QTEST_MAIN(TestLiquidToastView)
#include "TestLiquidToastView.moc"
