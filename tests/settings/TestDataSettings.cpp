/*
 * Widget tests for the Data settings page and its clear-data sheet, built on SettingsFixture,
 * whose h gives the store, settings defaults, clock, scheduler and notices, and whose nav holds
 * the library section and settings tab. DataFixture writes a library with the requested active and
 * archived links, reopens the store and makes nav follow it. page() then builds a DataSettings
 * wired to FakePanel and FakeFileManager, so save requests and show-in-folder calls are recorded.
 * Tests click real buttons and type into real fields, then check the store, the saved settings,
 * the notices and the navigation state.
 */
#include "SettingsFixture.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SettingsRow.h"
#include "settings/DataTexts.h"
#include "settings/FileManager.h"
#include "settings/SavePanel.h"
#include "settings/view/ClearDataSheet.h"
#include "settings/view/DataSettings.h"
#include "settings/view/SettingsPane.h"
#include "store/LinkArchive.h"
#include "support/FocusRound.h"
#include "support/Part.h"
#include "support/SimCloud.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"
#include "widgets/TokenLabel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

// Save panel that records each request and answers with answer; an empty answer acts as a cancel.
struct FakePanel final : SavePanel
{
    std::optional<QString> answer;
    QList<Request> asked;
    std::optional<QString> choose(const Request& request) override
    {
        asked.append(request);
        return answer;
    }
};

// Records each path the page asks to reveal, without opening anything.
struct FakeFileManager final : FileManager
{
    QStringList shown;
    void showItem(const QString& path) override { shown << path; }
};

// The Data page over a library of `active` links (half of them in "Reading") and archived links aged as given.
struct DataFixture
{
    // Holds the store harness and navigation; its services() seeds every page built here.
    SettingsFixture f;
    FakePanel panel;
    FakeFileManager files;
    // Temporary directory for exported files and the sync engine's state file.
    TestDir out;

    // Active link i goes to Reading when i is odd and to Inbox when it is even; each entry of
    // archivedDaysAgo adds one Inbox link archived that many days before the harness clock.
    DataFixture(int active, const QList<qint64>& archivedDaysAgo)
    {
        QList<SavedLink> links;
        for (int i = 0; i < active; ++i)
            links << StoreHarness::link(QStringLiteral("active%1").arg(i), i % 2 ? "Reading" : "Inbox");
        for (qint64 days : archivedDaysAgo) {
            SavedLink link = StoreHarness::link(QStringLiteral("old%1").arg(days), "Inbox");
            link.archivedAt = f.h.clock.now().addDays(-days);
            links << link;
        }
        // The store is closed, the links file rewritten, then the store opened again, so the
        // reopened store reads the links just written; nav follows the reopened store.
        f.h.close();
        f.h.writeLinks(links);
        f.h.open();
        f.nav.follow(*f.h.store);
        // By default exports go to export.json in the temporary directory; tests reset answer to
        // act as a cancel.
        panel.answer = out.path() + "/export.json";
    }
    std::unique_ptr<DataSettings> page()
    {
        // The fixture's services are copied and only the save panel and file manager are replaced
        // with the fakes.
        SettingsServices services = f.services();
        services.savePanel = &panel;
        services.files = &files;
        auto made = std::make_unique<DataSettings>(services);
        // Sized and shown so clicks land on laid-out, visible controls.
        made->resize(772, 1000);
        made->show();
        return made;
    }
    QJsonArray exported() const
    {
        // Reads back the file at the panel's path; a missing or unreadable file gives an empty
        // array.
        QFile file(*panel.answer);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    }
};

