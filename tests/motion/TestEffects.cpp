#include "base/Defaults.h"
#include "design/Look.h"
#include "design/effects/Bob.h"
#include "design/effects/CountdownRing.h"
#include "design/effects/Dip.h"
#include "design/effects/Hover.h"
#include "design/effects/HoverFlyout.h"
#include "design/effects/Lift.h"
#include "design/effects/NewFlash.h"
#include "design/effects/Ripple.h"
#include "design/effects/Shapes.h"
#include "design/effects/Shimmer.h"
#include "motion/Motion.h"
#include "support/FakeScheduler.h"

#include <QEnterEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace std::chrono_literals;

namespace {

// A widget whose drawing a test chooses.
class Host : public QWidget
{
public:
    std::function<void(QPainter&)> draw;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (draw)
            draw(painter);
    }
};

// Time and the motion setting, stepped by the test.
struct Stage
{
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Motion motion{defaults};

    explicit Stage(bool reduced = false)
    {
        if (reduced)
            defaults.setValue("animations", false);
    }
    void step(std::chrono::milliseconds by) { scheduler.advance(by); }
};

// An anchor on screen with a flyout whose panels are counted as they are made.
struct FlyoutStage : Stage
{
    QWidget anchor;
    int made = 0;
    HoverFlyout* flyout;

    FlyoutStage()
    {
        anchor.setGeometry(100, 100, 40, 30);
        anchor.show();
        flyout = new HoverFlyout(&anchor, scheduler, [this] {
            ++made;
            auto* panel = new QWidget;
            panel->setFixedSize(120, 80);
            return panel;
        });
    }
};

void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

class TestEffects : public QObject
{
    Q_OBJECT
private slots:
    // The default hover wash is black at 3.5 % in a 9-point rounded rectangle, laid over the content; it fades
    // in and out over 0.18 s whatever the motion setting.
    void hoverWashesOverTheContent_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void hoverWashesOverTheContent()
    {
        QFETCH(bool, reduced);
        Stage stage(reduced);
        Host host;
        host.resize(60, 40);
        auto* hover = new Hover(&host, stage.clock);
        host.draw = [&](QPainter& p) {
            p.fillRect(host.rect(), Qt::white);
            hover->paint(p, host.rect());
        };
        QCOMPARE(qRed(render(host).pixel(30, 20)), 255);

        enter(host);
        QVERIFY(hover->on());
        stage.step(90ms);
        QVERIFY(hover->opacity() > 0.01 && hover->opacity() < 0.035);
        stage.step(90ms);
        QCOMPARE(hover->opacity(), 0.035);
        const QImage washed = render(host);
        QCOMPARE(qRed(washed.pixel(30, 20)), qRound(255 * (1 - 0.035)));
        QCOMPARE(qGreen(washed.pixel(30, 20)), qBlue(washed.pixel(30, 20)));
        QCOMPARE(qRed(washed.pixel(0, 0)), 255); // outside the rounded corner

        leave(host);
        stage.step(180ms);
        QCOMPARE(hover->opacity(), 0.0);

        // Leaving halfway turns the wash back from where it is, without a jump.
        enter(host);
        stage.step(60ms);
        const double reached = hover->opacity();
        leave(host);
        QCOMPARE(hover->opacity(), reached);
        stage.step(20ms);
        QVERIFY(hover->opacity() < reached && hover->opacity() > 0);
    }

