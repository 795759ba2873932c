#include "base/Defaults.h"
#include "filing/FilingRules.h"
#include "store/FolderSettings.h"
#include "store/LinkStore.h"
#include "support/RecordingSettingsClock.h"

#include <QTest>

namespace {

SavedLink link(const QString& url, const QString& title, const QString& folder)
{
    return SavedLink::make(url, title, folder, QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
}

} // namespace

class TestFilingRules : public QObject
{
    Q_OBJECT

    Defaults m_defaults;
    RecordingSettingsClock m_clock;

private slots:
    // The choices follow the built-in order less deleted folders, under the user's names, then custom
    // folders, each name once; a renamed built-in keeps its built-in description unless the user wrote one.
    void choicesAndNotes()
    {
        FolderSettings settings(m_defaults, m_clock);
        settings.setDeletedBuiltIns({"Design"});
        settings.setFolderRenames({{"AI", "ML"}});
        settings.setCustomFolders({"Recipes", "ML", "Dev"});
        QCOMPARE(settings.sortChoices(),
                 (QStringList{"Dev", "ML", "Business", "News", "Video", "Shopping", "Reading", "Other", "Recipes"}));
        QCOMPARE(settings.note("ML"), FolderSettings::builtInNotes.value("AI"));
        QCOMPARE(settings.note("Recipes"), QString());
        settings.setFolderNotes({{"ML", "models and papers"}});
        QCOMPARE(settings.note("ML"), QStringLiteral("models and papers"));
    }

    // The context a link is filed with: examples (three per folder, cut to 70 characters, never from
    // Inbox, archived links or the link itself), same-site folders fullest first and never Other, the site
    // history limited to choices, and new folders only when both switches allow them.
    void context()
    {
        FolderSettings settings(m_defaults, m_clock);
        settings.setCustomFolders({"Recipes"});
        settings.setSiteMoves({{"cook.example", {"Gone", "Recipes", "Reading"}}});
        settings.setAvoidFolders({"Travel"});

        const SavedLink self = link("https://www.cook.example/soup", "Soup", "Inbox");
        QList<SavedLink> links = {
            link("https://cook.example/1", "One", "Recipes"),
            link("https://cook.example/2", QString(80, u'x'), "Recipes"),
            link("https://www.cook.example/3", "Three", "Reading"),
            link("https://www.cook.example/4", "Four", "Recipes"),
            link("https://cook.example/5", "Five", "Recipes"),
            link("https://cook.example/6", "Six", "Other"),
            link("https://other.example/7", "Seven", "Reading"),
            link("https://cook.example/8", "Eight", "Inbox"),
            link("https://cook.example/9", "Nine", "Unknown"),
            link("https://cook.example/10", "Ten", "Dev"),
            self,
        };
        links[9].archivedAt = links[9].savedAt;

        const Sorter::Context c = FilingRules::sortContext(self, true, links, settings, true);
        QCOMPARE(c.folders, settings.sortChoices());
        QCOMPARE(c.examples.value("Recipes"), (QStringList{"One", QString(70, u'x'), "Four"}));
        QCOMPARE(c.examples.value("Reading"), (QStringList{"Three", "Seven"}));
        QCOMPARE(c.examples.value("Other"), QStringList{"Six"});
        QVERIFY(!c.examples.contains("Inbox") && !c.examples.contains("Dev") && !c.examples.contains("Unknown"));
        QCOMPARE(c.sameSite, (QStringList{"Recipes", "Reading"}));
        QCOMPARE(c.siteHistory, (QStringList{"Recipes", "Reading"}));
        QCOMPARE(c.notes.value("Dev"), FolderSettings::builtInNotes.value("Dev"));
        QCOMPARE(c.notes.value("Recipes"), QString());
        QCOMPARE(c.notes.size(), c.folders.size());
        QCOMPARE(c.avoid, QStringList{"Travel"});
        QVERIFY(c.allowNew);
        QVERIFY(!FilingRules::sortContext(self, true, links, settings, false).allowNew);
        QVERIFY(!FilingRules::sortContext(self, false, links, settings, true).allowNew);

        const SavedLink noHost = link("not a url", "x", "Inbox");
        QVERIFY(FilingRules::sortContext(noHost, true, links + QList{link("also not", "y", "Dev")}, settings, true)
                    .sameSite.isEmpty());
    }

    // A created folder takes the first colour nobody shows, or its standard colour when all are in use.
    void newFolderColor()
    {
        FolderColors colors(m_defaults, m_clock);
        QCOMPARE(FilingRules::newFolderColor("Cars", {"Dev", "AI", "Cars"}, colors), FolderColor::Rose);
        const QStringList all = {"Dev", "AI", "Design", "Reading", "Video", "Shopping", "Other"};
        QCOMPARE(FilingRules::newFolderColor("Cars", all + QStringList{"Cars"}, colors), FolderColor::Butter);
        QCOMPARE(FilingRules::newFolderColor("News", all, colors), FolderColor::Blue);
    }

    // An answer that is no longer a choice lands in Other (under the user's name), else stays in Inbox: never in
    // the first choice for want of another.
    void lastResortAndNotice()
    {
        FolderSettings settings(m_defaults, m_clock);
        QCOMPARE(FilingRules::lastResortFolder({"Dev", "Other"}, settings), QStringLiteral("Other"));
        settings.setFolderRenames({{"Other", "Misc"}});
        QCOMPARE(FilingRules::lastResortFolder({"Dev", "Misc"}, settings), QStringLiteral("Misc"));
        QCOMPARE(FilingRules::lastResortFolder({"Dev", "Other"}, settings), QStringLiteral("Inbox"));
        QCOMPARE(FilingRules::lastResortFolder({}, settings), QStringLiteral("Inbox"));
        QCOMPARE(LinkStore::resortNotice(1), QStringLiteral("Sorting 1 link…"));
        QCOMPARE(LinkStore::resortNotice(3), QStringLiteral("Sorting 3 links…"));
    }
};

QTEST_GUILESS_MAIN(TestFilingRules)
#include "TestFilingRules.moc"
