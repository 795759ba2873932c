#include "base/Defaults.h"
#include "store/FolderColors.h"
#include "support/RecordingSettingsClock.h"

#include <QSignalSpy>
#include <QTest>

class TestFolderColors : public QObject
{
    Q_OBJECT
private slots:
    // A folder without a pick shows its standard colour, chosen by exact name.
    void standardColour_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<FolderColor>("color");
        QTest::newRow("Dev") << "Dev" << FolderColor::Blue;
        QTest::newRow("News") << "News" << FolderColor::Blue;
        QTest::newRow("AI") << "AI" << FolderColor::Lavender;
        QTest::newRow("Design") << "Design" << FolderColor::Rose;
        QTest::newRow("Reading") << "Reading" << FolderColor::Mint;
        QTest::newRow("Video") << "Video" << FolderColor::Peach;
        QTest::newRow("Other") << "Other" << FolderColor::Slate;
        QTest::newRow("Business") << "Business" << FolderColor::Butter;
        QTest::newRow("Shopping") << "Shopping" << FolderColor::Butter;
        QTest::newRow("Inbox") << "Inbox" << FolderColor::Butter;
        QTest::newRow("user folder") << "Recipes" << FolderColor::Butter;
        QTest::newRow("letter case counts") << "dev" << FolderColor::Butter;
    }
    void standardColour()
    {
        QFETCH(QString, folder);
        QFETCH(FolderColor, color);
        Defaults defaults;
        RecordingSettingsClock clock;
        FolderColors colors(defaults, clock);
        QCOMPARE(colors.color(folder), color);
    }

    // Colour names are the stored form: they round-trip exactly and nothing else parses.
    void namesRoundTrip()
    {
        QStringList names;
        for (FolderColor color : FolderColors::kAll) {
            names.append(FolderColors::name(color));
            QCOMPARE(FolderColors::fromName(FolderColors::name(color)), color);
        }
        QCOMPARE(names, QStringList({"blue", "lavender", "rose", "mint", "peach", "butter", "slate"}));
        QCOMPARE(FolderColors::fromName("Blue"), std::nullopt);
    }

    // A pick is written whole under "folderColors", touches the clock once and shows at once.
    void setWritesAndTouches()
    {
        Defaults defaults;
        RecordingSettingsClock clock;
        FolderColors colors(defaults, clock);
        QSignalSpy changed(&colors, &FolderColors::pickedChanged);
        colors.set(FolderColor::Mint, "Dev");
        QCOMPARE(colors.color("Dev"), FolderColor::Mint);
        QCOMPARE(defaults.value("folderColors").toMap(), QVariantMap({{"Dev", "mint"}}));
        QCOMPARE(clock.touches, 1);
        QCOMPARE(changed.count(), 1);
    }

    // A rename carries the colour the folder showed, standard or picked, as a pick under the new name.
    void renameCarriesShownColour()
    {
        Defaults defaults;
        RecordingSettingsClock clock;
        FolderColors colors(defaults, clock);
        colors.rename("Video", "Films");
        QCOMPARE(colors.all(), FolderColors::Picks({{"Films", "peach"}}));
        QCOMPARE(clock.touches, 2);
        QCOMPARE(defaults.value("folderColors").toMap(), QVariantMap({{"Films", "peach"}}));
    }

    // Forgetting and resetting write and touch even when nothing was picked; equal received picks do nothing.
    void forgetResetAndReplace()
    {
        Defaults defaults;
        RecordingSettingsClock clock;
        FolderColors colors(defaults, clock);
        colors.forget("Dev");
        colors.reset();
        QCOMPARE(clock.touches, 2);
        QVERIFY(defaults.contains("folderColors"));

        colors.replaceAll({});
        QCOMPARE(clock.touches, 2);
        colors.replaceAll({{"News", "rose"}});
        QCOMPARE(clock.touches, 3);
        QCOMPARE(colors.color("News"), FolderColor::Rose);
    }

    // A stored value that names no colour is kept and passed on, but the folder shows its standard colour;
    // a stored map with a non-text value reads as no picks at all.
    void storedValues()
    {
        Defaults defaults;
        RecordingSettingsClock clock;
        defaults.setValue("folderColors", QVariantMap{{"Dev", "teal"}, {"AI", "mint"}});
        FolderColors colors(defaults, clock);
        QCOMPARE(colors.color("Dev"), FolderColor::Blue);
        QCOMPARE(colors.color("AI"), FolderColor::Mint);
        colors.set(FolderColor::Rose, "News");
        QCOMPARE(defaults.value("folderColors").toMap().value("Dev").toString(), QStringLiteral("teal"));

        defaults.setValue("folderColors", QVariantMap{{"Dev", "mint"}, {"AI", 3}});
        FolderColors broken(defaults, clock);
        QVERIFY(broken.all().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderColors)
#include "TestFolderColors.moc"
