/*
 * Checks SiteIconImages in two ways. Static checks cover which icons count as dark glyphs and
 * which bytes decode. An end-to-end run fetches favicons from a local fixture server through
 * SiteIcons. A broken favicon gives no icon and is fetched only once, while a valid black one on
 * another host arrives marked dark.
 */
#include "media/SiteIconImages.h"
#include "previews/SiteIcons.h"
#include "support/FixtureServer.h"
#include "support/TestNetwork.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

namespace {

// Encodes an image as PNG into memory, the form that decode and the fixture server take.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 32 × 32 icon: a filled disc of `color` on transparency.
QImage disc(const QColor& color)
{
    // Premultiplied ARGB starting fully transparent, so only the disc carries alpha; antialiasing
    // leaves partly transparent pixels at its rim.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    return image;
}

} // namespace

// Each slot ending in _data fills a table, and the slot of the same name without it runs once per
// row.
class TestSiteIconImages : public QObject
{
    Q_OBJECT
private slots:
    // Dark nearly colourless glyphs are inverted on dark tiles; colourful, light and faint icons never are.
    void darkGlyph_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("dark");
        QTest::newRow("black glyph") << disc(Qt::black) << true;
        QTest::newRow("dark grey glyph") << disc(QColor(0x30, 0x30, 0x30)) << true;
        // Dark overall but strongly blue, so its colour, not its lightness, keeps it from counting
        // as a glyph.
        QTest::newRow("colourful") << disc(QColor(0x20, 0x10, 0x90)) << false;
        QTest::newRow("light") << disc(QColor(0x90, 0x90, 0x90)) << false;
        // Alpha 127 is just under half, so even black pixels stay too faint to count.
        QTest::newRow("only half opaque") << disc(QColor(0, 0, 0, 127)) << false;
        QTest::newRow("empty") << disc(Qt::transparent) << false;
    }
    void darkGlyph()
    {
        QFETCH(QImage, image);
        QFETCH(bool, dark);
        QCOMPARE(SiteIconImages::isDarkGlyph(image), dark);
    }

    // Bytes that are no image, or a picture larger than the limit however small its file, are refused.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("png") << png(disc(Qt::red)) << true;
        // Starts like a PNG but holds no image, so a look at the first bytes alone must not be
        // enough.
        QTest::newRow("garbage") << QByteArray("\x89PNG not really", 15) << false;
        QTest::newRow("empty") << QByteArray() << false;
        // One pixel over kMaxSide; a monochrome image keeps the file tiny, so only the dimension
        // can refuse it.
        QImage wide(SiteIconImages::kMaxSide + 1, 1, QImage::Format_Mono);
        wide.fill(0);
        QTest::newRow("too wide") << png(wide) << false;
        // 8000 × 8000 uniform monochrome pixels compress to a small PNG, so the refusal must come
        // from the stated size, not the byte count.
        QImage huge(8000, 8000, QImage::Format_Mono);
        huge.fill(0);
        QTest::newRow("huge picture, small file") << png(huge) << false;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decoded);
        QCOMPARE(SiteIconImages::decode(bytes).has_value(), decoded);
    }

    // A downloaded icon that does not decode gives no icon, counts as failed and is not downloaded again.
    void brokenIconFallsBack()
    {
        TestNetwork net;
        FixtureServer server;
        server.serve("/favicon.ico", QByteArray("\x89PNG broken", 11), "image/png");
        SiteIcons icons(net.fetcher, net.clock);
        SiteIconImages images(icons);
        const QString url = server.url("/page");
        // The first request only starts the download, so no icon yet.
        QVERIFY(!images.icon(url));
        QVERIFY(QTest::qWaitFor([&] { return !icons.loading(url); }, 10'000));
        QVERIFY(!images.icon(url));
        QVERIFY(!images.icon(url));
        // Repeated requests after the failure were answered from the remembered failure, not by
        // fetching again.
        QCOMPARE(icons.downloads(), 1);

        server.serve("/favicon.ico", png(disc(Qt::black)), "image/png");
        // Same server reached under another host name, so the failure remembered for the first
        // address does not apply.
        const QString other = server.url("/x", QStringLiteral("localhost"));
        // Maps the host name onto the loopback address the fixture server listens on, before the
        // first request for it.
        net.resolver.map(QStringLiteral("localhost"), QStringLiteral("127.0.0.1"));
        QVERIFY(!images.icon(other));
        QVERIFY(QTest::qWaitFor([&] { return images.icon(other).has_value(); }, 10'000));
        // A black disc is a dark glyph, as the darkGlyph rows show.
        QVERIFY(images.icon(other)->dark);
    }
};

QTEST_MAIN(TestSiteIconImages)
#include "TestSiteIconImages.moc"