// Clicks the centre of the button, as a user would, so the button's own mouse handling runs.
void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class TestDataSettings : public QObject
{
    Q_OBJECT
private slots:
    // The footnote says where the links live: one file here, and while sync carries them (on, with a place to
    // go), a copy in that place too; a change of the switch is followed.
    void footnoteTellsWhereTheLinksLive()
    {
        // One active link and no archive; the sync engine is real, running over a simulated cloud
        // with one device and keeping its state in the fixture's directory.
        DataFixture d(1, {});
        SimCloud cloud;
        SyncStatus status;
        SyncEngine engine(SyncEngine::Services{d.f.h.defaults, d.f.h.clock, d.f.h.scheduler, status,
                                               d.out.file("sync-engine.json"), &cloud.addDevice(QStringLiteral("pc"))});
        SettingsServices services = d.f.services();
        services.syncStatus = &status;
        services.syncEngine = &engine;
        // Built with the sync status and engine so the footnote can follow the sync setting.
        DataSettings page(services);
        const auto* footnote = part<TokenLabel>(page, "dataFootnote");
        // With sync off the footnote equals DataTexts::footnote(false).
        QCOMPARE(footnote->text(), DataTexts::footnote(false));
        QVERIFY(footnote->text().contains(QStringLiteral("No account, no cloud")));
        // Changing only the sync setting rewrites the footnote at once, without rebuilding the
        // page.
        d.f.h.defaults.setValue(QLatin1String(SyncEngine::kSettingKey), true);
        QCOMPARE(footnote->text(),
                 QStringLiteral("Everything lives in one file on this computer; sync keeps a copy in the place you "
                                "chose, and nowhere else."));
        d.f.h.defaults.setValue(QLatin1String(SyncEngine::kSettingKey), false);
        QCOMPARE(footnote->text(), DataTexts::footnote(false));
        engine.stop();
    }

    // Opening the page deletes nothing; a shorter period purges at once with its notice, and the archive row
    // follows. "Open Archive" selects the Archive.
    void archivePeriod()
    {
        // Two active links and two archived 10 and 45 days ago; under the 60-day period neither is
        // yet due.
        DataFixture d(2, {10, 45});
        auto page = d.page();
        // All four links are still in the store after the page opens.
        QCOMPARE(d.f.h.store->links().size(), 4);
        QVERIFY(d.f.h.notice.shown.isEmpty());
        // The period picker starts on 60 days.
        QCOMPARE(page->findChild<DSSegmented*>("periodPicker")->selection(), QStringLiteral("60"));
        QCOMPARE(page->findChild<SettingsRow*>("archiveRow")->subtitle(),
                 DataTexts::archiveLine(d.f.h.store->archived(), 60));
        QVERIFY(page->findChild<SettingsRow*>("archiveRow")->subtitle().startsWith("2 links · the next one goes on "));

        // Choosing 30 stores 30 as a qint64 and removes the link archived 45 days ago at once,
        // leaving the 10-day one.
        click(page->findChild<DSSegmented*>("periodPicker")->item("30"));
        QCOMPARE(d.f.h.defaults.value("archiveDays"), QVariant(qint64(30)));
        QCOMPARE(d.f.h.store->archived().size(), 1);
        QCOMPARE(d.f.h.notice.shown.last().icon, QStringLiteral("clock-countdown-duotone"));
        QCOMPARE(d.f.h.notice.shown.last().text, QStringLiteral("Archived links now go after 30 days"));
        QVERIFY(page->findChild<SettingsRow*>("archiveRow")->subtitle().startsWith("1 link · the next one goes on "));

        // The button moves nav to the fixed Archive section.
        click(page->findChild<PlainButton*>("openArchiveButton"));
        QCOMPARE(d.f.nav.section(), LibrarySection::fixed(LibrarySection::Kind::Archive));
    }

    // Export writes the active links in the chosen format with a count in the notice; the data folder shows the
    // library file in the file manager.
    void exportAndFolder()
    {
        // Twelve active links and one archived; the export row counts only the 12 active ones.
        DataFixture d(12, {3});
        auto page = d.page();
        QCOMPARE(page->findChild<SettingsRow*>("exportRow")->subtitle(),
                 QStringLiteral("All 12 links with folders, notes and dates"));
        // The panel still has its default answer, so this export writes the file.
        click(page->findChild<DSButton*>("exportButton"));
        QCOMPARE(d.panel.asked.last().fileName, QStringLiteral("Brambin links.json"));
        // The page's button exports active links only: 12, not 13.
        QCOMPARE(d.exported().size(), 12);
        QCOMPARE(d.f.h.notice.shown.last().text, QStringLiteral("Exported 12 links"));

        // Switching the format picker to csv changes what the next request offers.
        click(page->findChild<DSSegmented*>("formatPicker")->item("csv"));
        // An empty answer turns the next export into a cancel.
        d.panel.answer.reset();
        const qsizetype notices = d.f.h.notice.shown.size();
        click(page->findChild<DSButton*>("exportButton"));
        QCOMPARE(d.panel.asked.last().fileName, QStringLiteral("Brambin links.csv"));
        QCOMPARE(d.panel.asked.last().patterns, QStringList{"*.csv"});
        QCOMPARE(d.f.h.notice.shown.size(), notices); // cancelled: nothing said

        // The folder row shows the directory holding the links file, shortened against the real
        // home path.
        const QString folder = QFileInfo(d.f.h.store->linksPath()).absolutePath();
        QCOMPARE(page->findChild<SettingsRow*>("folderRow")->subtitle(),
                 DataTexts::folderText(folder, QDir::homePath()));
        QCOMPARE(page->findChild<DSButton*>("showFolderButton")->text(), QStringLiteral("Show in File Manager"));
        click(page->findChild<DSButton*>("showFolderButton"));
        // The button reveals the links file itself, not its directory.
        QCOMPARE(d.files.shown, QStringList{d.f.h.store->linksPath()});
    }

    // The sheet counts every link and folder; only RESET (trimmed, any case) lets Return or the button clear;
    // Escape leaves everything; a confirmed clear empties the library, closes the sheet and shows the Inbox.
    void clearSheet()
    {
        // One active link and one archived 5 days ago, so the sheet counts 2 links; both are in
        // Inbox, which counts as no folder.
        DataFixture d(1, {5});
        auto page = d.page();
        click(part<QAbstractButton>(*page, "clearDataButton"));
        // The sheet is found as a child of the page.
        ClearDataSheet* sheet = page->findChild<ClearDataSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->removedItems().mid(0, 2), QStringList({"All 2 links, including the Archive, with their notes",
                                                               "All 0 folders, their colours and descriptions"}));
        // The confirmation field has the focus as soon as the sheet opens.
        QCOMPARE(sheet->focusWidget(), part<QLineEdit>(sheet, "resetField"));

        // An incomplete word leaves the clear button disabled, and Return in the field does
        // nothing.
        QTest::keyClicks(part<QLineEdit>(sheet, "resetField"), "RESE");
        QVERIFY(!part<QAbstractButton>(sheet, "clearButton")->isEnabled());
        QTest::keyClick(part<QLineEdit>(sheet, "resetField"), Qt::Key_Return);
        QVERIFY(sheet->isVisible());
        QCOMPARE(d.f.h.store->links().size(), 2);

        // Escape closes the sheet; it goes away on a later turn of the event loop, so QTRY_VERIFY
        // polls for it.
        QTest::keyClick(part<QLineEdit>(sheet, "resetField"), Qt::Key_Escape);
        QTRY_VERIFY(!page->findChild<ClearDataSheet*>());
        QCOMPARE(d.f.h.store->links().size(), 2);

        click(part<QAbstractButton>(*page, "clearDataButton"));
        sheet = page->findChild<ClearDataSheet*>();
        // Space and tab before, a space after and lower case still confirm.
        QTest::keyClicks(part<QLineEdit>(sheet, "resetField"), " \treset ");
        QVERIFY(part<QAbstractButton>(sheet, "clearButton")->isEnabled());
        // The section is moved to All first, so the move to Inbox after clearing can be seen.
        d.f.nav.setSection(LibrarySection::fixed(LibrarySection::Kind::All));
        QTest::keyClick(part<QLineEdit>(sheet, "resetField"), Qt::Key_Return);
        // Return clears the library before it returns; only the sheet's removal needs waiting for.
        QCOMPARE(d.f.h.store->links().size(), 0);
        QTRY_VERIFY(!page->findChild<ClearDataSheet*>());
        QCOMPARE(d.f.nav.section(), LibrarySection::fixed(LibrarySection::Kind::Inbox));
        // The archive row falls back to Empty now that no archived links remain.
        QCOMPARE(page->findChild<SettingsRow*>("archiveRow")->subtitle(), QStringLiteral("Empty"));
    }

    // Opened from its button by the keyboard, the sheet starts on the named field, Tab goes round its own
    // controls (Cancel among them, reached and pressed with the keys), and however it closes the focus goes back
    // to the button.
    void sheetGivesTheFocusBack_data()
    {
        // Three ways to close the sheet: Escape, the Cancel button, and a confirmed clear.
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("cleared") << "cleared";
    }
    void sheetGivesTheFocusBack()
    {
        QFETCH(QString, how);
        DataFixture d(1, {});
        auto page = d.page();
        // The window must be active for focus changes and key clicks to reach its widgets.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QWidget* button = part<QAbstractButton>(*page, "clearDataButton");
        // Focus arrives as if by Tab and Space presses the button, so the sheet is opened from the
        // keyboard.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        // A QPointer turns null if the sheet is deleted on close, so the final check accepts a
        // null or a hidden sheet.
        QPointer<ClearDataSheet> sheet = page->findChild<ClearDataSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(sheet, "resetField"));
        // focusRound lists the accessible names met while tabbing round the sheet, so Tab stays
        // inside the sheet's three controls.
        QCOMPARE(focusRound(sheet), QStringList({"Cancel", "Export my links…", "Type RESET to confirm"}));

        if (how == QLatin1String("Escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == QLatin1String("Cancel")) {
            // From the field, one Tab reaches Cancel, and Space presses it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), part<QAbstractButton>(sheet, "cancelButton"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            QTest::keyClicks(QApplication::focusWidget(), "RESET");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(d.f.h.store->links().size(), 0);
        }
        QVERIFY(!sheet || !sheet->isVisible());
        // In all three cases the focus ends back on the button that opened the sheet.
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // With one link and one folder the lists say "link" and "folder".
    void sheetSingular()
    {
        DataFixture d(2, {});
        d.f.h.close();
        // The two fixture links are replaced with one link in Reading: Reading counts as a folder,
        // Inbox does not, so both counts are one.
        d.f.h.writeLinks({StoreHarness::link("one", "Reading")});
        d.f.h.open();
        auto page = d.page();
        click(part<QAbstractButton>(*page, "clearDataButton"));
        QCOMPARE(page->findChild<ClearDataSheet*>()->removedItems().mid(0, 2),
                 QStringList({"All 1 link, including the Archive, with their notes",
                              "All 1 folder, their colours and descriptions"}));
    }

    // An export asked from the sheet closes it, selects the format, and opens the save dialog only on the next
    // turn of the event loop; it writes every link, archived ones too, and clears nothing.
    void exportFromSheet()
    {
        // Two active links and one archived: the sheet's export writes all three, unlike the
        // page's button.
        DataFixture d(2, {4});
        auto page = d.page();
        click(part<QAbstractButton>(*page, "clearDataButton"));
        QMenu* menu = page->findChild<ClearDataSheet*>()->findChild<QMenu*>("exportMenu");
        // The sheet's export menu offers JSON, CSV and HTML, in that order.
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("JSON: everything, to restore later"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("CSV: for a spreadsheet"));
        QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("HTML bookmarks: to import into a browser"));
        // Triggering JSON sets the page's format picker at once, but the panel is not asked yet.
        menu->actions().at(0)->trigger();
        QVERIFY(d.panel.asked.isEmpty());
        QCOMPARE(page->findChild<DSSegmented*>("formatPicker")->selection(), QStringLiteral("json"));
        // On the next event-loop turn the panel is asked once and the sheet closes; QTRY polls for
        // both.
        QTRY_COMPARE(d.panel.asked.size(), 1);
        QTRY_VERIFY(!page->findChild<ClearDataSheet*>());
        QCOMPARE(d.exported().size(), 3);
        QCOMPARE(d.f.h.notice.shown.last().text, QStringLiteral("Exported 3 links"));
        // Exporting from the sheet leaves all three links in the store.
        QCOMPARE(d.f.h.store->links().size(), 3);

        click(part<QAbstractButton>(*page, "clearDataButton"));
        // The CSV entry sets the picker the same way and leads to a second request with the CSV
        // file name.
        page->findChild<ClearDataSheet*>()->findChild<QMenu*>("exportMenu")->actions().at(1)->trigger();
        QCOMPARE(page->findChild<DSSegmented*>("formatPicker")->selection(), QStringLiteral("csv"));
        QTRY_COMPARE(d.panel.asked.size(), 2);
        QCOMPARE(d.panel.asked.last().fileName, QStringLiteral("Brambin links.csv"));
    }

    // The pane shows the Data and AI & MCP pages on their tabs.
    void paneShowsThePages()
    {
        SettingsFixture f;
        // The pane shows the tab nav holds when it is built, and follows later tab changes.
        f.nav.setSettingsTab(SettingsTab::Data);
        SettingsPane pane(f.services());
        QVERIFY(qobject_cast<DataSettings*>(pane.page()));
        f.nav.setSettingsTab(SettingsTab::Ai);
        // The AI page is checked by its meta-object class name, not by a cast to its type.
        QCOMPARE(pane.page()->metaObject()->className(), "AISettingsPage");
    }
};

// QTEST_MAIN makes a full QApplication, which these widget tests need.
QTEST_MAIN(TestDataSettings)
#include "TestDataSettings.moc"
