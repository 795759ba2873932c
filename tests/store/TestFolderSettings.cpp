/*
 * Tests FolderSettings, which keeps seven folder settings in a Defaults store and reports each
 * write to a settings clock. The tests check four things: a stored value is read only when every
 * element has the right type, each setter writes and touches the clock while only a real change
 * emits a signal, replace and clear treat all seven settings as one FolderSetup, and the values
 * survive reopening a file-backed Defaults. Each test builds its own Defaults,
 * RecordingSettingsClock and FolderSettings, so no state carries from one test to the next.
 */
#include "base/Defaults.h"
#include "store/FolderSettings.h"
#include "support/RecordingSettingsClock.h"
#include "support/TestDirs.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Maps a settings key to its accessor and returns the element count. A key that matches nothing
// falls through to avoidFolders, so the "avoidFolders" row depends on that fallthrough.
qsizetype size(const FolderSettings& settings, const QString& key)
{
    if (key == "customFolders")
        return settings.customFolders().size();
    if (key == "folderRenames")
        return settings.folderRenames().size();
    if (key == "deletedBuiltIns")
        return settings.deletedBuiltIns().size();
    if (key == "folderNotes")
        return settings.folderNotes().size();
    if (key == "siteMoves")
        return settings.siteMoves().size();
    if (key == "importedFolders")
        return settings.importedFolders().size();
    return settings.avoidFolders().size();
}

} // namespace

class TestFolderSettings : public QObject
{
    Q_OBJECT
private slots:
    // A stored value is taken only when its whole shape is right; one bad element empties the setting.
    void readsWholeValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("kept");
        // Well-formed values shared by the rows that expect the setting to be kept.
        const QVariantMap notes{{"Dev", "code"}, {"News", "daily"}};
        const QVariantMap moves{{"example.com", QVariantList{"Dev", "News"}}};
        QTest::newRow("list") << "customFolders" << QVariant(QVariantList{"A", "B"}) << true;
        // A single number in an otherwise valid list is enough to empty the whole setting.
        QTest::newRow("list with a number") << "avoidFolders" << QVariant(QVariantList{"A", 3}) << false;
        QTest::newRow("list as text") << "deletedBuiltIns" << QVariant("Dev") << false;
        QTest::newRow("text map") << "folderNotes" << QVariant(notes) << true;
        QTest::newRow("text map with a number")
            << "folderRenames" << QVariant(QVariantMap{{"Dev", "Code"}, {"AI", 1}}) << false;
        QTest::newRow("text map as list") << "folderNotes" << QVariant(QVariantList{"Dev"}) << false;
        QTest::newRow("list map") << "siteMoves" << QVariant(moves) << true;
        QTest::newRow("list map with a text")
            << "siteMoves" << QVariant(QVariantMap{{"a.com", QVariantList{"Dev"}}, {"b.com", "Dev"}}) << false;
        QTest::newRow("list map with a number inside")
            << "importedFolders" << QVariant(QVariantMap{{"Chrome", QVariantList{"Dev", 2}}}) << false;
    }
    void readsWholeValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(bool, kept);
        Defaults defaults;
        defaults.setValue(key, stored);
        RecordingSettingsClock clock;
        FolderSettings settings(defaults, clock);

        // Every kept row stores a non-empty value, so a size above zero separates a value that was
        // read from one that was emptied.
        QCOMPARE(size(settings, key) > 0, kept);
        QCOMPARE(clock.touches, 0); // reading never marks the settings changed
    }

    // Every assignment writes the whole value and touches the clock; only a real change notifies.
    void assignmentWritesTouchesAndNotifies()
    {
        Defaults defaults;
        RecordingSettingsClock clock;
        FolderSettings settings(defaults, clock);
        QSignalSpy changed(&settings, &FolderSettings::customFoldersChanged);

        settings.setCustomFolders({"Recipes"});
        // Appending makes a different list, so this second assignment also changes the value and
        // notifies.
        settings.setCustomFolders(settings.customFolders() + QStringList{"Travel"});
        QCOMPARE(defaults.stringListValue("customFolders"), QStringList({"Recipes", "Travel"}));
        QCOMPARE(changed.count(), 2);

        // This list equals the current value, so no signal fires, but the clock is still touched:
        // three assignments give three touches.
        settings.setCustomFolders({"Recipes", "Travel"});
        QCOMPARE(changed.count(), 2);
        QCOMPARE(clock.touches, 3);
    }

    // The seven as one value: replacing assigns only the settings that differ; clearing assigns all seven,
    // each written and marked changed.
    void wholeValue()
    {
        Defaults defaults;
        RecordingSettingsClock clock;
        FolderSettings settings(defaults, clock);
        settings.setCustomFolders({"Recipes"});
        FolderSetup value = settings.value();
        value.avoidFolders = {"Misc"};
        value.folderNotes = {{"Recipes", "food"}};
        // The baseline is taken after setCustomFolders, so only the touches from replace and clear
        // are counted.
        const auto touches = clock.touches;
        settings.replace(value);
        QCOMPARE(settings.value(), value);
        // Only avoidFolders and folderNotes differ from the current value, so two assignments
        // happen and siteMoves is never written.
        QCOMPARE(clock.touches, touches + 2);
        QVERIFY(!defaults.contains("siteMoves"));

        settings.clear();
        QCOMPARE(settings.value(), FolderSetup());
        // Clear assigns all seven settings on top of the earlier two, which gives 2 + 7 = 9
        // touches, and writes siteMoves for the first time.
        QCOMPARE(clock.touches, touches + 9);
        QVERIFY(defaults.contains("siteMoves"));
    }

    // The settings survive a restart with their shapes intact.
    void survivesRestart()
    {
        TestDir dir;
        const QString path = dir.file("defaults.json");
        RecordingSettingsClock clock;
        {
            Defaults defaults(path);
            FolderSettings settings(defaults, clock);
            settings.setFolderRenames({{"Dev", "Code"}});
            settings.setFolderNotes({{"Code", "Programming"}});
            settings.setSiteMoves({{"example.com", {"Dev", "News"}}});
            settings.setImportedFolders({{"Chrome", {"Work"}}});
            settings.setDeletedBuiltIns({"Video"});
            settings.setAvoidFolders({"Video"});
        }
        Defaults defaults(path);
        FolderSettings settings(defaults, clock);
        QCOMPARE(settings.folderRenames(), FolderSettings::NameMap({{"Dev", "Code"}}));
        QCOMPARE(settings.folderNotes(), FolderSettings::NameMap({{"Code", "Programming"}}));
        QCOMPARE(settings.siteMoves(), FolderSettings::NameListMap({{"example.com", {"Dev", "News"}}}));
        QCOMPARE(settings.importedFolders(), FolderSettings::NameListMap({{"Chrome", {"Work"}}}));
        QCOMPARE(settings.deletedBuiltIns(), QStringList({"Video"}));
        QCOMPARE(settings.avoidFolders(), QStringList({"Video"}));
    }
};

// Runs every private slot as a test case without creating a GUI application.
QTEST_GUILESS_MAIN(TestFolderSettings)
#include "TestFolderSettings.moc"
