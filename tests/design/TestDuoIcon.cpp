#include "design/DuoIcon.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

constexpr auto kSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" fill="currentColor">)"
                         R"(<rect x="0" y="0" width="256" height="256"/></svg>)";

QImage canvas(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool anyPixelOf(const QImage& image, QRgb rgb)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 200 && (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

} // namespace

class TestDuoIcon : public QObject
{
    Q_OBJECT
private slots:
    // Every icon the application draws is among the resources and draws something.
    void everyIconIsThere()
    {
        const QStringList files = QDir(QString::fromLatin1(DuoIcon::kRoot)).entryList();
        QCOMPARE(files.size(), 70);
        DuoIcon icons;
        for (const QString& file : files) {
            const QString name = file.chopped(4);
            const QImage image = icons.image(name, 24);
            QVERIFY2(!image.isNull(), qPrintable(name));
            QVERIFY2(anyPixelOf(image, 0xFF000000), qPrintable(name));
        }
        QVERIFY(icons.exists(QStringLiteral("gear-six-duotone")));
        QVERIFY(icons.exists(QStringLiteral("check-bold")));
        QCOMPARE(icons.filesRead(), int(files.size()));
    }

    // The two layers keep their own opacities in the colour asked for: the archive's body is the faint
    // layer, its wall the solid one.
    void duotoneLayers()
    {
        QImage image = canvas(256);
        {
            QPainter painter(&image);
            DuoIcon::shared().paint(painter, QRectF(0, 0, 256, 256), QStringLiteral("archive-duotone"),
                                    QColor(0xFF0000));
        }
        const QColor body = image.pixelColor(170, 170);
        QCOMPARE(body.red(), 255);
        QVERIFY2(qAbs(body.alpha() - 51) <= 2, qPrintable(QString::number(body.alpha())));
        QCOMPARE(image.pixelColor(40, 150), QColor(0xFF0000));
        QCOMPARE(image.pixelColor(5, 5).alpha(), 0);
    }

    // Names that are not plain icon names never reach a file, even one that exists beside the icons.
    void onlyPlainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../secret";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("separator") << "sub/inner";
        QTest::newRow("through a folder") << "sub/../../secret";
        QTest::newRow("absolute") << "/secret";
        QTest::newRow("resource") << ":/icons/inner";
        QTest::newRow("extension") << "inner.svg";
        QTest::newRow("capitals") << "Inner";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "in ner";
    }
    void onlyPlainNames()
    {
        QFETCH(QString, name);
        TestDir dir;
        dir.write("secret.svg", kSquare);
        dir.write("icons/sub/inner.svg", kSquare);
        DuoIcon icons(dir.file("icons"));
        QVERIFY(!icons.exists(name));
        QVERIFY(icons.image(name, 18).isNull());
        QCOMPARE(icons.filesRead(), 0);
    }

    // A missing icon draws the fallback in the colour asked for, and is looked for again next time.
    void missingIcon()
    {
        TestDir dir;
        DuoIcon icons(dir.file("icons"));
        QImage image = canvas(24);
        {
            QPainter painter(&image);
            icons.paint(painter, QRectF(0, 0, 24, 24), QStringLiteral("later-duotone"), QColor(0x00FF00));
        }
        QVERIFY(anyPixelOf(image, 0x00FF00));
        QVERIFY(!icons.exists(QStringLiteral("later-duotone")));

        dir.write("icons/later-duotone.svg", kSquare);
        QVERIFY(icons.exists(QStringLiteral("later-duotone")));
    }

    // A file is read once however often its icon is drawn or copied; each sized copy is a new image of its
    // own, and drawing over one leaves the next untouched.
    void readOnceCopiesAreNew()
    {
        TestDir dir;
        dir.write("icons/gear-six-duotone.svg", kSquare);
        DuoIcon icons(dir.file("icons"));
        QImage target = canvas(36);
        QPainter painter(&target);
        for (int i = 0; i < 3; ++i)
            icons.paint(painter, QRectF(0, 0, 18, 18), QStringLiteral("gear-six-duotone"), Qt::red);
        icons.paint(painter, QRectF(18, 18, 18, 18), QStringLiteral("gear-six-duotone"), Qt::blue);

        QImage first = icons.image(QStringLiteral("gear-six-duotone"), 18);
        const QImage second = icons.image(QStringLiteral("gear-six-duotone"), 18);
        QCOMPARE(first.size(), QSize(18, 18));
        QCOMPARE(second.size(), QSize(18, 18));
        QVERIFY(first.cacheKey() != second.cacheKey());
        first.fill(Qt::transparent);
        QCOMPARE(icons.image(QStringLiteral("gear-six-duotone"), 18), second);
        QCOMPARE(icons.filesRead(), 1);
    }

    // An icon parsed ahead on another thread draws exactly as one read when first drawn, in both appearances
    // colours and at twice the density; its file is still read once, and a prepared icon that is missing is
    // looked for again later.
    void preparedIconDrawsTheSame_data()
    {
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("light") << QRgb(0xFF485560) << 1.0;
        QTest::newRow("dark") << QRgb(0xFFAEB6BF) << 1.0;
        QTest::newRow("light at 2x") << QRgb(0xFF485560) << 2.0;
        QTest::newRow("dark at 2x") << QRgb(0xFFAEB6BF) << 2.0;
    }
    void preparedIconDrawsTheSame()
    {
        QFETCH(QRgb, color);
        QFETCH(qreal, ratio);
        const auto drawn = [&](DuoIcon& icons, const QString& name) {
            QImage image = canvas(int(20 * ratio));
            image.setDevicePixelRatio(ratio);
            QPainter painter(&image);
            icons.paint(painter, QRectF(1, 1, 18, 18), name, QColor::fromRgba(color));
            return image;
        };
        const QStringList names = {QStringLiteral("tray-duotone"), QStringLiteral("archive-duotone"),
                                   QStringLiteral("plus-bold")};
        DuoIcon direct;
        DuoIcon prepared;
        for (const QString& name : names)
            prepared.prepare(name);
        prepared.prepare(names.first());
        for (const QString& name : names)
            QCOMPARE(drawn(prepared, name), drawn(direct, name));
        QCOMPARE(prepared.filesRead(), int(names.size()));

        TestDir dir;
        DuoIcon later(dir.file("icons"));
        later.prepare(QStringLiteral("later-duotone"));
        QVERIFY(!later.exists(QStringLiteral("later-duotone")));
        dir.write("icons/later-duotone.svg", kSquare);
        later.prepare(QStringLiteral("later-duotone"));
        QVERIFY(later.exists(QStringLiteral("later-duotone")));
        QCOMPARE(later.filesRead(), 1);
    }

    // Icons draw at the pixel ratio of what they are drawn on.
    void pixelRatio()
    {
        QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(2);
        const QImage copy = DuoIcon::shared().image(QStringLiteral("check-bold"), 18, 2);
        QCOMPARE(copy.size(), QSize(36, 36));
        QCOMPARE(copy.devicePixelRatio(), 2.0);
        {
            QPainter painter(&image);
            DuoIcon::shared().paint(painter, QRectF(0, 0, 18, 18), QStringLiteral("check-bold"), Qt::black);
        }
        QImage expected = copy;
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    }

    // An icon drawn first at one ratio and then at twice that ratio in half the square is the same number of
    // pixels: the second is drawn within its own square, not at the first one's size.
    void samePixelsAtAnotherRatio()
    {
        TestDir dir;
        dir.write("icons/square-duotone.svg", kSquare);
        DuoIcon icons(dir.file("icons"));
        QImage once = canvas(40);
        {
            QPainter painter(&once);
            icons.paint(painter, QRectF(0, 0, 18, 18), QStringLiteral("square-duotone"), Qt::red);
        }
        QImage twice = canvas(40);
        twice.setDevicePixelRatio(2);
        {
            QPainter painter(&twice);
            icons.paint(painter, QRectF(1, 1, 9, 9), QStringLiteral("square-duotone"), Qt::red);
        }
        // The square covers device pixels 2 to 19 and nothing beyond.
        QCOMPARE(qAlpha(twice.pixel(2, 2)), 255);
        QCOMPARE(qAlpha(twice.pixel(19, 19)), 255);
        QCOMPARE(qAlpha(twice.pixel(21, 21)), 0);
        QCOMPARE(qAlpha(twice.pixel(30, 30)), 0);
    }
};

QTEST_MAIN(TestDuoIcon)
#include "TestDuoIcon.moc"
