/*
 * Checks the design's colour values against fixed tables. Each data slot lists expected 0xRRGGBB
 * values, and its test body resolves a token, accent, folder paint or tile paint in the dark and
 * light schemes, then compares the result as one 0xAARRGGBB word, so any channel or opacity
 * difference fails the row. The helpers in the anonymous namespace bring both sides into that
 * form. Row tags also serve as lookup keys: storedTokens finds its token by the tag, and
 * accentRoles and tilePaints check that the name functions return the tag.
 */
#include "base/Defaults.h"
#include "design/Look.h"
#include "design/Tokens.h"

#include <QTest>

namespace {

// A colour as the tests compare it: 0xAARRGGBB with the opacity rounded to 8 bits.
QRgb rgba(const QColor& color)
{
    // Both the resolved colour and the expected one go through QColor, so they are rounded to
    // 8-bit channels the same way before they are compared.
    return color.rgba();
}

// The top byte is always 0xFF whatever the argument holds above its 24 colour bits, so 0x111213
// becomes 0xFF111213.
QRgb opaque(quint32 rgb)
{
    return 0xFF000000u | rgb;
}

// A QColor built from a QRgb is opaque, and setAlphaF then sets the opacity, so at(0xFFFFFF, 0.08)
// is white at 8 percent whatever byte the argument had on top.
QRgb at(quint32 rgb, double opacity)
{
    QColor color{QRgb(rgb)};
    color.setAlphaF(float(opacity));
    return color.rgba();
}

// Walks DS::kTokens and compares names exactly, with case. It returns null when no entry matches,
// and storedTokens turns that into a failed QVERIFY rather than a null dereference.
const ColorPair* token(const char* name)
{
    for (const NamedColor& named : DS::kTokens) {
        if (qstrcmp(named.name, name) == 0)
            return &named.pair;
    }
    return nullptr;
}

} // namespace

class TestTokens : public QObject
{
    Q_OBJECT
private slots:
    // Every stored token resolves to its dark value in the dark appearance and its light value otherwise.
    void storedTokens_data()
    {
        QTest::addColumn<QRgb>("dark");
        QTest::addColumn<QRgb>("light");
        // Passes both values through opaque, so every row made with this lambda expects a fully
        // opaque colour. The two translucent tokens further down are written with at instead.
        const auto row = [](const char* name, quint32 dark, quint32 light) {
            QTest::newRow(name) << opaque(dark) << opaque(light);
        };
        row("ink", 0xEDEDE6, 0x111213);
        row("text", 0xDCDCD4, 0x1F2021);
        row("body", 0xC3C9D0, 0x3A424B);
        row("quiet", 0xA3AAB3, 0x4A535C);
        row("muted", 0x8E959E, 0x6E7781);
        row("faint", 0x7D858F, 0x7D8690);
        row("label", 0x7A828C, 0x8A929B);
        row("navIcon", 0xAEB6BF, 0x485560);
        row("line", 0x2C2D2B, 0xE6E4DC);
        row("rowLine", 0x262725, 0xEEECE5);
        row("field", 0x262726, 0xEFEEE8);
        row("border", 0x3A3B38, 0xDCDAD1);
        row("live", 0xFF5C9E, 0xF0337F);
        row("window", 0x161716, 0xF7F6F1);
        row("panel", 0x1B1C1B, 0xF2F1EB);
        row("danger", 0xE07A63, 0xC4553F);
        row("card", 0x222321, 0xFFFFFF);
        row("segment", 0x3A3F47, 0xFFFFFF);
        row("segmentTrack", 0x262726, 0xF4F3EE);
        row("sidebar", 0x0C0C0D, 0x111213);
        // sidebarWash and hairline store an opacity along with the colour, so their rows compare
        // all four bytes, for example white at 0.89 in the light scheme.
        QTest::newRow("sidebarWash") << at(0x202328, 0.35) << at(0xFFFFFF, 0.89);
        QTest::newRow("hairline") << at(0xFFFFFF, 0.08) << at(0x000000, 0.07);
    }
    void storedTokens()
    {
        QFETCH(QRgb, dark);
        QFETCH(QRgb, light);
        // The data tag is the token's name, so a row whose tag matches no entry in kTokens fails
        // at the QVERIFY below.
        const ColorPair* pair = token(QTest::currentDataTag());
        QVERIFY(pair);
        QCOMPARE(rgba(pair->resolve(ColorScheme::Dark)), dark);
        QCOMPARE(rgba(pair->resolve(ColorScheme::Light)), light);
    }
    // 22 is the number of rows in storedTokens_data: 20 opaque and 2 translucent. A token added to
    // kTokens without a matching row breaks this count.
    void everyTokenListed() { QCOMPARE(DS::kTokens.size(), size_t(22)); }

