#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/Design.h"
#include "design/Duo.h"
#include "design/Frosted.h"
#include "design/Look.h"
#include "store/FolderColors.h"
#include "support/FakeAppearance.h"
#include "support/RecordingSettingsClock.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace {

// A widget that remembers what it drew with at its last paint.
class Probe : public QWidget
{
public:
    using QWidget::QWidget;

    int paints = 0;
    QColor window;
    QColor soft;
    QColor devFolder;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        ++paints;
        window = look(DS::window);
        soft = look.soft();
        devFolder = look.folder(QStringLiteral("Dev"));
    }
};

// An installed design and an open window of it.
struct Scene
{
    Defaults defaults;
    FakeAppearance appearance;
    Design design{defaults, appearance};
    Probe window;

    Scene()
    {
        design.install();
        window.resize(40, 40);
        window.show();
    }
    bool shown()
    {
        return QTest::qWaitForWindowExposed(&window) && QTest::qWaitFor([this] { return window.paints > 0; });
    }
    // The window paints again after the change.
    bool repaints(const std::function<void()>& change)
    {
        const int before = window.paints;
        change();
        return QTest::qWaitFor([&] { return window.paints > before; });
    }
};

QColor color(quint32 rgb)
{
    return QColor(QRgb(rgb));
}

} // namespace

class TestDesign : public QObject
{
    Q_OBJECT
private slots:
    // "light" and "dark" (exactly) override the desktop; anything else, absent included, follows it.
    void themeOverridesDesktop_data()
    {
        QTest::addColumn<QVariant>("theme");
        QTest::addColumn<ColorScheme>("desktop");
        QTest::addColumn<ColorScheme>("scheme");
        const ColorScheme L = ColorScheme::Light, D = ColorScheme::Dark;
        QTest::newRow("absent, desktop light") << QVariant() << L << L;
        QTest::newRow("absent, desktop dark") << QVariant() << D << D;
        QTest::newRow("system, desktop dark") << QVariant(QStringLiteral("system")) << D << D;
        QTest::newRow("light over dark") << QVariant(QStringLiteral("light")) << D << L;
        QTest::newRow("dark over light") << QVariant(QStringLiteral("dark")) << L << D;
        QTest::newRow("Dark follows the desktop") << QVariant(QStringLiteral("Dark")) << L << L;
        QTest::newRow("empty follows the desktop") << QVariant(QString()) << D << D;
    }
    void themeOverridesDesktop()
    {
        QFETCH(QVariant, theme);
        QFETCH(ColorScheme, desktop);
        QFETCH(ColorScheme, scheme);
        Defaults defaults;
        defaults.setValue(QStringLiteral("theme"), theme);
        FakeAppearance appearance;
        appearance.setColorScheme(desktop);
        Design design(defaults, appearance);
        Prefs::applyTheme(defaults, design);
        QCOMPARE(design.scheme(), scheme);
    }

    // Changing "theme" or the desktop's preference takes effect at once and says so; a preference of the
    // same result says nothing.
    void changesAreAnnounced()
    {
        Defaults defaults;
        FakeAppearance appearance;
        Design design(defaults, appearance);
        QSignalSpy changed(&design, &Design::changed);

        appearance.setColorScheme(ColorScheme::Dark);
        QCOMPARE(design.scheme(), ColorScheme::Dark);
        QCOMPARE(changed.size(), 1);

        defaults.setValue(QStringLiteral("theme"), QStringLiteral("light"));
        QCOMPARE(design.scheme(), ColorScheme::Light);
        QCOMPARE(changed.size(), 2);

        appearance.setColorScheme(ColorScheme::Light); // overridden anyway
        defaults.setValue(QStringLiteral("theme"), QStringLiteral("Light"));
        QCOMPARE(design.scheme(), ColorScheme::Light);
        QCOMPARE(changed.size(), 2);

        appearance.setReduceMotion(true);
        QVERIFY(design.reduceMotion());
    }

