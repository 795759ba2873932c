/*
 * Checks how Prefs reads typed settings out of a Defaults store. It covers two Boolean rules with
 * opposite fallbacks, texts passed through unchecked, a day count that falls back to 60, the menu
 * icon name, and the theme applied to a Theme. Each test writes raw QVariants under the stored
 * keys and compares what the accessors make of them. The theme test records the calls made on a
 * FakeTheme.
 */
#include "base/Prefs.h"
#include "support/FakeTheme.h"

#include <QTest>

// QFETCH and the "appearance" column need Theme::Appearance registered as a metatype.
Q_DECLARE_METATYPE(Theme::Appearance)

class TestPrefs : public QObject
{
    Q_OBJECT
private slots:
    // "On unless switched off" listens only to a stored Boolean, so nothing stored is on; "off unless switched
    // on" reads the defaults' Boolean of numbers and texts too, and nothing stored is off.
    void booleanRules_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("onUnlessOff");
        QTest::addColumn<bool>("offUnlessOn");
        QTest::newRow("nothing stored") << QVariant() << true << false;
        QTest::newRow("false") << QVariant(false) << false << false;
        QTest::newRow("true") << QVariant(true) << true << true;
        // For autoSort only a stored Boolean false switches it off, so the text "NO" leaves it on;
        // mcpEnabled reads the same text as false.
        QTest::newRow("text NO") << QVariant("NO") << true << false;
        QTest::newRow("text YES") << QVariant("YES") << true << true;
        QTest::newRow("text false") << QVariant("false") << true << false;
        QTest::newRow("number 0") << QVariant(0) << true << false;
        // For mcpEnabled any non-zero number counts as on, so 2 is on like 1.
        QTest::newRow("number 2") << QVariant(2) << true << true;
        QTest::newRow("list") << QVariant(QVariantList{true}) << true << false;
    }
    void booleanRules()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, onUnlessOff);
        QFETCH(bool, offUnlessOn);
        Defaults d;
        // Both keys get the same value, so each row compares the two rules on one input.
        d.setValue("autoSort", stored);
        d.setValue("mcpEnabled", stored);
        QCOMPARE(Prefs::autoSort(d), onUnlessOff);
        QCOMPARE(Prefs::mcpEnabled(d), offUnlessOn);
    }

    // Texts pass through unchecked; archive days accept only a positive integer.
    void textsAndDays()
    {
        Defaults d;
        d.setValue("pluckSound", "loud");
        // This is stored under "appPresence" but read through presence(). Neither value is checked
        // against a list of known choices.
        d.setValue("appPresence", "dock");
        QCOMPARE(Prefs::pluckSound(d), QStringLiteral("loud"));
        QCOMPARE(Prefs::presence(d), QStringLiteral("dock"));

        // Only a positive integer is kept. The text "45", zero, a negative number, a Boolean and
        // an empty QVariant all fall back to 60.
        const QList<std::pair<QVariant, qint64>> days = {
            {45, 45}, {90, 90}, {QVariant("45"), 60}, {0, 60}, {-30, 60}, {QVariant(true), 60}, {QVariant(), 60}};
        // One Defaults is reused, and each setValue replaces the previous pair's value.
        for (const auto& [stored, expected] : days) {
            d.setValue("archiveDays", stored);
            QCOMPARE(Prefs::archiveDays(d), expected);
        }
    }

    // The icon choice compares exactly; anything unknown is the hand.
    void iconNames_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("icon");
        QTest::newRow("fish") << "fish"
                              << "fish-simple-duotone";
        QTest::newRow("bookmark") << "bookmark"
                                  << "bookmark-simple-duotone";
        QTest::newRow("hand") << "hand"
                              << "hand-grabbing-duotone";
        QTest::newRow("Fish") << "Fish"
                              << "hand-grabbing-duotone";
        QTest::newRow("empty") << ""
                               << "hand-grabbing-duotone";
    }
    void iconNames()
    {
        QFETCH(QString, choice);
        QFETCH(QString, icon);
        QCOMPARE(Prefs::iconName(choice), icon);
        Defaults d;
        d.setValue("menuIcon", choice);
        // menuIconName reads "menuIcon" and must give the same name that iconName gives for the
        // choice directly.
        QCOMPARE(Prefs::menuIconName(d), icon);
    }

    // Only "light" and "dark" exactly pick an appearance; anything else follows the system.
    void theme_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Theme::Appearance>("appearance");
        QTest::newRow("absent") << QVariant() << Theme::Appearance::System;
        QTest::newRow("light") << QVariant("light") << Theme::Appearance::Light;
        QTest::newRow("dark") << QVariant("dark") << Theme::Appearance::Dark;
        QTest::newRow("Dark") << QVariant("Dark") << Theme::Appearance::System;
        QTest::newRow("system") << QVariant("system") << Theme::Appearance::System;
    }
    void theme()
    {
        QFETCH(QVariant, stored);
        QFETCH(Theme::Appearance, appearance);
        Defaults d;
        d.setValue("theme", stored);
        FakeTheme theme;
        Prefs::applyTheme(d, theme);
        // Every row, even the absent one, expects exactly one entry: applyTheme calls the theme
        // once, with System when no exact match is found.
        QCOMPARE(theme.applied, QList<Theme::Appearance>{appearance});
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "TestPrefs.moc"
