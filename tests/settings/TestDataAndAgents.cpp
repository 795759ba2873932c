/*
 * Unit tests for the settings text helpers, the data export routine, the sorting-status line and
 * the recent-agents list, each called directly and checked against a fixed instant, kNow, so every
 * relative date and age is exact. Tests build small SavedLink lists with the link helper, pass
 * them to DataTexts, DataExport, SortingStatus or RecentAgents, and compare the returned strings
 * or values. Export goes through FakePanel, which answers the save request, and RecordingNotice,
 * which collects the notices shown. Each data-driven test pairs a _data slot that adds rows with
 * the slot of the same name that QFETCHes them.
 */
#include "settings/DataExport.h"
#include "settings/DataTexts.h"
#include "settings/RecentAgents.h"
#include "settings/SortingStatus.h"
#include "support/RecordingNotice.h"
#include "support/ScriptedModel.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Fixed reference instant in UTC; ages and archive times are offsets from it, so the expected
// dates and ages do not move with the real clock.
const QDateTime kNow = QDateTime(QDate(2026, 1, 31), QTime(12, 0), Qt::UTC);

// Builds a link whose URL and title come from title, filed in Inbox and saved 100 days before
// kNow; archivedAt is set only when given, so a one-argument call yields a link with no archive
// time.
SavedLink link(const QString& title, std::optional<QDateTime> archivedAt = std::nullopt)
{
    SavedLink l = SavedLink::make("https://example.com/" + title, title, "Inbox", kNow.addDays(-100));
    l.archivedAt = archivedAt;
    return l;
}

// Answers the save panel with a fixed path, or cancels; remembers what it was asked.
struct FakePanel final : SavePanel
{
    // Path returned from choose; an empty optional makes the panel behave as cancelled.
    std::optional<QString> answer;
    // Every request received, in order, so a test can check the offered file name, patterns and
    // suffix.
    QList<Request> asked;
    std::optional<QString> choose(const Request& request) override
    {
        // Recorded before answering, so a cancelled choice is still counted.
        asked.append(request);
        return answer;
    }
};

} // namespace

// Registers the enum with the meta-type system so sortingStatus_data can use it as a QTest column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(LanguageModel::Unavailable)

class TestDataAndAgents : public QObject
{
    Q_OBJECT
private slots:
    // The archive row counts archived links and names the day the oldest one goes, in the locale's order.
    void archiveLine()
    {
        // An empty list gives the word Empty, whatever the period.
        QCOMPARE(DataTexts::archiveLine({}, 60), QStringLiteral("Empty"));
        const QLocale british(QLocale::English, QLocale::UnitedKingdom);
        const QLocale american(QLocale::English, QLocale::UnitedStates);
        // Archived ten days ago with 60 days kept: fifty days from now.
        const QList<SavedLink> one{link("a", kNow.addDays(-10))};
        QCOMPARE(DataTexts::nextDeletion(one, 60), kNow.addDays(50));
        // The same instant is written day-first for the British locale and month-first for the
        // American one, so the locale argument decides the order.
        QCOMPARE(DataTexts::archiveLine(one, 60, british), QStringLiteral("1 link · the next one goes on 22 Mar"));
        QCOMPARE(DataTexts::archiveLine(one, 60, american), QStringLiteral("1 link · the next one goes on Mar 22"));
        // The earliest archive time decides, whatever the order; a link without one is counted only.
        const QList<SavedLink> three{link("b", kNow.addDays(-2)), link("c", kNow.addDays(-25)), link("d")};
        // With 30 days kept, c (archived 25 days ago) is due in 5 days and b (2 days ago) in 28,
        // so c's day is named; d adds to the count of three but not to the date.
        QCOMPARE(DataTexts::archiveLine(three, 30, british), QStringLiteral("3 links · the next one goes on 5 Feb"));
        // When no link has an archive time only the count is shown, with no deletion clause.
        QCOMPARE(DataTexts::archiveLine({link("e")}, 30, british), QStringLiteral("1 link"));
        // nextDeletion returns an empty optional when no link has an archive time.
        QVERIFY(!DataTexts::nextDeletion({link("e")}, 30));
    }

