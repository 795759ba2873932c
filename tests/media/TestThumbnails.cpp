/*
 * Tests JpegThumbnailer and PreviewImages. JpegThumbnailer gets images built in memory, among them
 * a JPEG with a hand-made EXIF segment and a PNG assembled chunk by chunk, and the tests check its
 * output size, its JPEG format, its orientation handling and its refusals. PreviewImages gets JPEG
 * files stored at the paths Previews gives for three addresses, and the tests check its memory
 * budget, eviction order and invalidation. The Previews under test gets a source that never
 * answers, so only its stored index and files matter.
 */
#include "base/Defaults.h"
#include "media/JpegThumbnailer.h"
#include "media/PreviewImages.h"
#include "previews/Previews.h"
#include "support/FakeClock.h"
#include "support/TestDirs.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTest>

namespace {

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::yellow); // a corner that shows the orientation
    return image;
}

// QImageWriter picks the encoder by format name; if none is available the buffer stays empty.
QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// A JPEG whose EXIF block says "rotate 90 degrees clockwise to display" (orientation 6).
QByteArray jpegTurnedRight(const QImage& image)
{
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"         // big-endian TIFF header, first IFD at 8
                                                "0001"                     // one entry
                                                "011200030000000100060000" // orientation, SHORT, 1, value 6
                                                "00000000");               // no next IFD
    // An EXIF payload is the six bytes "Exif" plus two zero bytes, then the TIFF data; the
    // explicit length keeps the zeros.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    // The APP1 length is big-endian and counts its own two bytes: 6 + 26 bytes of TIFF = 32, plus
    // 2 = 34, written as 0x00 0x22.
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xff);
    QByteArray jpeg = encode(image, "jpeg");
    // Inserted at offset 2, just after the start-of-image marker, so the EXIF segment comes first.
    return jpeg.insert(2, segment + payload);
}

// Bitwise CRC-32 as PNG chunks require; 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, so the polynomial is XORed in only then.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG chunk is the data length, the type, the data, then a CRC over type and data only.
QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray out;
    const auto be32 = [](quint32 v) {
        const char b[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    out += be32(quint32(data.size())) + type + data;
    out += be32(crc32(type + data));
    return out;
}

// A PNG that claims 50,000 by 50,000 pixels: ten gigabytes once decoded.
QByteArray giantPng()
{
    QByteArray header = QByteArray::fromHex("0000c3500000c350"
                                            "0802000000"); // 50000 x 50000, 8-bit RGB
    // Valid checksums let a decoder get as far as the stated size, so the refusal comes from the
    // size rather than from a damaged chunk.
    return QByteArray::fromHex("89504e470d0a1a0a") + chunk("IHDR", header) +
           chunk("IDAT", QByteArray::fromHex("78da030000000001")) + chunk("IEND", {});
}

class NoSource final : public Previews::Source
{
public:
    // Neither callback is ever called, so Previews learns nothing beyond its stored index.
    void fetch(const QString&, QObject*, std::function<void(Previews::Outcome)>) override {}
    void title(const QString&, QObject*, std::function<void(std::optional<QString>)>) override {}
};

} // namespace

