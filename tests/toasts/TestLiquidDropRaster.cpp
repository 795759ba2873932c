#include "toasts/view/LiquidDropRaster.h"

#include <QTest>

namespace {

bool filled(const QImage& image, double x, double y)
{
    const qreal r = image.devicePixelRatio();
    return qAlpha(image.pixel(int(x * r), int(y * r))) == 255;
}

const NotchMetrics kTopBar{0, 32};
const NotchMetrics kHousing{200, 32};

} // namespace

class TestLiquidDropRaster : public QObject
{
    Q_OBJECT
private slots:
    // The image covers the panel at the pixel ratio, and every pixel is opaque black or clear.
    void sizeAndPixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << qreal(1);
        QTest::newRow("2x") << qreal(2);
    }
    void sizeAndPixels()
    {
        QFETCH(qreal, ratio);
        const QImage image = LiquidDropRaster::render(LiquidModel::shape(1, 32), kTopBar, ratio);
        QCOMPARE(image.size(), QSize(int(520 * ratio), int(150 * ratio)));
        QCOMPARE(image.devicePixelRatio(), ratio);
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                QVERIFY(image.pixel(x, y) == 0xFF000000u || image.pixel(x, y) == 0u);
    }

    // The drawn region, what a window without a compositor is cut to, holds exactly the drawn pixels (at 1x)
    // and every point with a drawn pixel (at 2x), for a drop joined to its housing by the neck.
    void drawnRegionCoversTheDrawnPixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << qreal(1);
        QTest::newRow("2x") << qreal(2);
    }
    void drawnRegionCoversTheDrawnPixels()
    {
        QFETCH(qreal, ratio);
        const QImage image = LiquidDropRaster::render(LiquidModel::shape(0.4, 32), kHousing, ratio);
        const QRegion region = LiquidDropRaster::drawnRegion(image);
        QVERIFY(!region.isEmpty());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool drawn = qAlpha(image.pixel(x, y)) > 0;
                const QPoint point(int(x / ratio), int(y / ratio));
                if (drawn)
                    QVERIFY(region.contains(point));
                else if (ratio == 1)
                    QVERIFY(!region.contains(point));
            }
        }
        QImage clear(20, 20, QImage::Format_ARGB32_Premultiplied);
        clear.fill(Qt::transparent);
        QVERIFY(LiquidDropRaster::drawnRegion(clear).isEmpty());
    }

    // A large shape keeps its outline through blur and cut: the finished pill spans 380 x 64 from y 46.
    void pillKeepsItsOutline()
    {
        const QImage image = LiquidDropRaster::render(LiquidModel::shape(1, 32), kTopBar, 2);
        const double cx = 260;
        QVERIFY(filled(image, cx, 47.5));
        QVERIFY(!filled(image, cx, 44.5));
        QVERIFY(filled(image, cx, 108.5));
        QVERIFY(!filled(image, cx, 111.5));
        QVERIFY(filled(image, cx - 185, 78));
        QVERIFY(!filled(image, cx - 192, 78));
        QVERIFY(!filled(image, cx, 10)); // no housing drawn on a screen without one
    }

    // The housing is drawn when the screen has one, and the neck joins it to the falling drop.
    void housingAndNeckMelt()
    {
        const QImage pill = LiquidDropRaster::render(LiquidModel::shape(1, 32), kHousing, 1);
        QVERIFY(filled(pill, 260, 10));
        QVERIFY(filled(pill, 260 - 90, 10));
        QVERIFY(!filled(pill, 260 - 110, 10));

        // Falling out on a 48-wide neck: one outline from the housing down into the drop.
        const LiquidModel::Frame falling = LiquidModel::shape(0.3, 32);
        const QImage drop = LiquidDropRaster::render(falling, kHousing, 1);
        for (double y = 0; y < falling.drop.bottom() - 2; y += 1)
            QVERIFY2(filled(drop, 260, y), qPrintable(QString::number(y)));
    }
};

QTEST_GUILESS_MAIN(TestLiquidDropRaster)
#include "TestLiquidDropRaster.moc"