    // Only a home folder that ends at "/" or at the end of the path becomes "~".
    void folderText_data()
    {
        // Columns: the full folder path, the home path to shorten, and the text expected back.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inside home") << "/home/al/.local/share/Brambin"
                                     << "/home/al"
                                     << "~/.local/share/Brambin";
        QTest::newRow("home itself") << "/home/al"
                                     << "/home/al"
                                     << "~";
        // A trailing slash on home still matches, since the prefix then ends at a separator.
        QTest::newRow("home with a slash") << "/home/al/data"
                                           << "/home/al/"
                                           << "~/data";
        // /home/al is a string prefix of /home/alice but not a path prefix, so nothing is
        // replaced.
        QTest::newRow("longer name") << "/home/alice/data"
                                     << "/home/al"
                                     << "/home/alice/data";
        // Home must match at the start of the path, not somewhere inside it.
        QTest::newRow("home later in the path") << "/srv/home/al/data"
                                                << "/home/al"
                                                << "/srv/home/al/data";
        // Only the leading occurrence becomes ~; the later one stays as text.
        QTest::newRow("home twice") << "/home/al/home/al"
                                    << "/home/al"
                                    << "~/home/al";
        // A root home is not shortened, so /data never turns into ~data.
        QTest::newRow("root home") << "/data"
                                   << "/"
                                   << "/data";
        // An empty home matches nothing and the path comes back unchanged.
        QTest::newRow("no home") << "/data"
                                 << ""
                                 << "/data";
    }
    void folderText()
    {
        QFETCH(QString, folder);
        QFETCH(QString, home);
        QFETCH(QString, shown);
        QCOMPARE(DataTexts::folderText(folder, home), shown);
    }

    // The sheet's lists count every link and folder, with "link" and "folder" for one.
    void sheetTexts()
    {
        // Only the first two lines are compared here: with one link and one folder both nouns are
        // singular.
        QCOMPARE(DataTexts::removedItems(1, 1).mid(0, 2),
                 QStringList({"All 1 link, including the Archive, with their notes",
                              "All 1 folder, their colours and descriptions"}));
        // Zero takes the plural, and the full list has four lines: the two counts, then what the
        // AI learned, then link previews.
        QCOMPARE(DataTexts::removedItems(0, 7),
                 QStringList({"All 0 links, including the Archive, with their notes",
                              "All 7 folders, their colours and descriptions",
                              "What the AI learned: folders you renamed or deleted, and sites you filed by hand",
                              "Saved link previews"}));
        // keptItems takes no arguments and lists what a clear leaves in place.
        QCOMPARE(DataTexts::keptItems(), QStringList({"Your settings: shortcut, appearance, sounds, AI & MCP",
                                                      "Bookmarks in your browsers: never touched"}));
        // The export line keeps "links" even for a count of one.
        QCOMPARE(DataTexts::exportLine(1), QStringLiteral("All 1 links with folders, notes and dates"));
        // A numeric string gives its number of days; text that does not parse falls back to 60.
        QCOMPARE(DataTexts::archiveDaysFrom("30"), 30);
        QCOMPARE(DataTexts::archiveDaysFrom("thirty"), 60);
    }