class TestThumbnails : public QObject
{
    Q_OBJECT
private slots:
    // Thumbnails keep the aspect ratio, fit 800 pixels on the longer side, never grow, and are JPEG.
    void sizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        // Scaled by 800 / 4000 = 0.2: 4000 × 3000 becomes 800 × 600.
        QTest::newRow("landscape jpeg") << encode(picture(4000, 3000), "jpeg") << QSize(800, 600);
        // The longer side is the height: 800 / 1800 takes 900 × 1800 to 400 × 800.
        QTest::newRow("portrait png") << encode(picture(900, 1800), "png") << QSize(400, 800);
        QTest::newRow("small bmp stays") << encode(picture(300, 200), "bmp") << QSize(300, 200);
        QTest::newRow("webp") << encode(picture(1600, 400), "webp") << QSize(800, 200);
        // Turned right, 1600 × 800 stands as 800 × 1600, then halves to 400 × 800.
        QTest::newRow("exif turned right") << jpegTurnedRight(picture(1600, 800)) << QSize(400, 800);
    }
    void sizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        // An empty row means the encoder was missing, which would otherwise look like a
        // thumbnailer failure.
        QVERIFY(!bytes.isEmpty());
        const auto jpeg = JpegThumbnailer().thumbnail(bytes);
        QVERIFY(jpeg);
        // FF D8 starts every JPEG, so output is JPEG whatever the input format.
        QVERIFY(jpeg->startsWith("\xff\xd8"));
        const QImage thumbnail = QImage::fromData(*jpeg, "jpeg");
        QCOMPARE(thumbnail.size(), size);
    }

    // The orientation tag is applied: the yellow top-left corner of the stored picture ends top-right.
    void orientationApplied()
    {
        // Turned, 80 × 40 becomes 40 × 80, under 800 so unscaled; the 40 × 20 yellow quadrant
        // should then fill the top right.
        const auto jpeg = JpegThumbnailer().thumbnail(jpegTurnedRight(picture(80, 40)));
        QVERIFY(jpeg);
        const QImage thumbnail = QImage::fromData(*jpeg, "jpeg");
        QCOMPARE(thumbnail.size(), QSize(40, 80));
        const QColor topRight = thumbnail.pixelColor(35, 5);
        const QColor topLeft = thumbnail.pixelColor(5, 5);
        // JPEG shifts colours slightly, so thresholds stand in for exact yellow and dark green.
        QVERIFY2(topRight.red() > 200 && topRight.green() > 200, qPrintable(topRight.name()));
        QVERIFY2(topLeft.red() < 60, qPrintable(topLeft.name()));
    }

    // Bytes that are no decodable image, or would need too much memory, give no thumbnail.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html><body>not an image</body></html>");
        // The first 20 bytes only, a JPEG cut off long before its image data.
        QTest::newRow("cut jpeg") << encode(picture(200, 100), "jpeg").left(20);
        QTest::newRow("giant png") << giantPng();
    }
    void failures()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!JpegThumbnailer().thumbnail(bytes));
    }

    // Decoded thumbnails stay within their memory budget, least recently shown first out, and new files or a
    // clear drop stale copies.
    void imageCache()
    {
        TestDir dir;
        FakeClock clock;
        Defaults defaults;
        NoSource source;
        const QStringList addresses = {"https://a.test/", "https://b.test/", "https://c.test/"};
        Previews::InfoMap info;
        // One index entry per address, written into the data directory before Previews is built
        // from it.
        for (const QString& a : addresses)
            info.insert(a, {true, std::nullopt, clock.now()});
        dir.write(QStringLiteral("data/previews.json"), Previews::encodeIndex(info));
        Previews previews(source, defaults, clock, dir.file(QStringLiteral("data")), dir.file(QStringLiteral("cache")));
        // Dereferences the optional, relying on every address having an entry.
        const auto fileOf = [&](const QString& a) { return *previews.imageFile(a); };
        for (const QString& a : addresses)
            QVERIFY(picture(100, 100).save(fileOf(a), "jpeg"));
        // 100 × 100 RGB32 pixels take 40,000 bytes, so the 80,000-byte budget holds exactly two.
        const qint64 one = picture(100, 100).sizeInBytes();

        PreviewImages images(previews, 2 * one);
        QCOMPARE(images.image(addresses[0]).size(), QSize(100, 100));
        QCOMPARE(images.image(addresses[1]).size(), QSize(100, 100));
        // Reading a again leaves b least recently used, so loading c evicts b.
        QCOMPARE(images.image(addresses[0]).size(), QSize(100, 100)); // a is now the most recent
        QCOMPARE(images.image(addresses[2]).size(), QSize(100, 100)); // b makes room
        QVERIFY(images.cachedBytes() <= 2 * one);
        // With the files gone, any image still returned must come from memory.
        for (const QString& a : addresses)
            QFile::remove(fileOf(a));
        QVERIFY(!images.image(addresses[0]).isNull());
        QVERIFY(!images.image(addresses[2]).isNull());
        QVERIFY(images.image(addresses[1]).isNull()); // evicted, and its file is gone

        QVERIFY(picture(50, 50).save(fileOf(addresses[0]), "jpeg"));
        // The replacement signal drops a's cached copy, so the new 50 × 50 file is read.
        emit previews.imageReplaced(addresses[0]);
        QCOMPARE(images.image(addresses[0]).size(), QSize(50, 50));
        previews.clear();
        QVERIFY(images.image(addresses[0]).isNull());
        QCOMPARE(images.cachedBytes(), 0);
    }
};

QTEST_GUILESS_MAIN(TestThumbnails)
#include "TestThumbnails.moc"