    // A hovered lift rises 2 points with the place spring and casts its shadow; under reduced motion it stays
    // put but the shadow still comes, with an ease-out of 0.18 s.
    void liftRisesAndCastsAShadow_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<double>("raised");
        QTest::addColumn<int>("settledMs");
        QTest::newRow("motion") << false << -2.0 << int(Motion::place().duration().count());
        QTest::newRow("reduced motion") << true << 0.0 << 180;
    }
    void liftRisesAndCastsAShadow()
    {
        QFETCH(bool, reduced);
        QFETCH(double, raised);
        QFETCH(int, settledMs);
        Stage stage(reduced);
        QWidget host;
        auto* lift = new Lift(&host, stage.motion, stage.clock);

        enter(host);
        stage.step(60ms);
        QVERIFY(lift->shadow() > 0.05 && lift->shadow() < 0.999);
        stage.step(std::chrono::milliseconds(settledMs));
        QVERIFY(qAbs(lift->offset() - raised) < 0.002);
        QVERIFY(qAbs(lift->shadow() - 1) < 0.001);
        QCOMPARE(lift->transform().dy(), lift->offset());

        leave(host);
        stage.step(std::chrono::milliseconds(settledMs) + 10ms);
        QVERIFY(qAbs(lift->offset()) < 0.002);
        QVERIFY(lift->shadow() < 0.001);
    }

    // The shadow falls below the shape: black at 18 % before the blur, so darkest just under the middle of
    // the shape's bottom edge, fading out sideways and downwards, and nothing above the shape.
    void liftShadowFallsBelowTheShape()
    {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(30, 30, 40, 30), 9, 9);
        {
            QPainter p(&image);
            Lift::paintShadow(p, shape, 1);
        }
        const auto dark = [&](int x, int y) { return 255 - qRed(image.pixel(x, y)); };
        QVERIFY(dark(50, 62) > 20);                      // just under the bottom edge
        QVERIFY(dark(50, 62) <= qRound(255 * 0.18) + 1); // never darker than the shadow's colour
        QVERIFY(dark(50, 74) < dark(50, 62));            // fades downwards
        QCOMPARE(dark(50, 20), 0);                       // nothing above
        QVERIFY(dark(50, 45) >= dark(50, 62));           // the shape itself covers its shadow's core
    }

    // A pressed button's label shrinks to 0.96 with the quick curve and grows back on release; under reduced
    // motion it keeps its size.
    void dipShrinksWhilePressed_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<double>("pressed");
        QTest::newRow("motion") << false << 0.96;
        QTest::newRow("reduced motion") << true << 1.0;
    }
    void dipShrinksWhilePressed()
    {
        QFETCH(bool, reduced);
        QFETCH(double, pressed);
        Stage stage(reduced);
        QPushButton button(QStringLiteral("Save"));
        button.resize(80, 30);
        auto* dip = new Dip(&button, stage.motion, stage.clock);

        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
        stage.step(220ms);
        QCOMPARE(dip->scale(), pressed);
        const QPointF centre = QRectF(button.rect()).center();
        QCOMPARE(dip->transform(button.rect()).map(centre), centre);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 15));
        stage.step(110ms);
        QVERIFY(dip->scale() >= pressed && dip->scale() <= 1);
        stage.step(110ms);
        QCOMPARE(dip->scale(), 1.0);
    }

    // A shown bob swings between rest (turned -4 degrees) and 6 points up (turned +4) every 1.3 s, back and
    // forth, and stops when hidden; under reduced motion it never starts and rests turned -4 degrees.
    void bobSwingsWhileShown()
    {
        Stage stage;
        QWidget host;
        host.resize(40, 40);
        auto* bob = new Bob(&host, stage.motion, stage.clock);
        QVERIFY(!bob->running());
        host.show();
        QVERIFY(bob->running());
        QCOMPARE(bob->up(), 0.0);
        stage.step(650ms);
        QVERIFY(qAbs(bob->up() - 0.5) < 0.01);
        stage.step(650ms);
        QCOMPARE(bob->up(), 1.0);
        stage.step(1300ms);
        QCOMPARE(bob->up(), 0.0);
        QCOMPARE(bob->up(), Bob::upAt(2.6));

        // At the top: the centre is raised 6 points and the whole turned +4 degrees about the unmoved centre.
        const QTransform top = Bob::transform(host.rect(), 1);
        const QPointF centre = QRectF(host.rect()).center();
        const QPointF raised = top.map(centre);
        QVERIFY(qAbs(raised.x() - (centre.x() + 6 * std::sin(qDegreesToRadians(4.0)))) < 1e-9);
        QVERIFY(qAbs(raised.y() - (centre.y() - 6 * std::cos(qDegreesToRadians(4.0)))) < 1e-9);

        host.hide();
        QVERIFY(!bob->running());

        Stage still(true);
        QWidget other;
        other.resize(40, 40);
        auto* resting = new Bob(&other, still.motion, still.clock);
        other.show();
        still.step(700ms);
        QVERIFY(!resting->running());
        QTransform turned;
        turned.translate(20, 20);
        turned.rotate(-4);
        turned.translate(-20, -20);
        QCOMPARE(resting->transform(other.rect()), turned);
    }

    // The swing is slow, so the host is repainted only once the icon has moved by about a device pixel, most
    // often mid-swing and seldom at its ends, and only where the icon can reach.
    void bobRepaintsAsItMoves()
    {
        Stage stage;
        QWidget host;
        host.resize(300, 200);
        auto* bob = new Bob(&host, stage.motion, stage.clock);
        const QRectF icon(136, 40, 28, 28);
        bob->setArea(icon);
        host.show();
        const int atTheEnd = bob->nextRepaintMs();
        stage.step(650ms);
        const int midSwing = bob->nextRepaintMs();
        QCOMPARE(atTheEnd, 250);
        QVERIFY2(midSwing >= 16 && midSwing <= 120, qPrintable(QString::number(midSwing)));
        // Mid-swing the icon's corner moves about one pixel (at this density) from one repaint to the next.
        const double corner = QLineF(Bob::transform(icon, bob->up()).map(icon.topLeft()),
                                     Bob::transform(icon, Bob::upAt(0.65 + midSwing / 1000.0)).map(icon.topLeft()))
                                  .length();
        QVERIFY2(corner > 0.5 && corner < 1.5, qPrintable(QString::number(corner)));
        for (const double up : {0.0, 0.25, 0.5, 0.75, 1.0})
            QVERIFY(bob->reach().contains(Bob::transform(icon, up).mapRect(icon).toAlignedRect()));
        QVERIFY(bob->reach().width() < 50 && bob->reach().height() < 50);
    }

    // The band sweeps from off the leading side to off the trailing side in 1.1 s, again and again, while
    // the widget is shown; under reduced motion it stays out of sight.
    void shimmerSweeps()
    {
        Stage stage;
        QWidget host;
        auto* shimmer = new Shimmer(&host, stage.motion, stage.clock);
        QCOMPARE(shimmer->phase(), -1.0);
        host.show();
        stage.step(550ms);
        QVERIFY(qAbs(shimmer->phase()) < 1e-9);
        stage.step(540ms);
        QVERIFY(shimmer->phase() > 0.98);
        stage.step(10ms);
        QCOMPARE(shimmer->phase(), -1.0);
        host.hide();
        QVERIFY(!shimmer->running());

        Stage still(true);
        QWidget other;
        auto* resting = new Shimmer(&other, still.motion, still.clock);
        other.show();
        still.step(550ms);
        QVERIFY(!resting->running());
        QCOMPARE(resting->phase(), -1.0);
    }

    // The band lights only the content's opaque pixels: over a dot in the middle of an empty widget, the dot
    // brightens where the band crosses it and the empty pixels beside it stay as they were. Off to the sides
    // (phase -1 and 1) nothing shows at all.
    void shimmerShowsOnlyOverTheContent()
    {
        const QRectF bounds(0, 0, 100, 20);
        const auto draw = [&](double phase) {
            QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(0x20, 0x40, 0x60)); // what lies behind the widget
            QPainter p(&image);
            Shimmer::paint(p, bounds, phase,
                           [](QPainter& content) { content.fillRect(QRectF(40, 0, 20, 20), Qt::black); });
            return image;
        };
        const QImage band = draw(0);
        QVERIFY(qRed(band.pixel(50, 10)) > 150); // the band's bright middle over the dot
        for (int x : {30, 35, 65, 70})
            QCOMPARE(band.pixel(x, 10), QColor(0x20, 0x40, 0x60).rgb());
        for (double phase : {-1.0, 1.0})
            QCOMPARE(qRed(draw(phase).pixel(50, 10)), 0);
    }

    // Each change of the trigger flashes the outline in at the content's size at 0.6 and, after 0.16 s,
    // swells it to 1.7 and fades it in 0.5 s. The first value and reduced motion show nothing. A change in
    // the middle of a ripple puts the outline back at once.
    void rippleFlashesAndSwells()
    {
        Stage stage;
        QWidget host;
        auto* ripple = new Ripple(&host, stage.motion, stage.clock);
        ripple->setTrigger(0);
        QCOMPARE(ripple->opacity(), 0.0);

        ripple->setTrigger(1);
        QCOMPARE(ripple->opacity(), 0.6);
        QCOMPARE(ripple->scale(), 1.0);
        stage.step(160ms);
        QCOMPARE(ripple->opacity(), 0.6);
        stage.step(250ms);
        QVERIFY(ripple->scale() > 1.3 && ripple->opacity() < 0.3);

        ripple->setTrigger(2);
        QCOMPARE(ripple->opacity(), 0.6);
        QCOMPARE(ripple->scale(), 1.0);
        stage.step(100ms);
        QCOMPARE(ripple->scale(), 1.0);
        stage.step(560ms);
        QCOMPARE(ripple->scale(), 1.7);
        QCOMPARE(ripple->opacity(), 0.0);

        Stage still(true);
        QWidget other;
        auto* resting = new Ripple(&other, still.motion, still.clock);
        resting->setTrigger(0);
        resting->setTrigger(1);
        QCOMPARE(resting->opacity(), 0.0);
    }

    // The outline is the accent, 2 points wide inside the content's edge, at the ripple's opacity.
    void rippleOutlineIsTheAccent()
    {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        const QColor accent = Look(ColorScheme::Light, AccentChoice::Plum).accent();
        {
            QPainter p(&image);
            Ripple::paint(p, QRectF(10, 10, 40, 40), accent, 1, 1);
        }
        QCOMPARE(image.pixelColor(30, 11), accent); // on the top edge, inside the content
        QCOMPARE(image.pixel(30, 9), QColor(Qt::white).rgb());
        QCOMPARE(image.pixel(30, 14), QColor(Qt::white).rgb());
    }

    // A row that comes on screen less than 3 s after its item's date lights up at once, holds for 0.4 s and
    // fades out over 1 s; at 3 s or later it stays dark. Reduced motion changes nothing (the flash never asks).
    void newFlashLightsFreshItems_data()
    {
        QTest::addColumn<int>("ageMs");
        QTest::addColumn<bool>("flashes");
        QTest::newRow("saved 2.9 s before") << 2900 << true;
        QTest::newRow("saved 3.0 s before") << 3000 << false;
        QTest::newRow("saved just now") << 0 << true;
    }
    void newFlashLightsFreshItems()
    {
        QFETCH(int, ageMs);
        QFETCH(bool, flashes);
        Stage stage;
        const QDateTime saved = stage.clock.now().addMSecs(-ageMs);
        QWidget host;
        auto* flash = new NewFlash(&host, stage.clock, saved);
        QCOMPARE(flash->lit(), 0.0);
        const QDateTime shownAt = stage.clock.now();
        host.show();
        QCOMPARE(flash->lit(), flashes ? 1.0 : 0.0);
        for (int ms : {400, 300, 300, 400, 100}) {
            stage.step(std::chrono::milliseconds(ms));
            QCOMPARE(flash->lit(), NewFlash::litAt(saved, shownAt, stage.clock.now()));
        }
        QCOMPARE(flash->lit(), 0.0);
    }

    // The flash draws the new-item colour behind the content, in its own rounded shape.
    void newFlashColour()
    {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        for (ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            image.fill(Qt::transparent);
            const QColor colour = DS::newFlash.resolve(scheme);
            {
                QPainter p(&image);
                NewFlash::paint(p, image.rect(), colour, 1, 10);
            }
            QCOMPARE(image.pixel(20, 15), colour.rgb());
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
        QCOMPARE(DS::newFlash.resolve(ColorScheme::Light).rgb() & 0xFFFFFF, 0xDDE7EFu);
        QCOMPARE(DS::newFlash.resolve(ColorScheme::Dark).rgb() & 0xFFFFFF, 0x2C3A46u);
    }

    // The flash lands on a row exactly as its rounded shape filled there would: wherever the row falls between
    // pixels, at any density and under the painter's own opacity, and in its own colour after another colour, size
    // or place between pixels was drawn.
    void newFlashMatchesItsShape_data()
    {
        QTest::addColumn<QRectF>("row");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("lit");
        QTest::addColumn<double>("opacity");
        QTest::newRow("whole points") << QRectF(8, 40, 300, 36) << 1.0 << 1.0 << 1.0;
        QTest::newRow("fading") << QRectF(8, 4, 300, 36) << 1.0 << 0.4 << 1.0;
        QTest::newRow("between pixels") << QRectF(8.25, 40.5, 299.5, 36) << 1.0 << 0.7 << 1.0;
        QTest::newRow("double density") << QRectF(8, 40.25, 300, 36) << 2.0 << 1.0 << 1.0;
        QTest::newRow("fractional density") << QRectF(8, 40, 300, 36) << 1.5 << 0.6 << 1.0;
        QTest::newRow("row fading in") << QRectF(8, 40, 300, 36) << 1.0 << 1.0 << 0.5;
    }
    void newFlashMatchesItsShape()
    {
        QFETCH(QRectF, row);
        QFETCH(double, ratio);
        QFETCH(double, lit);
        QFETCH(double, opacity);
        const auto drawn = [&](const std::function<void(QPainter&)>& draw) {
            QImage image((QSizeF(320, 90) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setOpacity(opacity);
            draw(p);
            return image;
        };
        for (ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            const QColor colour = DS::newFlash.resolve(scheme);
            // Another colour, size and place drawn first.
            drawn([&](QPainter& p) { NewFlash::paint(p, row, Qt::red, 1, 10); });
            drawn([&](QPainter& p) { NewFlash::paint(p, row.adjusted(0, 0, -20, 0), colour, 1, 10); });
            drawn([&](QPainter& p) { NewFlash::paint(p, row.translated(0.5, 0.5), colour, 1, 10); });
            const QImage flash = drawn([&](QPainter& p) { NewFlash::paint(p, row, colour, lit, 10); });
            const QImage shape = drawn([&](QPainter& p) { Shapes::fillRounded(p, row, 10, colour, lit); });
            int worst = 0;
            for (int y = 0; y < flash.height(); ++y) {
                for (int x = 0; x < flash.width(); ++x) {
                    const QRgb a = flash.pixel(x, y);
                    const QRgb b = shape.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            }
            QVERIFY2(worst <= 2, qPrintable(QStringLiteral("off by %1").arg(worst)));
        }
    }

    // A ring made with 4.5 s empties at a constant rate from the moment it is shown and is empty at 4.5 s.
    void countdownRingEmptiesAtAConstantRate()
    {
        Stage stage(true); // the ring does not ask
        CountdownRing ring(4.5, stage.clock);
        QCOMPARE(ring.size(), QSize(14, 14));
        ring.show();
        QCOMPARE(ring.left(), 1.0);
        for (int i = 1; i <= 9; ++i) {
            stage.step(500ms);
            QVERIFY(qAbs(ring.left() - (1 - i / 9.0)) < 1e-9);
        }
        stage.step(500ms);
        QCOMPARE(ring.left(), 0.0);
    }

    // The coloured arc starts at 12 o'clock and runs clockwise; what has run out shows the faint ring.
    void countdownRingDrawsClockwiseFromTwelve()
    {
        QImage image(140, 140, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        const QColor accent(0x4F, 0x6B, 0x00);
        {
            QPainter p(&image);
            p.scale(10, 10);
            CountdownRing::paint(p, QRectF(1, 1, 12, 12), accent, 0.5);
        }
        const auto strong = [&](int x, int y) { return qGreen(image.pixel(x, y)) < 0x90; };
        QVERIFY(strong(130, 70));                    // 3 o'clock: still coloured
        QVERIFY(strong(70, 130));                    // 6 o'clock: the arc's end, round cap
        QVERIFY(!strong(10, 70));                    // 9 o'clock: run out, faint
        QVERIFY(qGreen(image.pixel(10, 70)) < 0xFF); // but the faint ring is there
        QVERIFY(strong(80, 10));                     // just after 12 o'clock
    }

    // The popover opens only after the pointer has rested on the anchor for 0.25 s, stays open while the
    // pointer crosses from the anchor into it within 0.3 s, and closes 0.3 s after the pointer left both.
    // Every wait decides for itself on waking; none is cancelled.
    void flyoutSettles_data()
    {
        QTest::addColumn<QStringList>("script"); // "anchor+", "anchor-", "panel+", "panel-", or a wait in ms
        QTest::addColumn<bool>("shown");
        QTest::newRow("rest 0.2 s and away: never opens") << QStringList{"anchor+", "200", "anchor-", "1000"} << false;
        QTest::newRow("rest 0.25 s: opens") << QStringList{"anchor+", "250"} << true;
        QTest::newRow("away again: closes after 0.3 s") << QStringList{"anchor+", "250", "anchor-", "300"} << false;
        QTest::newRow("away 0.29 s: still open") << QStringList{"anchor+", "250", "anchor-", "290"} << true;
        QTest::newRow("into the popover within 0.3 s: stays open")
            << QStringList{"anchor+", "250", "anchor-", "200", "panel+", "1000"} << true;
        QTest::newRow("out of the popover: closes")
            << QStringList{"anchor+", "250", "anchor-", "panel+", "500", "panel-", "300"} << false;
        QTest::newRow("back on the anchor before the close: stays open")
            << QStringList{"anchor+", "250", "anchor-", "100", "anchor+", "1000"} << true;
        QTest::newRow("out and in quickly: an early wait opens it")
            << QStringList{"anchor+", "100", "anchor-", "50", "anchor+", "100"} << true;
    }
    void flyoutSettles()
    {
        QFETCH(QStringList, script);
        QFETCH(bool, shown);
        FlyoutStage stage;
        HoverFlyout* flyout = stage.flyout;
        for (const QString& step : script) {
            if (step == "anchor+")
                enter(stage.anchor);
            else if (step == "anchor-")
                leave(stage.anchor);
            else if (step == "panel+")
                enter(*flyout->popover());
            else if (step == "panel-")
                leave(*flyout->popover());
            else
                stage.step(std::chrono::milliseconds(step.toInt()));
        }
        QCOMPARE(flyout->shown(), shown);
        QCOMPARE(bool(flyout->popover()), shown);
    }

    // The popover opens beside the anchor on its trailing side, centred on it, with a panel made afresh each
    // time.
    void flyoutOpensOnTheTrailingSide()
    {
        FlyoutStage stage;
        QWidget& anchor = stage.anchor;
        HoverFlyout* flyout = stage.flyout;
        enter(anchor);
        stage.step(250ms);
        QWidget* popover = flyout->popover();
        QVERIFY(popover && popover->isVisible());
        const QRect anchorOnScreen(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
        QVERIFY(popover->geometry().left() >= anchorOnScreen.right());
        QVERIFY(qAbs(popover->geometry().center().y() - anchorOnScreen.center().y()) <= 1);
        leave(anchor);
        stage.step(300ms);
        QVERIFY(!flyout->shown());
        enter(anchor);
        stage.step(250ms);
        QCOMPARE(stage.made, 2);
    }
};

QTEST_MAIN(TestEffects)
#include "TestEffects.moc"