    // Spaces and tabs around the word are trimmed and case is ignored; nothing else is forgiven.
    void confirmation_data()
    {
        // Columns: the typed text and whether it should confirm.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("RESET") << "RESET" << true;
        QTest::newRow("lower case, spaced") << "  reset  " << true;
        QTest::newRow("Reset with tabs") << "\tReset\t" << true;
        // Only surrounding whitespace is trimmed; a space inside the word still fails.
        QTest::newRow("space inside") << "RE SET" << false;
        QTest::newRow("exclamation") << "RESET!" << false;
        QTest::newRow("line feed") << "RESET\n" << false;
        // Empty input does not confirm.
        QTest::newRow("empty") << "" << false;
    }
    void confirmation()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QCOMPARE(DataTexts::confirmed(typed), confirmed);
    }

    // The panel is offered the one kind of file of the format; the chosen file holds the links; the notice
    // counts them. A cancelled panel writes and says nothing; a failed write says why and never "Exported".
    void exportToFile()
    {
        // Temporary directory that receives the exported files.
        TestDir dir;
        FakePanel panel;
        RecordingNotice notice;
        // One link with no archive time and one archived at kNow, so the exported JSON array
        // should hold two entries.
        const QList<SavedLink> links{link("a"), link("b", kNow)};

        // The panel has no answer yet, so this run is a cancel: run returns false and writes
        // nothing.
        QVERIFY(!DataExport::run(links, "csv", panel, notice));
        QCOMPARE(panel.asked.size(), 1);
        // The default name, filter pattern and suffix all follow the format argument.
        QCOMPARE(panel.asked[0].fileName, QStringLiteral("Brambin links.csv"));
        QCOMPARE(panel.asked[0].patterns, QStringList{"*.csv"});
        QCOMPARE(panel.asked[0].suffix, QStringLiteral("csv"));
        // A cancel shows no notice at all.
        QVERIFY(notice.shown.isEmpty());
        // request can be asked without running; an unknown format such as xml gets the JSON file
        // name.
        QCOMPARE(DataExport::request("html").fileName, QStringLiteral("Brambin links.html"));
        QCOMPARE(DataExport::request("xml").fileName, QStringLiteral("Brambin links.json"));

        // Giving the panel a path turns the next run into a real write.
        panel.answer = dir.path() + "/out.json";
        QVERIFY(DataExport::run(links, "json", panel, notice));
        QFile file(*panel.answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds a JSON array with one element per link passed in.
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).array().size(), 2);
        QCOMPARE(notice.shown.last().icon, QStringLiteral("export-duotone"));
        QCOMPARE(notice.shown.last().text, QStringLiteral("Exported 2 links"));
        // The same path is written again with a single link; the notice switches to the singular.
        QVERIFY(DataExport::run({link("c")}, "json", panel, notice));
        QCOMPARE(notice.shown.last().text, QStringLiteral("Exported 1 link"));

        // A folder that cannot exist: its parent is a file.
        panel.answer = *panel.answer + "/inside/out.json";
        // out.json is now a regular file, so a path beneath it cannot be created and run returns
        // false.
        QVERIFY(!DataExport::run(links, "json", panel, notice));
        QCOMPARE(notice.shown.last().icon, QStringLiteral("warning-circle-duotone"));
        // The error notice has the fixed prefix followed by a reason; its wording is not checked,
        // only that it is not empty.
        QVERIFY(notice.shown.last().text.startsWith("Couldn't save: "));
        QVERIFY(notice.shown.last().text.size() > QStringLiteral("Couldn't save: ").size());
    }

    // "Sort by" names the model that sorts, or explains why the website is used; nothing while sorting by website.
    void sortingStatus_data()
    {
        // Columns: whether AI sorting is chosen, whether the model is available, why not, and the
        // expected text.
        QTest::addColumn<bool>("aiSorting");
        QTest::addColumn<bool>("available");
        QTest::addColumn<LanguageModel::Unavailable>("reason");
        QTest::addColumn<QString>("text");
        using U = LanguageModel::Unavailable;
        // With website sorting chosen the text is empty, whatever the model reports.
        QTest::newRow("website") << false << false << U::Other << "";
        QTest::newRow("available") << true << true << U::Other << "Sorting with llama3.2 on this computer";
        QTest::newRow("not eligible") << true << false << U::NotEligible
                                      << "Not supported on this computer · using website";
        // For NotEnabled the third argument of text is returned as it is, so the caller supplies
        // that wording.
        QTest::newRow("not enabled") << true << false << U::NotEnabled << "turn it on";
        QTest::newRow("looking") << true << false << U::NotReady
                                 << "Looking for a model on this computer · using website for now";
        // Other, when AI sorting is wanted but the model is unavailable, gives the no-model
        // sentence.
        QTest::newRow("none found") << true << false << U::Other
                                    << "No local model found — links are sorted by their site";
    }
    void sortingStatus()
    {
        QFETCH(bool, aiSorting);
        QFETCH(bool, available);
        QFETCH(LanguageModel::Unavailable, reason);
        QFETCH(QString, text);
        // The scripted model takes the row's availability and reason, and a fixed name that the
        // available row expects in its text.
        ScriptedModel model;
        model.available = available;
        model.reason = reason;
        model.modelName = QStringLiteral("llama3.2");
        QCOMPARE(SortingStatus::text(aiSorting, &model, "turn it on"), text);
        // Run once, on the available row: a null model pointer reads the same as no model found.
        if (aiSorting && available) {
            QCOMPARE(SortingStatus::text(true, nullptr, "turn it on"),
                     QStringLiteral("No local model found — links are sorted by their site"));
            // A model without a name to show says nothing.
            model.modelName.clear();
            QCOMPARE(SortingStatus::text(true, &model, "turn it on"), QString());
        }
    }

    // An agent is connected while seen less than 1,800 s ago; under a minute reads "just now", later ones the
    // largest whole unit.
    void agentLines_data()
    {
        // Columns: seconds since the agent was last seen, and the expected subtitle.
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("59 s") << qint64(59) << "Connected · used just now";
        // At exactly 60 s the minute unit starts, and one minute is singular.
        QTest::newRow("60 s") << qint64(60) << "Connected · used 1 minute ago";
        // 1,799 s is 29 whole minutes, rounded down, and still connected.
        QTest::newRow("1,799 s") << qint64(1799) << "Connected · used 29 minutes ago";
        // 1,800 s is the first age that reads as not connected: 30 minutes.
        QTest::newRow("1,800 s") << qint64(1800) << "Not connected · last used 30 minutes ago";
        QTest::newRow("2 h") << qint64(7200) << "Not connected · last used 2 hours ago";
        // Five seconds past a day still read 1 day, since only whole units of the largest size
        // count.
        QTest::newRow("1 day") << qint64(86400 + 5) << "Not connected · last used 1 day ago";
        // 15 days is two whole weeks (15 / 7 = 2), so weeks win over days.
        QTest::newRow("15 days") << qint64(15 * 86400) << "Not connected · last used 2 weeks ago";
        QTest::newRow("95 days") << qint64(95 * 86400) << "Not connected · last used 3 months ago";
        // 800 days is two whole years.
        QTest::newRow("800 days") << qint64(800 * 86400) << "Not connected · last used 2 years ago";
        // A last-seen time after now gives a negative age, which reads as just now and connected.
        QTest::newRow("ahead of now") << qint64(-300) << "Connected · used just now";
    }
    void agentLines()
    {
        QFETCH(qint64, age);
        QFETCH(QString, subtitle);
        // list takes a map from agent name to last-seen time, plus the current time; here the time
        // is kNow minus age.
        const QList<RecentAgents::Agent> agents = RecentAgents::list({{"Codex", kNow.addSecs(-age)}}, kNow);
        QCOMPARE(agents.size(), 1);
        QCOMPARE(agents[0].subtitle, subtitle);
        // In every row connected must agree with the first word of the subtitle.
        QCOMPARE(agents[0].connected, subtitle.startsWith("Connected"));
    }

    // Newest first; agents seen at the same time keep their name order.
    void agentOrder()
    {
        // Alpha and Cursor share the oldest time, so their relative order tests the tie rule.
        const QMap<QString, QDateTime> clients{{"Alpha", kNow.addSecs(-4000)},
                                               {"Beta", kNow.addSecs(-10)},
                                               {"Cursor", kNow.addSecs(-4000)},
                                               {"Delta", kNow.addSecs(-100)}};
        QStringList names;
        for (const RecentAgents::Agent& agent : RecentAgents::list(clients, kNow))
            names << agent.name;
        // Beta (10 s) before Delta (100 s) before the two 4,000 s agents, which keep name order
        // between them.
        QCOMPARE(names, QStringList({"Beta", "Delta", "Alpha", "Cursor"}));
    }
};

// Runs with a QCoreApplication only, since these tests make no widgets.
QTEST_GUILESS_MAIN(TestDataAndAgents)
#include "TestDataAndAgents.moc"
