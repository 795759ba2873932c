/*
 * Checks the folder summary and the folder page texts against a library built around one fixed
 * instant. The summary is built once from a list of saved links and then queried by exact folder
 * name. The texts are pure functions of counts, a name and dates, so each case pins an exact
 * string.
 */
#include "folders/FolderSummary.h"
#include "folders/FolderTexts.h"

#include <QTest>

namespace {

// A fixed "now" makes every age and relative-time text exact from run to run.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC); // 2026-01-31T09:05:00Z

// `age` is in seconds before kNow. The URL takes the age, so links with different ages stay
// distinct.
SavedLink link(const QString& folder, qint64 age, bool read = false, bool archived = false)
{
    SavedLink link = SavedLink::make(QStringLiteral("https://example.com/%1").arg(age), QStringLiteral("Page"), folder,
                                     kNow.addSecs(-age));
    // A link counts as read once it has an opening time; unread means this stays unset.
    if (read)
        link.openedAt = kNow;
    if (archived)
        link.archivedAt = kNow;
    return link;
}

} // namespace

class TestFolderSummary : public QObject
{
    Q_OBJECT
private slots:
    // One pass counts only active links, unread ones apart, finds the newest date wherever it sits, and keeps
    // the first three links in library order.
    void gathersEachFolderInOnePass()
    {
        // Dev's active links are at 600, 60 (read), 7200 and 9000 (read) seconds, giving 4 links
        // and 2 unread. The archived one at 30 would otherwise be the newest and would join the
        // first three.
        const QList<SavedLink> links{
            link(QStringLiteral("Dev"), 600),  link(QStringLiteral("Dev"), 60, true),
            link(QStringLiteral("Inbox"), 5),  link(QStringLiteral("Dev"), 30, false, true), // archived: counts nowhere
            link(QStringLiteral("Dev"), 7200), link(QStringLiteral("Dev"), 9000, true),
            link(QStringLiteral("dev"), 1),
        };
        const FolderSummary summary(links);
        const FolderSummary::Folder& dev = summary.folder(QStringLiteral("Dev"));
        QCOMPARE(dev.count, 4);
        QCOMPARE(dev.unread, 2);
        QCOMPARE(dev.newest, kNow.addSecs(-60));
        QCOMPARE(dev.first.size(), 3);
        QCOMPARE(dev.first.at(0).id, links.at(0).id);
        QCOMPARE(dev.first.at(1).id, links.at(1).id);
        // Index 2 is in Inbox and index 3 is archived, so the third of the first links is index 4.
        QCOMPARE(dev.first.at(2).id, links.at(4).id);
        QCOMPARE(summary.folder(QStringLiteral("dev")).count, 1); // names are exact
        // Seven links less the archived one; "dev" still counts here.
        QCOMPARE(summary.activeCount(), 6);
        // Dev 4 + Inbox 1 + Empty 0; "dev" is left out because it is not named.
        QCOMPARE(summary.count({QStringLiteral("Dev"), QStringLiteral("Inbox"), QStringLiteral("Empty")}), 5);
        const FolderSummary::Folder& empty = summary.folder(QStringLiteral("Empty"));
        QCOMPARE(empty.count, 0);
        // An empty folder has no newest date at all, rather than some default date.
        QVERIFY(!empty.newest);
        QVERIFY(empty.first.isEmpty());
    }

    // The delete confirmation reads the counts literally: singular title with the name in curly quotes, the
    // plural forms, and " link" without "s" for one link.
    void deleteQuestionTexts_data()
    {
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // "%1" in the name comes through literally, so the name is not put through argument
        // substitution; "&" is not doubled either.
        QTest::newRow("one empty") << 1 << 0 << "Delete “R&D %1”?"
                                   << "Delete Folder"
                                   << "The folder is empty.";
        // Three folders holding one link takes the singular "link" even in the plural sentence.
        QTest::newRow("three, one link") << 3 << 1 << "Delete 3 folders?"
                                         << "Delete 3 Folders"
                                         << "Their 1 link move to the Inbox, and Brambin sorts them into your other "
                                            "folders: by a local model when one runs, else by their site.";
        QTest::newRow("one with links") << 1 << 12 << "Delete “R&D %1”?"
                                        << "Delete Folder"
                                        << "Their 12 links move to the Inbox, and Brambin sorts them into your other "
                                           "folders: by a local model when one runs, else by their site.";
        QTest::newRow("two empty") << 2 << 0 << "Delete 2 folders?"
                                   << "Delete 2 Folders"
                                   << "They're all empty.";
    }
    void deleteQuestionTexts()
    {
        QFETCH(int, picked);
        QFETCH(int, links);
        const FolderTexts::DeleteQuestion question =
            FolderTexts::deleteQuestion(picked, QStringLiteral("R&D %1"), links);
        QTEST(question.title, "title");
        QTEST(question.button, "button");
        QTEST(question.message, "message");
    }

    // The counted texts of the page, literal for the count 1 where they are meant to be.
    void countedTexts()
    {
        // The page subtitle never switches to singular, even for 1 folder and 1 link.
        QCOMPARE(FolderTexts::subtitle(1, 1), QStringLiteral("1 folders · 1 links"));
        QCOMPARE(FolderTexts::subtitle(4, 37), QStringLiteral("4 folders · 37 links"));
        QCOMPARE(FolderTexts::cardSubtitle(0, std::nullopt, kNow), QStringLiteral("Empty · drop links here"));
        // 300 seconds before now shows as "5m".
        QCOMPARE(FolderTexts::cardSubtitle(1, kNow.addSecs(-300), kNow), QStringLiteral("1 link · 5m"));
        QCOMPARE(FolderTexts::cardSubtitle(3, kNow.addSecs(-300), kNow), QStringLiteral("3 links · 5m"));
        QCOMPARE(FolderTexts::selectAllHelp(false, 0), QStringLiteral("Select all 0"));
        QCOMPARE(FolderTexts::selectAllHelp(true, 4), QStringLiteral("Clear the selection"));
        QCOMPARE(FolderTexts::deleteButton(1), QStringLiteral("Delete folder"));
        QCOMPARE(FolderTexts::deleteButton(2), QStringLiteral("Delete folders"));
        // Qt menus treat "&" as a shortcut marker, so it is doubled to show as itself.
        QCOMPARE(FolderTexts::menuText(QStringLiteral("Open R&D")), QStringLiteral("Open R&&D"));
    }
};

QTEST_GUILESS_MAIN(TestFolderSummary)
#include "TestFolderSummary.moc"
