#include "design/Fonts.h"
#include "design/Look.h"
#include "design/controls/RowPaint.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

namespace {

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

class TestRowPaint : public QObject
{
    Q_OBJECT
private slots:
    // A key cap is at least 22 × 22; a label wider than 10 points widens it to 6 points either side.
    void keycapSize_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("one letter") << QStringLiteral("D");
        QTest::newRow("a modifier") << QStringLiteral("Alt");
        QTest::newRow("a word") << QStringLiteral("return");
        QTest::newRow("two modifiers") << QStringLiteral("Super+Ctrl");
    }
    void keycapSize()
    {
        QFETCH(QString, label);
        const double text = QFontMetricsF(Fonts::rounded(DS::Type::caption, QFont::Bold)).horizontalAdvance(label);
        const QSizeF size = RowPaint::keycapSize(label);
        QCOMPARE(size.height(), 22.0);
        QCOMPARE(size.width(), text > 10 ? text + 12 : 22.0);
    }

    // The key cap's lower edge is a hard shadow in `border` 2 points under the card-coloured cap.
    void keycapHasAHardLowerEdge()
    {
        const Look look(ColorScheme::Light, AccentChoice::Acid);
        QImage image = canvas(40, 30);
        {
            QPainter painter(&image);
            RowPaint::keycap(painter, QPointF(0, 0), QStringLiteral("D"), look);
        }
        QCOMPARE(QColor(image.pixel(11, 23)).rgb(), look(DS::border).rgb());
        QCOMPARE(QColor(image.pixel(3, 11)).rgb(), look(DS::card).rgb());
        QCOMPARE(qAlpha(image.pixel(11, 25)), 0);
    }