    // Only the 24 colour bits count: a value with higher bits set draws as if they were zero.
    void bitsAboveTheColourAreIgnored()
    {
        // Both stored words carry a top byte, 0xFF and 0x7F. The light one still has to resolve to
        // 0xFF111213, not to a half-transparent colour, so resolve must supply full opacity
        // itself.
        const ColorPair pair{.dark = 0xFFEDEDE6, .light = 0x7F111213};
        QCOMPARE(rgba(pair.resolve(ColorScheme::Dark)), opaque(0xEDEDE6));
        QCOMPARE(rgba(pair.resolve(ColorScheme::Light)), opaque(0x111213));
    }

    // The accent is the stored name when it is exactly one of the eight; anything else is acid.
    void accentChoice_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<AccentChoice>("accent");
        // The rows check that matching is exact. A capital "Plum" and " sage" with a leading blank
        // fall back to acid, as do a missing value, an empty string and an integer.
        QTest::newRow("absent") << QVariant() << AccentChoice::Acid;
        QTest::newRow("empty") << QVariant(QString()) << AccentChoice::Acid;
        QTest::newRow("plum") << QVariant(QStringLiteral("plum")) << AccentChoice::Plum;
        QTest::newRow("Plum") << QVariant(QStringLiteral("Plum")) << AccentChoice::Acid;
        QTest::newRow("ink") << QVariant(QStringLiteral("ink")) << AccentChoice::Ink;
        QTest::newRow("blank around") << QVariant(QStringLiteral(" sage")) << AccentChoice::Acid;
        QTest::newRow("unknown") << QVariant(QStringLiteral("lime")) << AccentChoice::Acid;
        QTest::newRow("number") << QVariant(qint64(3)) << AccentChoice::Acid;
    }
    void accentChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(AccentChoice, accent);
        // A fresh Defaults store holds the row's value under Accents::kKey, and choice reads it
        // back from there.
        Defaults defaults;
        defaults.setValue(QString::fromLatin1(Accents::kKey), stored);
        QCOMPARE(Accents::choice(defaults), accent);
    }

    // The four roles of each accent; only acid fills with a colour other than its own.
    void accentRoles_data()
    {
        QTest::addColumn<AccentChoice>("accent");
        QTest::addColumn<QList<quint32>>("colors"); // color dark, light; fill dark, light; onFill dark, light; onDark
        const QList<quint32> onFill{0x14181C, 0xFFFFFF};
        const auto row = [&](const char* name, AccentChoice accent, quint32 dark, quint32 light) {
            // These accents fill with their own colour, so the fill repeats the dark and light
            // values. Text on the fill takes onFill's pair, and onDark reuses the dark value.
            QTest::newRow(name) << accent << QList<quint32>{dark, light, dark, light, onFill[0], onFill[1], dark};
        };
        // Acid is written out in full because its light colour 0x4F6B00 differs from its fill. The
        // fill is 0xC8F031 in both schemes, and so is the text on it, 0x111213.
        QTest::newRow("acid") << AccentChoice::Acid
                              << QList<quint32>{0xC8F031, 0x4F6B00, 0xC8F031, 0xC8F031, 0x111213, 0x111213, 0xC8F031};
        row("pebble", AccentChoice::Pebble, 0x3ED7F6, 0x0099BD);
        row("ultramarine", AccentChoice::Ultramarine, 0x9EBFFF, 0x5E7EDF);
        row("plum", AccentChoice::Plum, 0xCCAFFF, 0x916ED2);
        row("pink", AccentChoice::Pink, 0xF6A1E4, 0xBA5EA8);
        row("clay", AccentChoice::Clay, 0xFFA18D, 0xCF5D48);
        row("sage", AccentChoice::Sage, 0xAAD274, 0x6A951D);
        row("ink", AccentChoice::Ink, 0xD5D9DE, 0x2B2F36);
    }
    void accentRoles()
    {
        QFETCH(AccentChoice, accent);
        QFETCH(QList<quint32>, colors);
        // The tag doubles as the accent's name, and fromName must invert name for all eight rows.
        QCOMPARE(Accents::name(accent), QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(Accents::fromName(Accents::name(accent)), accent);
        const Look dark(ColorScheme::Dark, accent);
        const Look light(ColorScheme::Light, accent);
        QCOMPARE(rgba(dark.accent()), opaque(colors[0]));
        QCOMPARE(rgba(light.accent()), opaque(colors[1]));
        QCOMPARE(rgba(dark.accentFill()), opaque(colors[2]));
        QCOMPARE(rgba(light.accentFill()), opaque(colors[3]));
        QCOMPARE(rgba(dark.onAccent()), opaque(colors[4]));
        QCOMPARE(rgba(light.onAccent()), opaque(colors[5]));
        // accentOnDark does not depend on the scheme: the dark and light Looks are both compared
        // with colors[6].
        QCOMPARE(rgba(dark.accentOnDark()), opaque(colors[6]));
        QCOMPARE(rgba(light.accentOnDark()), opaque(colors[6]));
    }

    // The washes are the accent's fill at their opacities, light first: acid stays lime in both.
    void accentWashes_data()
    {
        QTest::addColumn<AccentChoice>("accent");
        QTest::addColumn<QList<QRgb>>("washes"); // soft light, soft dark, hover light, hover dark
        // Acid's four washes all use 0xC8F031, its fill in both schemes. Plum's light washes use
        // its light fill 0x916ED2 and its dark washes use 0xCCAFFF.
        QTest::newRow("acid") << AccentChoice::Acid
                              << QList<QRgb>{at(0xC8F031, 0.15), at(0xC8F031, 0.1), at(0xC8F031, 0.07),
                                             at(0xC8F031, 0.045)};
        QTest::newRow("plum") << AccentChoice::Plum
                              << QList<QRgb>{at(0x916ED2, 0.15), at(0xCCAFFF, 0.1), at(0x916ED2, 0.07),
                                             at(0xCCAFFF, 0.045)};
    }
    void accentWashes()
    {
        QFETCH(AccentChoice, accent);
        QFETCH(QList<QRgb>, washes);
        const Look light(ColorScheme::Light, accent);
        const Look dark(ColorScheme::Dark, accent);
        QCOMPARE(rgba(light.soft()), washes[0]);
        QCOMPARE(rgba(dark.soft()), washes[1]);
        QCOMPARE(rgba(light.hover()), washes[2]);
        QCOMPARE(rgba(dark.hover()), washes[3]);
        // tint takes a light and a dark opacity and applies the one for the Look's scheme to that
        // scheme's fill: 0.5 for light, 0.25 for dark.
        QCOMPARE(rgba(light.tint(0.5f, 0.25f)), at(Accents::colors(accent).fill.light, 0.5));
        QCOMPARE(rgba(dark.tint(0.5f, 0.25f)), at(Accents::colors(accent).fill.dark, 0.25));
    }

    // Each folder colour's icon tint follows the appearance; its three paints are the same in both.
    void folderColors_data()
    {
        QTest::addColumn<FolderColor>("color");
        QTest::addColumn<QList<quint32>>("values"); // icon dark, icon light, back, front, front2
        QTest::newRow("blue") << FolderColor::Blue << QList<quint32>{0x7FA3FF, 0x2E6BFF, 0x8DAEFF, 0xD6E2FF, 0xB4C9FF};
        QTest::newRow("lavender") << FolderColor::Lavender
                                  << QList<quint32>{0xB3A2FF, 0x7A5CFF, 0xB3A3FF, 0xE6E0FF, 0xCDC2FF};
        QTest::newRow("rose") << FolderColor::Rose << QList<quint32>{0xFF7FB0, 0xF0337F, 0xFF94BE, 0xFFDCEA, 0xFFB9D5};
        QTest::newRow("mint") << FolderColor::Mint << QList<quint32>{0x4FD99F, 0x00A86B, 0x6FD4A9, 0xC9F2DF, 0x9DE3C4};
        QTest::newRow("peach") << FolderColor::Peach
                               << QList<quint32>{0xFFA54D, 0xF27A00, 0xFFB16A, 0xFFE3C7, 0xFFCA97};
        QTest::newRow("butter") << FolderColor::Butter
                                << QList<quint32>{0xF2C43D, 0xC99500, 0xEFCB5A, 0xFBEDB8, 0xF5DD88};
        QTest::newRow("slate") << FolderColor::Slate
                               << QList<quint32>{0xB4B4AA, 0x5E5E57, 0xB9B9B0, 0xE6E6DF, 0xD0D0C8};
    }
    void folderColors()
    {
        QFETCH(FolderColor, color);
        QFETCH(QList<quint32>, values);
        // The icon tint is checked separately in each scheme. The loop below checks back, front
        // and front2 against one value each in both schemes.
        const ColorPair icon = FolderPaints::icon(color);
        QCOMPARE(rgba(icon.resolve(ColorScheme::Dark)), opaque(values[0]));
        QCOMPARE(rgba(icon.resolve(ColorScheme::Light)), opaque(values[1]));
        const FolderPaint paint = FolderPaints::paint(color);
        for (ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light}) {
            QCOMPARE(rgba(paint.back.resolve(scheme)), opaque(values[2]));
            QCOMPARE(rgba(paint.front.resolve(scheme)), opaque(values[3]));
            QCOMPARE(rgba(paint.front2.resolve(scheme)), opaque(values[4]));
        }
    }

    // Without a design installed a folder shows its standard colour: "Other" is slate.
    void folderByName()
    {
        const Look dark(ColorScheme::Dark, AccentChoice::Acid);
        const Look light(ColorScheme::Light, AccentChoice::Acid);
        // folder() by name gives the icon tint. "Other" resolves to slate's 0xB4B4AA in dark and
        // 0x5E5E57 in light, the same as the slate row of folderColors.
        QCOMPARE(rgba(dark.folder(QStringLiteral("Other"))), opaque(0xB4B4AA));
        QCOMPARE(rgba(light.folder(QStringLiteral("Other"))), opaque(0x5E5E57));
        // A Look can be called on a ColorPair. Here the light Look resolves the back paint taken
        // from the dark Look, and because back is the same in both schemes it still equals slate's
        // 0xB9B9B0.
        QCOMPARE(rgba(light(dark.folderPaint(QStringLiteral("Other")).back)), opaque(0xB9B9B0));
        // The lower-case name "dev" gives the back paint listed in folderColors' butter row.
        QCOMPARE(rgba(light(light.folderPaint(QStringLiteral("dev")).back)), opaque(0xEFCB5A)); // butter
    }

    // The six settings tiles, background and icon in both appearances.
    void tilePaints_data()
    {
        QTest::addColumn<TilePaint>("paint");
        QTest::addColumn<QList<quint32>>("values"); // back dark, back light, icon dark, icon light
        QTest::newRow("sky") << TilePaint::Sky << QList<quint32>{0x0F3C45, 0xD8F8FF, 0x3ED7F6, 0x0099BD};
        QTest::newRow("lavender") << TilePaint::Lavender << QList<quint32>{0x38304C, 0xF4EDFF, 0xCCAFFF, 0x916ED2};
        QTest::newRow("mint") << TilePaint::Mint << QList<quint32>{0x153E32, 0xDBFAEF, 0x55DDB9, 0x00A17A};
        QTest::newRow("peach") << TilePaint::Peach << QList<quint32>{0x4C2B25, 0xFFEAE3, 0xFFA18D, 0xCF5D48};
        QTest::newRow("butter") << TilePaint::Butter << QList<quint32>{0x453116, 0xFFEFD9, 0xF6B45B, 0xBB7200};
        QTest::newRow("rose") << TilePaint::Rose << QList<quint32>{0x452B40, 0xFFE9FB, 0xF6A1E4, 0xBA5EA8};
    }
    void tilePaints()
    {
        QFETCH(TilePaint, paint);
        QFETCH(QList<quint32>, values);
        // The tag is the tile's name, so TilePaints::name must return these lower-case names.
        QCOMPARE(TilePaints::name(paint), QString::fromLatin1(QTest::currentDataTag()));
        const TileColors tile = TilePaints::colors(paint);
        QCOMPARE(rgba(tile.back.resolve(ColorScheme::Dark)), opaque(values[0]));
        QCOMPARE(rgba(tile.back.resolve(ColorScheme::Light)), opaque(values[1]));
        QCOMPARE(rgba(tile.icon.resolve(ColorScheme::Dark)), opaque(values[2]));
        QCOMPARE(rgba(tile.icon.resolve(ColorScheme::Light)), opaque(values[3]));
    }
};

// Only a QCoreApplication is created, which is enough because no slot here makes a widget.
QTEST_GUILESS_MAIN(TestTokens)
#include "TestTokens.moc"
