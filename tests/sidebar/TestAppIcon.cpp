/*
 * Checks how AppIcon caches icons and how BrowserLabel paints a source. AppIcon takes a catalog
 * and an icon loader and counts every catalog lookup in `lookups()`, which lets the tests tell a
 * cache hit from a fresh ask. BrowserLabel paints either an icon with a name, the name alone, or a
 * dash in the scheme's colour. The label tests read back single pixels from an image it paints
 * into, and they also check its size hint and tooltip.
 */
#include "base/Defaults.h"
#include "design/Design.h"
#include "design/Look.h"
#include "sidebar/view/AppIcon.h"
#include "sidebar/view/BrowserLabel.h"
#include "support/FakeAppearance.h"
#include "support/FakeBrowserPresence.h"

#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {

// Returns red for every name, so the pixel at (8, 12) is red exactly when an icon was drawn.
QIcon square(const QString&)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// A catalog whose installed set a test can change.
class ChangingCatalog final : public BrowserPresence
{
public:
    bool isInstalled(const QString& id) const override { return installed.contains(id); }
    std::optional<QString> iconName(const QString& id) const override
    {
        // An installed application's icon name is its own identifier; an application that is not
        // installed has none.
        return isInstalled(id) ? std::optional<QString>(id) : std::nullopt;
    }
    QString runningName(const QString&) const override { return {}; }
    // Tests add identifiers here between calls to simulate an application being installed later.
    QSet<QString> installed;
};

} // namespace

class TestAppIcon : public QObject
{
    Q_OBJECT
private slots:
    // An icon found is kept and never asked for again; a missing one is asked for at every call, so an
    // application installed later shows; no identifier asks nothing.
    void cachesHitsOnly()
    {
        ChangingCatalog catalog;
        AppIcon icons(catalog, square);
        QVERIFY(icons.image(std::nullopt).isNull());
        // With no identifier, nothing is looked up, so the count stays 0.
        QCOMPARE(icons.lookups(), 0);
        QVERIFY(icons.image(QStringLiteral("org.mozilla.firefox")).isNull());
        QVERIFY(icons.image(QStringLiteral("org.mozilla.firefox")).isNull());
        // Each miss asks again, so two misses count 2.
        QCOMPARE(icons.lookups(), 2);
        catalog.installed << QStringLiteral("org.mozilla.firefox");
        QVERIFY(!icons.image(QStringLiteral("org.mozilla.firefox")).isNull());
        QVERIFY(!icons.image(QStringLiteral("org.mozilla.firefox")).isNull());
        // The first hit after install is lookup 3; the second comes from the cache and leaves the
        // count at 3.
        QCOMPARE(icons.lookups(), 3);
        // The catalog gives an icon name, but a loader that returns a null icon still yields a
        // null image.
        AppIcon themeless(catalog, [](const QString&) { return QIcon(); });
        QVERIFY(themeless.image(QStringLiteral("org.mozilla.firefox")).isNull());
    }

    // The label: icon and name, the name alone, or the dash in its own colour pair; a long name stays on
    // one line inside the column.
    void label_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QColor>("dash");
        const std::optional<QString> none;
        QTest::newRow("installed") << std::optional<QString>("Firefox") << std::optional<QString>("org.mozilla.firefox")
                                   << false << true << QColor();
        QTest::newRow("not installed") << std::optional<QString>("Safari") << std::optional<QString>("com.apple.Safari")
                                       << false << false << QColor();
        // An identifier without a name still draws no icon; only the dash in the light colour
        // appears.
        QTest::newRow("no source, light")
            << none << std::optional<QString>("org.mozilla.firefox") << false << false << QColor(0xB7BDC3);
        QTest::newRow("no source, dark") << none << none << true << false << QColor(0x4A5058);
    }
    void label()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<QString>, id);
        QFETCH(bool, dark);
        QFETCH(bool, icon);
        QFETCH(QColor, dash);
        FakeBrowserPresence catalog({QStringLiteral("org.mozilla.firefox")});
        AppIcon icons(catalog, square);
        QImage image(96, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const Look look(dark ? ColorScheme::Dark : ColorScheme::Light, AccentChoice::Acid);
        BrowserLabel::paint(painter, QRectF(0, 0, 96, 24), name, id, &icons, look);
        painter.end();
        // The point (8, 12) falls inside the 16×16 icon slot, so it is red only when an icon was
        // painted.
        QCOMPARE(QColor(image.pixel(8, 12)) == QColor(Qt::red), icon);
        // The catalog is asked only when both a name and an identifier are given.
        QCOMPARE(icons.lookups(), name && id ? 1 : 0);
        if (dash.isValid()) {
            // The most opaque pixel of the antialiased dash carries its colour.
            QRgb strongest = 0;
            // Scans the first 24 pixels of the middle row and keeps the most opaque one.
            for (int x = 0; x < 24; ++x) {
                if (qAlpha(image.pixel(x, 12)) > qAlpha(strongest))
                    strongest = image.pixel(x, 12);
            }
            QVERIFY(qAlpha(strongest) > 100);
            // Undoes the premultiplication so the colour channels compare at full strength.
            const QColor seen(qUnpremultiply(strongest));
            // The summed difference across the three channels may be at most 12, which allows for
            // antialiasing.
            QVERIFY2(std::abs(seen.red() - dash.red()) + std::abs(seen.green() - dash.green()) +
                             std::abs(seen.blue() - dash.blue()) <=
                         12,
                     qPrintable(seen.name()));
        }
    }

    // A long name is elided on one line rather than wrapped or clipped mid-glyph.
    void longNameStaysOnOneLine()
    {
        Defaults defaults;
        FakeAppearance desktop;
        Design design(defaults, desktop);
        design.install();
        FakeBrowserPresence catalog;
        AppIcon icons(catalog, square);
        BrowserLabel label(&icons);
        label.setSource(QStringLiteral("A very long import source name indeed"), std::nullopt);
        label.resize(96, 20);
        // The size hint covers the full text, so it is wider than the 96 given; a height under 24
        // means the text sits on one line.
        QVERIFY(label.sizeHint().width() > 96);
        QCOMPARE(label.sizeHint().height() < 24, true);
        // The tooltip carries the full name that the elided text cuts short.
        QCOMPARE(label.toolTip(), QStringLiteral("A very long import source name indeed"));
    }
};

QTEST_MAIN(TestAppIcon)
#include "TestAppIcon.moc"