    // Without an image the site icon shows the globe in `muted` on its fill; an inverted dark glyph reads
    // light; the tile's corners are rounded at 0.28 of its side.
    void siteIconDrawsImageGlobeOrInvertedGlyph()
    {
        const Look look(ColorScheme::Dark, AccentChoice::Acid);
        QImage glyph(16, 16, QImage::Format_ARGB32);
        glyph.fill(Qt::black);
        for (const bool invert : {false, true}) {
            QImage image = canvas(28, 28);
            {
                QPainter painter(&image);
                RowPaint::siteIcon(painter, QRectF(0, 0, 28, 28), 16, look(DS::field), glyph, invert, look);
            }
            QCOMPARE(QColor(image.pixel(14, 14)).rgb(), invert ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            QCOMPARE(QColor(image.pixel(3, 14)).rgb(), look(DS::field).rgb());
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
        QImage globe = canvas(28, 28);
        {
            QPainter painter(&globe);
            RowPaint::siteIcon(painter, QRectF(0, 0, 28, 28), 16, look(DS::field), QImage(), false, look);
        }
        bool muted = false;
        for (int x = 6; x < 22 && !muted; ++x)
            for (int y = 6; y < 22 && !muted; ++y)
                muted = qAlpha(globe.pixel(x, y)) == 255 &&
                        std::abs(qRed(globe.pixel(x, y)) - look(DS::muted).red()) < 8 &&
                        std::abs(qBlue(globe.pixel(x, y)) - look(DS::muted).blue()) < 8;
        QVERIFY(muted);
    }

    // A pill with an icon and a text is padding + icon + gap + text wide; a narrower room elides its text.
    void pillSizesAndElides()
    {
        RowPaint::Pill pill;
        pill.icon = QStringLiteral("folder-simple-duotone");
        pill.text = QStringLiteral("Design systems and their tokens");
        pill.font = Fonts::rounded(DS::Type::footnote, QFont::Medium);
        pill.fill = Qt::red;
        pill.textColor = Qt::black;
        const QFontMetricsF metrics(pill.font);
        const QSizeF size = RowPaint::pillSize(pill);
        QCOMPARE(size.width(), 8 + 11 + 4 + metrics.horizontalAdvance(pill.text) + 8);
        QCOMPARE(size.height(), 2 + metrics.height() + 2);
        QImage image = canvas(200, 30);
        {
            QPainter painter(&image);
            RowPaint::pill(painter, QPointF(0, 0), pill, 110);
        }
        QCOMPARE(qAlpha(image.pixel(112, int(size.height() / 2))), 0);
        QVERIFY(qAlpha(image.pixel(105, int(size.height() / 2))) > 0);
    }

    // Uneven corners: each corner has its own radius, and a zero radius leaves the corner square.
    void unevenCornersKeepTheirOwnRadius()
    {
        const QPainterPath tab = Shapes::uneven(QRectF(0, 0, 74, 32), {12, 18, 0, 0});
        QVERIFY(tab.contains(QPointF(73.5, 31.5)));
        QVERIFY(tab.contains(QPointF(0.5, 31.5)));
        QVERIFY(!tab.contains(QPointF(1, 1)));
        QVERIFY(!tab.contains(QPointF(72, 2)));
        QVERIFY(tab.contains(QPointF(4, 4))); // a 12 radius cuts less than an 18
        QVERIFY(!tab.contains(QPointF(70, 4)));
        // Equal radii give the same shape as the even form.
        const QRectF card(0, 0, 176, 116);
        QCOMPARE(Shapes::uneven(card, {14, 14, 14, 14}), Shapes::rounded(card, 14));
    }

    // A shadow lies under its shape, offset down, at the colour's strength, and fades out past the shape.
    void shadowFallsBelowTheShape()
    {
        QImage image = canvas(60, 60);
        {
            QPainter painter(&image);
            QPainterPath box;
            box.addRect(10, 10, 40, 30);
            Shadow::paint(painter, box, {QColor(0, 0, 0, 64), 4, {0, 6}});
        }
        QVERIFY(qAlpha(image.pixel(30, 30)) >= 60);
        QVERIFY(qAlpha(image.pixel(30, 30)) <= 64);
        QVERIFY(qAlpha(image.pixel(30, 44)) > 0);
        QCOMPARE(qAlpha(image.pixel(30, 55)), 0);
        QVERIFY(qAlpha(image.pixel(30, 11)) < qAlpha(image.pixel(30, 30)));
    }

    // The same shape's shadow drawn in turn in two colours (a card in both appearances) takes each colour every
    // time it is drawn, the tall card's stretched shadow too.
    void shadowTakesEachColourInTurn()
    {
        const QRectF card(10, 10, 60, 200);
        const auto drawn = [&](QColor color, bool tall) {
            QImage image = canvas(90, 240);
            QPainter painter(&image);
            if (tall)
                Shadow::paintRounded(painter, card, 10, {color, 6, {0, 4}});
            else
                Shadow::paint(painter, Shapes::rounded(card, 10), {color, 6, {0, 4}});
            return image.pixelColor(40, 216);
        };
        for (const bool tall : {false, true}) {
            for (int round = 0; round < 2; ++round) {
                const QColor red = drawn(QColor(255, 0, 0, 200), tall);
                const QColor blue = drawn(QColor(0, 0, 255, 200), tall);
                QVERIFY(red.alpha() > 0 && blue.alpha() > 0);
                QVERIFY2(red.red() >= 250 && red.blue() == 0, qPrintable(red.name()));
                QVERIFY2(blue.blue() >= 250 && blue.red() == 0, qPrintable(blue.name()));
            }
        }
    }

    // A tall rounded card's shadow, drawn from a short one stretched, matches the shadow of the whole shape
    // pixel for pixel (within a step of rounding), at both pixel densities.
    void tallShadowMatchesTheWholeShape_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << qreal(1);
        QTest::newRow("2x") << qreal(2);
    }
    void tallShadowMatchesTheWholeShape()
    {
        QFETCH(qreal, ratio);
        const QRectF card(12, 10, 120, 300);
        const Shadow::Style style{QColor(10, 20, 30, 90), 12, {0, 4}};
        const auto drawn = [&](bool stretched) {
            QImage image(QSize(150, 340) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (stretched)
                Shadow::paintRounded(painter, card, 14, style);
            else
                Shadow::paint(painter, Shapes::rounded(card, 14), style);
            return image;
        };
        const QImage whole = drawn(false);
        const QImage stretched = drawn(true);
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(whole.pixel(x, y)) - qAlpha(stretched.pixel(x, y))));
        }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        QVERIFY(qAlpha(whole.pixel(int(70 * ratio), int(318 * ratio))) > 0); // there is a shadow below
    }
};

QTEST_MAIN(TestRowPaint)
#include "TestRowPaint.moc"
