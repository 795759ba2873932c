#include "base/Defaults.h"
#include "design/Fonts.h"
#include "design/effects/IconMotion.h"
#include "design/effects/Ripple.h"
#include "motion/Motion.h"
#include "support/FakeScheduler.h"
#include "support/Part.h"
#include "toasts/view/ToastCard.h"
#include "toasts/view/ToastSubtitle.h"

#include <QApplication>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// One card on a clock the test steps, shown the way the panel shows it.
struct Scene
{
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};
    std::unique_ptr<ToastCard> card;

    explicit Scene(bool reduced)
    {
        if (reduced)
            defaults.setValue(QStringLiteral("animations"), false);
        card = std::make_unique<ToastCard>(
            ToastContent{
                QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"), QStringLiteral("example.com"), {}},
            std::function<void()>(), motion, clock, scheduler);
        card->show();
    }
};

} // namespace

class TestToastCard : public QObject
{
    Q_OBJECT
private slots:
    // On appearance the icon squeezes and one accent outline flashes in at the tile's size, then swells to 1.7
    // times it and fades out after 0.16 s over 0.5 s. Under reduced motion the card is in place at once and
    // neither the icon nor the outline moves.
    void appearancePlaysTheGrabAndOneRipple_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void appearancePlaysTheGrabAndOneRipple()
    {
        QFETCH(bool, reduced);
        Scene scene(reduced);
        auto* icon = part<QWidget>(*scene.card, "icon");
        const Ripple& ripple = *icon->findChild<Ripple*>();
        const IconMotion& grab = *icon->findChild<IconMotion*>();
        if (reduced) {
            QCOMPARE(scene.card->entrance(), 1.0);
            QCOMPARE(ripple.opacity(), 0.0);
            scene.scheduler.advance(150ms);
            QCOMPARE(grab.pose(), Pose::rest());
            QCOMPARE(ripple.opacity(), 0.0);
            return;
        }
        QCOMPARE(ripple.opacity(), Ripple::kVisibleOpacity);
        QCOMPARE(ripple.scale(), 1.0);
        scene.scheduler.advance(150ms);
        QVERIFY(grab.pose() != Pose::rest());
        QCOMPARE(ripple.opacity(), Ripple::kVisibleOpacity);
        scene.scheduler.advance(250ms);
        QVERIFY(ripple.scale() > 1 && ripple.scale() < Ripple::kGrownScale);
        QVERIFY(ripple.opacity() > 0 && ripple.opacity() < Ripple::kVisibleOpacity);
        scene.scheduler.advance(300ms);
        QCOMPARE(ripple.scale(), Ripple::kGrownScale);
        QCOMPARE(ripple.opacity(), 0.0);
    }

    // The swollen outline is drawn whole: the icon's widget holds the tile grown 1.7 times about its centre.
    void iconLeavesRoomForTheRipple()
    {
        Scene scene(true);
        const QRectF tile = scene.card->iconTile();
        QCOMPARE(tile.size(), QSizeF(38, 38));
        QCOMPARE(tile.left(), scene.card->cardRect().left() + 14);
        const double reach = tile.width() * (Ripple::kGrownScale - 1) / 2;
        const QRectF grown = tile.adjusted(-reach, -reach, reach, reach);
        QVERIFY(QRectF(part<QWidget>(*scene.card, "icon")->geometry()).contains(grown));
    }

    // A title too long for one line wraps and the card grows with it; a long subtitle stays on one line.
    void longTitleWrapsAndTheCardGrows()
    {
        Defaults defaults;
        FakeClock clock;
        FakeScheduler scheduler(clock);
        Motion motion(defaults);
        const auto card = [&](const QString& title, const QString& subtitle) {
            return ToastCard({QStringLiteral("warning-circle-duotone"), title, subtitle, {}}, {}, motion, clock,
                             scheduler)
                .cardRect()
                .height();
        };
        const double plain = card(QStringLiteral("Nothing to pluck"), QStringLiteral("example.com"));
        QCOMPARE(card(QStringLiteral("Nothing to pluck"), QString(200, QLatin1Char('w'))), plain);
        QVERIFY(card(QStringLiteral("Brambin could not write your library. It will try again."),
                     QStringLiteral("example.com")) > plain + 10);
    }

    // A subtitle that is a sentence of advice wraps onto a second line and shows whole; a longer one is elided
    // at the end of that line.
    void subtitleWrapsOnceWhole()
    {
        const QString advice =
            QStringLiteral("Turn on assistive technologies in your desktop's accessibility settings");
        QFont font;
        Fonts::setSize(font, 12);
        const QStringList lines = ToastSubtitle::lines(advice, font, 220);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.join(QLatin1Char(' ')), advice);
        const QStringList longer = ToastSubtitle::lines(advice + advice + advice, font, 220);
        QCOMPARE(longer.size(), 2);
        QVERIFY(longer.last().endsWith(QChar(0x2026)));

        Defaults defaults;
        FakeClock clock;
        FakeScheduler scheduler(clock);
        Motion motion(defaults);
        const auto height = [&](const QString& subtitle) {
            return ToastCard({QStringLiteral("warning-circle-duotone"),
                              QStringLiteral("Allow Accessibility for Firefox"),
                              subtitle,
                              {}},
                             {}, motion, clock, scheduler)
                .cardRect()
                .height();
        };
        QVERIFY(height(advice) > height(QStringLiteral("example.com")));
    }
};

QTEST_MAIN(TestToastCard)
#include "TestToastCard.moc"
