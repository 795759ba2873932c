#include "base/Defaults.h"
#include "motion/Motion.h"
#include "support/FakeScheduler.h"
#include "toasts/NoticeModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The notice model on a clock the test steps.
struct Notices
{
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};
    std::unique_ptr<NoticeModel> model = std::make_unique<NoticeModel>(motion, scheduler);

    void step(std::chrono::milliseconds by) { scheduler.advance(by); }
    QString text() const { return model->current() ? model->current()->text : QString(); }
};

const QString kIcon = QStringLiteral("archive-duotone");

} // namespace

class TestNoticeModel : public QObject
{
    Q_OBJECT
private slots:
    // A notice clears itself 2.5 s after it was shown, or 4.5 s when it offers Undo, easing out.
    void clearsAfterItsTime_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<int>("ms");
        QTest::newRow("no Undo") << false << 2500;
        QTest::newRow("Undo") << true << 4500;
    }
    void clearsAfterItsTime()
    {
        QFETCH(bool, undo);
        QFETCH(int, ms);
        Notices n;
        n.model->show(kIcon, QStringLiteral("Moved to Archive"), undo ? Notice::Undo([] {}) : Notice::Undo());
        QCOMPARE(n.model->current()->icon, kIcon);
        QCOMPARE(n.model->transition(), NoticeModel::Transition::Snappy);
        n.step(std::chrono::milliseconds(ms - 1));
        QCOMPARE(n.text(), QStringLiteral("Moved to Archive"));
        n.step(1ms);
        QVERIFY(!n.model->current());
        QCOMPARE(n.model->transition(), NoticeModel::Transition::EaseOut);
    }

    // A newer notice replaces the current one at once and gets its full time; the older one's timer finds a
    // different notice and leaves it alone, even when the texts are equal.
    void replacement_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("other text") << QStringLiteral("Restored 2 links");
        QTest::newRow("same text") << QStringLiteral("Moved to Archive");
    }
    void replacement()
    {
        QFETCH(QString, second);
        Notices n;
        n.model->show(kIcon, QStringLiteral("Moved to Archive"), {});
        const QUuid first = n.model->current()->id;
        n.step(2000ms);
        n.model->show(kIcon, second, {});
        QVERIFY(n.model->current()->id != first);
        n.step(2499ms);
        QCOMPARE(n.text(), second);
        n.step(1ms);
        QVERIFY(!n.model->current());
    }

    // Undo runs its action once and clears the notice at once; a replaced notice offers no Undo any more;
    // the timer later finds nothing to clear.
    void undoOnce()
    {
        Notices n;
        int undone = 0;
        n.model->show(kIcon, QStringLiteral("Moved to Archive"), [&undone] { ++undone; });
        const QUuid id = n.model->current()->id;
        QSignalSpy changed(n.model.get(), &NoticeModel::currentChanged);
        n.model->pressUndo(id);
        n.model->pressUndo(id);
        QCOMPARE(undone, 1);
        QVERIFY(!n.model->current());
        QCOMPARE(n.model->transition(), NoticeModel::Transition::EaseOut);
        n.step(5000ms);
        QCOMPARE(changed.count(), 1);

        n.model->show(kIcon, QStringLiteral("Moved to Archive"), [&undone] { ++undone; });
        const QUuid replaced = n.model->current()->id;
        n.model->show(kIcon, QStringLiteral("Pinned"), {});
        n.model->pressUndo(replaced);
        QCOMPARE(undone, 1);
        QCOMPARE(n.text(), QStringLiteral("Pinned"));
    }

    // An Undo action that shows a notice of its own keeps that notice on screen.
    void undoShowingANotice()
    {
        Notices n;
        n.model->show(kIcon, QStringLiteral("Moved to Archive"),
                      [&n] { n.model->show(kIcon, QStringLiteral("Could not restore"), {}); });
        n.model->pressUndo(n.model->current()->id);
        QCOMPARE(n.text(), QStringLiteral("Could not restore"));
    }

    // dismiss() clears at once with the ease-out; under reduced motion a notice arrives without animation
    // but still eases out.
    void dismissAndReducedMotion()
    {
        Notices n;
        n.defaults.setValue(QStringLiteral("animations"), false);
        n.model->show(kIcon, QStringLiteral("Copied"), {});
        QCOMPARE(n.model->transition(), NoticeModel::Transition::None);
        n.model->dismiss();
        QVERIFY(!n.model->current());
        QCOMPARE(n.model->transition(), NoticeModel::Transition::EaseOut);
    }

    // A timer that outlives the model does nothing.
    void timerOutlivesTheModel()
    {
        Notices n;
        n.model->show(kIcon, QStringLiteral("Copied"), {});
        n.model.reset();
        n.step(3000ms);
        QCOMPARE(n.scheduler.pending(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNoticeModel)
#include "TestNoticeModel.moc"