    // An open window repaints in the new appearance when the desktop switches, and Qt's own widgets take
    // the palette made from the tokens.
    void desktopChangeRepaintsOpenWindow()
    {
        Scene scene;
        QVERIFY(scene.shown());
        Probe& window = scene.window;
        QCOMPARE(window.window, color(0xF7F6F1));
        QCOMPARE(QApplication::palette().color(QPalette::Window), color(0xF7F6F1));

        QVERIFY(scene.repaints([&] { scene.appearance.setColorScheme(ColorScheme::Dark); }));
        QCOMPARE(window.window, color(0x161716));
        QCOMPARE(QApplication::palette().color(QPalette::Window), color(0x161716));
        QCOMPARE(QApplication::palette().color(QPalette::Text), color(0xDCDCD4));
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), color(0x222321));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), color(0xC8F031));
    }

    // A new accent is read when the next paint happens; a name in other capitals reads as acid.
    void accentChangeRepaints()
    {
        Scene scene;
        QVERIFY(scene.shown());
        Probe& window = scene.window;
        QCOMPARE(window.soft.rgb(), QRgb(0xFFC8F031));

        QVERIFY(scene.repaints([&] { scene.defaults.setValue(QString::fromLatin1(Accents::kKey), "plum"); }));
        QCOMPARE(window.soft.rgb(), QRgb(0xFF916ED2));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), color(0x916ED2));

        QVERIFY(scene.repaints([&] { scene.defaults.setValue(QString::fromLatin1(Accents::kKey), "Plum"); }));
        QCOMPARE(window.soft.rgb(), QRgb(0xFFC8F031));
    }

    // Picking a folder colour repaints what shows folders; before the store exists folders show their
    // standard colours.
    void folderPickRepaints()
    {
        Scene scene;
        QVERIFY(scene.shown());
        Probe& window = scene.window;
        QCOMPARE(window.devFolder, color(0x2E6BFF)); // blue

        RecordingSettingsClock clock;
        FolderColors colors(scene.defaults, clock);
        scene.design.setFolderColors(&colors);
        QVERIFY(scene.repaints([&] { colors.set(FolderColor::Mint, QStringLiteral("Dev")); }));
        QCOMPARE(window.devFolder, color(0x00A86B));
        scene.design.setFolderColors(nullptr);
    }

    // A subtree forced dark (the sidebar) stays dark in both appearances, its Qt widgets too, while the rest
    // of the window follows the application.
    void forcedSubtree()
    {
        Defaults defaults;
        FakeAppearance appearance;
        Design design(defaults, appearance);
        design.install();
        QWidget window;
        auto* sidebar = new QWidget(&window);
        auto* row = new QWidget(sidebar);
        auto* content = new QWidget(&window);
        Design::forceScheme(sidebar, ColorScheme::Dark);

        QCOMPARE(Look(row).scheme(), ColorScheme::Dark);
        QCOMPARE(Look(content).scheme(), ColorScheme::Light);
        QCOMPARE(row->palette().color(QPalette::Window), color(0x161716));
        appearance.setColorScheme(ColorScheme::Dark);
        appearance.setColorScheme(ColorScheme::Light);
        QCOMPARE(Look(row).scheme(), ColorScheme::Dark);
        QCOMPARE(row->palette().color(QPalette::Window), color(0x161716));
        QCOMPARE(content->palette().color(QPalette::Window), color(0xF7F6F1));

        delete sidebar; // forgotten with it
        QCOMPARE(Look(content).scheme(), ColorScheme::Light);
    }

    // The frosted surface is opaque: the tint over the panel fill, whatever lies behind the window.
    void frostedIsTintOverPanel()
    {
        Scene scene;
        Frosted frosted(DS::floating.withOpacity(0.92f));
        frosted.resize(10, 10);
        for (ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            scene.appearance.setColorScheme(scheme);
            QImage shot(10, 10, QImage::Format_ARGB32);
            shot.fill(Qt::red);
            frosted.render(&shot);
            const QColor panel = DS::panel.resolve(scheme), tint = DS::floating.resolve(scheme);
            const QColor got = shot.pixelColor(5, 5);
            QCOMPARE(got.alpha(), 255);
            QVERIFY(qAbs(got.red() - qRound(panel.red() * 0.08 + tint.red() * 0.92)) <= 1);
            QVERIFY(qAbs(got.blue() - qRound(panel.blue() * 0.08 + tint.blue() * 0.92)) <= 1);
        }
    }

    // An icon view is 16 points in muted unless told otherwise, and follows the accent when given one.
    void iconView()
    {
        Scene scene;
        Duo plain(QStringLiteral("plus-bold"));
        QCOMPARE(plain.sizeHint(), QSize(16, 16));
        Duo accent(QStringLiteral("plus-bold"), 24);
        accent.setColor([](const Look& look) { return look.accent(); });
        accent.resize(24, 24);
        const auto centre = [](QWidget& widget) {
            QImage shot(widget.size(), QImage::Format_ARGB32);
            shot.fill(Qt::transparent);
            widget.render(&shot);
            const QColor pixel = shot.pixelColor(widget.width() / 2, widget.height() / 2);
            return pixel.alpha() > 200 ? pixel.rgb() : QRgb(0); // the solid stroke, drawn smooth
        };
        plain.resize(16, 16);
        QCOMPARE(centre(plain), color(0x6E7781).rgb());
        QCOMPARE(centre(accent), color(0x4F6B00).rgb());
        scene.defaults.setValue(QString::fromLatin1(Accents::kKey), QStringLiteral("clay"));
        QCOMPARE(centre(accent), color(0xCF5D48).rgb());
    }

    // Without an installed design widgets draw light with the acid accent.
    void nothingInstalled()
    {
        QWidget widget;
        const Look look(&widget);
        QCOMPARE(look.scheme(), ColorScheme::Light);
        QCOMPARE(look.choice(), AccentChoice::Acid);
    }
};

QTEST_MAIN(TestDesign)
#include "TestDesign.moc"
