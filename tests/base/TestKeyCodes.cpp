/*
 * Checks KeyCodes, which turns a stored shortcut (a key code and a modifier mask) into an X keysym
 * with X modifier bits, and KeyGlyphs, which shows modifier glyphs and names as this desktop's key
 * names. Each toX row expects either one XKey or, where its keysym is zero, a refusal.
 * keysAreDistinct walks the key table through keysym(). glyphs and glyphTexts check single names,
 * built shortcuts and glyphs inside running text.
 */
#include "base/KeyCodes.h"
#include "base/KeyGlyphs.h"

#include <QTest>

using namespace KeyCodes;

class TestKeyCodes : public QObject
{
    Q_OBJECT
private slots:
    // A stored shortcut maps to the keysym and X modifiers that play its part here; anything without an
    // equivalent is refused rather than grabbed as some other key.
    void toX_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<quint32>("keysym"); // 0: refused
        QTest::addColumn<quint16>("xmods");
        // The mask is written as a plain number, as a stored default holds it, and must give the
        // same result as the kCommand rows.
        QTest::newRow("default Command-D") << 2u << 256u << quint32('d') << kXControl;
        QTest::newRow("A") << 0u << kCommand << quint32('a') << kXControl;
        QTest::newRow("Z") << 6u << kCommand << quint32('z') << kXControl;
        QTest::newRow("digit 5") << 23u << kCommand << quint32('5') << kXControl;
        QTest::newRow("digit 0") << 29u << kCommand << quint32('0') << kXControl;
        QTest::newRow("Option-Space") << 49u << kOption << 0x20u << kXMod1;
        // Together these rows fix the modifier mapping: Command to kXControl, Option to kXMod1,
        // Control to kXMod4, Shift to kXShift. "all four" shows the bits combine.
        QTest::newRow("Control-Shift-K") << 40u << (kControl | kShift) << quint32('k') << quint16(kXMod4 | kXShift);
        QTest::newRow("all four") << 3u << (kControl | kOption | kShift | kCommand) << quint32('f')
                                  << quint16(kXMod4 | kXMod1 | kXShift | kXControl);
        QTest::newRow("left") << 123u << kCommand << 0xff51u << kXControl;
        QTest::newRow("up") << 126u << kCommand << 0xff52u << kXControl;
        QTest::newRow("return") << 36u << kCommand << 0xff0du << kXControl;
        QTest::newRow("mac delete is backspace") << 51u << kCommand << 0xff08u << kXControl;
        QTest::newRow("F1") << 122u << kCommand << 0xffbeu << kXControl;
        QTest::newRow("F12") << 111u << kCommand << 0xffc9u << kXControl;
        // An empty mask is not refused: the key still maps, with no X modifiers.
        QTest::newRow("no modifiers") << 2u << 0u << quint32('d') << quint16(0);
        QTest::newRow("escape") << 53u << kCommand << 0u << quint16(0);
        QTest::newRow("ISO section key") << 10u << kCommand << 0u << quint16(0);
        QTest::newRow("command key itself") << 55u << kCommand << 0u << quint16(0);
        QTest::newRow("beyond the table") << 4000u << kCommand << 0u << quint16(0);
        // A mask bit outside the four modifiers refuses the whole shortcut instead of being
        // dropped, so nothing is grabbed with fewer modifiers than were stored.
        QTest::newRow("caps lock bit") << 2u << (kCommand | 0x400) << 0u << quint16(0);
        QTest::newRow("high bit") << 2u << (kCommand | 0x80000000) << 0u << quint16(0);
    }
    void toX()
    {
        QFETCH(quint32, code);
        QFETCH(quint32, mask);
        QFETCH(quint32, keysym);
        QFETCH(quint16, xmods);
        const auto key = KeyCodes::toX(code, mask);
        // A zero keysym in the row stands for refusal, so a result must exist exactly when the
        // row's keysym is non-zero.
        QCOMPARE(key.has_value(), keysym != 0);
        if (key)
            QCOMPARE(*key, (XKey{keysym, xmods}));
    }

    // Every row of the key table names a different key, so no two stored shortcuts grab the same one.
    void keysAreDistinct()
    {
        QSet<quint32> seen;
        int mapped = 0;
        // Only codes below 128 are walked; a code past the table, such as 4000 in toX, is refused
        // there.
        for (quint32 code = 0; code < 128; ++code) {
            if (const auto sym = keysym(code)) {
                // On failure the message is the key code whose keysym repeats an earlier one.
                QVERIFY2(!seen.contains(*sym), qPrintable(QString::number(code)));
                seen.insert(*sym);
                ++mapped;
            }
        }
        // This sets a minimum number of mapped codes, so the distinctness check cannot pass on an
        // almost empty table.
        QVERIFY(mapped >= 26 + 10 + 11 + 4 + 20);
    }

    // Modifiers are shown by their names on this desktop, Command as Ctrl, in the fixed order.
    void glyphs()
    {
        QCOMPARE(KeyGlyphs::shown("command"), QStringLiteral("Ctrl"));
        QCOMPARE(KeyGlyphs::shown("control"), QStringLiteral("Super"));
        QCOMPARE(KeyGlyphs::shown(QStringLiteral("⌥")), QStringLiteral("Alt"));
        QCOMPARE(KeyGlyphs::shown(QStringLiteral("⇧")), QStringLiteral("Shift"));
        QCOMPARE(KeyGlyphs::shown("Space"), QStringLiteral("Space"));
        QCOMPARE(KeyGlyphs::shownText(QStringLiteral("Use ⌃, ⌥ or ⌘ with a key")),
                 QStringLiteral("Use Super, Alt or Ctrl with a key"));
        // However the flags are combined, shortcut() writes the modifiers in one fixed order,
        // Super, Alt, Shift, Ctrl, then the key. With no flags, the key stands alone with no "+".
        QCOMPARE(KeyGlyphs::shortcut(kCommand, "D"), QStringLiteral("Ctrl+D"));
        QCOMPARE(KeyGlyphs::shortcut(kCommand | kShift | kOption | kControl, "K"),
                 QStringLiteral("Super+Alt+Shift+Ctrl+K"));
        QCOMPARE(KeyGlyphs::shortcut(0, "F5"), QStringLiteral("F5"));
    }

    // Key texts written with glyphs read as this desktop's key names: a run of modifiers and the key after
    // it are joined with "+", in the order written; a glyph before a space or sentence punctuation stands
    // alone, so running text keeps its commas and full stops.
    void glyphTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("control-command") << "⌃⌘S"
                                         << "Super+Ctrl+S";
        QTest::newRow("return") << "⌘↩"
                                << "Ctrl+Enter";
        // Only the glyph and the key right after it are joined; the dash and the 3 stay as plain
        // text.
        QTest::newRow("range") << "⌘1–3"
                               << "Ctrl+1–3";
        QTest::newRow("two shortcuts") << "open with ⌘1–⌘8 in Brambin"
                                       << "open with Ctrl+1–Ctrl+8 in Brambin";
        QTest::newRow("in parentheses") << "Show sidebar (⌃⌘S)"
                                        << "Show sidebar (Super+Ctrl+S)";
        QTest::newRow("shift") << "Just the article (⇧⌘R)"
                               << "Just the article (Shift+Ctrl+R)";
        QTest::newRow("end of sentence") << "keep their own ⌘D. Try it now."
                                         << "keep their own Ctrl+D. Try it now.";
        // A glyph followed by a comma and a space stands alone, and the comma is kept.
        QTest::newRow("list of glyphs") << "Use ⌃, ⌥ or ⌘ with a key"
                                        << "Use Super, Alt or Ctrl with a key";
        // A comma followed by ")" or by the end of the text is the key itself and is joined,
        // unlike the comma before a space in the row above.
        QTest::newRow("comma as the key") << "Settings (⌘,)"
                                          << "Settings (Ctrl+,)";
        QTest::newRow("comma at the end") << "⌘,"
                                          << "Ctrl+,";
        QTest::newRow("glyph alone") << "⌘"
                                     << "Ctrl";
        // The return glyph becomes Enter whether it follows a modifier or stands alone.
        QTest::newRow("return alone") << "Press ↩ to open"
                                      << "Press Enter to open";
        QTest::newRow("no glyphs") << "Hide Sidebar"
                                   << "Hide Sidebar";
    }
    void glyphTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(KeyGlyphs::shownText(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestKeyCodes)
#include "TestKeyCodes.moc"
