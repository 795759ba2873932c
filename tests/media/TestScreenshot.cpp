#include "media/Screenshot.h"

#include <QTest>

namespace {

QImage decoded(const QByteArray& jpeg)
{
    return QImage::fromData(jpeg, "JPEG");
}

// A picture with detail everywhere, so that the qualities give clearly different sizes.
QImage noisy(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    }
    return image;
}

} // namespace

class TestScreenshot : public QObject
{
    Q_OBJECT
private slots:
    // Pictures are only made smaller, the longer side to at most 1600 pixels, each side truncated and then
    // raised to 1.
    void drawnSize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("wide") << QSize(4000, 1000) << QSize(1600, 400);
        QTest::newRow("truncated") << QSize(3000, 2000) << QSize(1600, 1066);
        QTest::newRow("raised to 1") << QSize(3201, 1) << QSize(1600, 1);
        QTest::newRow("tall") << QSize(900, 2400) << QSize(600, 1600);
        QTest::newRow("kept") << QSize(1200, 900) << QSize(1200, 900);
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(1, 1);
    }
    void drawnSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSize, drawn);
        QCOMPARE(Screenshot::drawnSize(pixels), drawn);
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const auto bytes = Screenshot::jpeg(image);
        QVERIFY(bytes);
        QCOMPARE(decoded(*bytes).size(), drawn);
    }

    // Transparent parts come out white; an empty picture gives nothing.
    void transparentOnWhite()
    {
        QImage clear(40, 30, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const QImage out = decoded(*Screenshot::jpeg(clear));
        const QColor pixel = out.pixelColor(20, 15);
        QVERIFY2(pixel.red() > 250 && pixel.green() > 250 && pixel.blue() > 250, qPrintable(pixel.name()));
        QVERIFY(!Screenshot::jpeg(QImage()));
    }

    // Too large at one quality tries the next lower one, in the order 0.75, 0.55, 0.4; when none is small
    // enough there is no picture. Exactly 1,800,000 bytes is too large.
    void qualityFallback()
    {
        const QImage image = noisy({300, 200});
        QList<QByteArray> tried;
        const auto rejectFirst = [&tried](const QByteArray& bytes) {
            tried << bytes;
            return tried.size() == 2;
        };
        const auto bytes = Screenshot::jpeg(image, rejectFirst);
        QCOMPARE(tried.size(), 2);
        QCOMPARE(*bytes, tried[1]);
        QVERIFY(tried[0].size() > tried[1].size());

        tried.clear();
        QVERIFY(!Screenshot::jpeg(image, [&tried](const QByteArray& b) {
            tried << b;
            return false;
        }));
        QCOMPARE(tried.size(), 3);
        QVERIFY(tried[1].size() > tried[2].size());

        QVERIFY(!Screenshot::fits(QByteArray(1'800'000, 'x')));
        QVERIFY(Screenshot::fits(QByteArray(1'799'999, 'x')));
    }
};

QTEST_GUILESS_MAIN(TestScreenshot)
#include "TestScreenshot.moc"
