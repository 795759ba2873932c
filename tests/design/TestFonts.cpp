#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/TextLines.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    // The wordmark uses the display font only when the font found is exactly Funnel Display: before it is
    // registered, and after a file of another family was registered under its name, it is the heavy UI
    // font; once the resource is registered it is Funnel Display at weight 800. In this order, since a
    // process cannot unregister a font.
    void wordmark()
    {
        const QFont before = Fonts::wordmark(28);
        QVERIFY(QFontInfo(before).family() != QLatin1String(Fonts::kDisplayFamily));
        QCOMPARE(before, Fonts::rounded(28));
        QCOMPARE(before.weight(), QFont::ExtraBold);
        QCOMPARE(QFontInfo(before).pixelSize(), 28);

        QVERIFY(!Fonts::registerDisplay(QStringLiteral(":/fonts/Missing.ttf")));
        const QString other = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        if (QFile::exists(other)) {
            TestDir dir;
            QFile::copy(other, dir.file("FunnelDisplay.ttf"));
            QVERIFY(Fonts::registerDisplay(dir.file("FunnelDisplay.ttf")));
            QCOMPARE(Fonts::wordmark(28), Fonts::rounded(28));
        }

        QVERIFY(Fonts::registerDisplay());
        const QFont display = Fonts::wordmark(28);
        QCOMPARE(QFontInfo(display).family(), QLatin1String(Fonts::kDisplayFamily));
        QCOMPARE(display.weight(), QFont::ExtraBold);
        QCOMPARE(QFontInfo(display).pixelSize(), 28);
    }

    // Sizes are points of the design, one to a device-independent pixel, fractions kept.
    void sizes()
    {
        const QFont font = Fonts::rounded(DS::Type::footnote, QFont::DemiBold);
        QCOMPARE(font.weight(), QFont::DemiBold);
        QCOMPARE(font.pointSizeF() * 96 / 72, 11.5);
        QCOMPARE(QFontInfo(Fonts::rounded(DS::Type::body)).pixelSize(), 13);
    }

    // The licences of the icons and the font travel with them.
    void licences()
    {
        QVERIFY(QFile(QStringLiteral(":/licences/phosphor-icons-LICENSE")).size() > 0);
        QFile ofl(QStringLiteral(":/licences/FunnelDisplay-OFL.txt"));
        QVERIFY(ofl.open(QIODevice::ReadOnly));
        QVERIFY(ofl.readAll().contains("SIL Open Font License"));
    }

    // Text wrapped a part at a time breaks where one layout of the whole text does: at word boundaries, and
    // anywhere in a word longer than a line, long runs of one word included.
    void wrappedLikeOneLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one long word") << QString(6'000, u'm');
        QTest::newRow("words, then a long word") << QStringLiteral("A few short words ") + QString(6'000, u'w');
        QTest::newRow("address") << QStringLiteral("https://example.com/a-path/with-parts?q=1&").repeated(150);
        QTest::newRow("long word between words")
            << QStringLiteral("Before ") + QString(3'000, u'x') + QStringLiteral(" after it").repeated(300);
    }
    void wrappedLikeOneLayout()
    {
        QFETCH(QString, text);
        const QFont font = Fonts::rounded(DS::Type::title, QFont::ExtraBold);
        constexpr double kWidth = 250;
        QList<std::pair<int, int>> whole;
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(kWidth);
            whole.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        const TextLines::Breaks all = TextLines::breaks(text, font, kWidth, -1);
        QVERIFY(all.complete);
        QCOMPARE(all.lines, whole);
        QCOMPARE(TextLines::breaks(text, font, kWidth, 3).lines, whole.first(4));
    }
};

QTEST_MAIN(TestFonts)
#include "TestFonts.moc"
