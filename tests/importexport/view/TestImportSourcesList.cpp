#include "design/controls/DSButton.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "importexport/BookmarkImporter.h"
#include "importexport/view/ImportBookmarksSheet.h"
#include "importexport/view/ImportSheet.h"
#include "importexport/view/ImportSourcesList.h"
#include "links/view/FirstRunEmpty.h"
#include "motion/Motion.h"
#include "support/Part.h"
#include "support/StoreHarness.h"
#include "support/TestDirs.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

namespace {

// Each source row's button, in the order of the rows.
QList<DSButton*> sourceButtons(const ImportSourcesList* list)
{
    return list->group()->findChildren<DSButton*>(QStringLiteral("sourceButton"));
}

ImportedBookmark mark(const QString& url, std::optional<QString> folder = QStringLiteral("Dev"))
{
    return {url, QStringLiteral("T"), std::move(folder), {}};
}

// A list over a library that holds https://held.example/, whose reads wait for the test to answer them.
struct ListFixture
{
    StoreHarness h;
    Motion motion{h.defaults};
    RecordingNotice notice;
    QList<std::function<void(QList<BookmarkSource>)>> reads;
    QStringList chosen; // the paths the file chooser answers, one per question
    QStringList allowed;
    std::unique_ptr<ImportSourcesList> list;

    ListFixture()
    {
        h.writeLinks({SavedLink::make("https://held.example/", "Held", "Dev", h.clock.now())});
        h.open();
        ImportSourcesList::Services services{
            *h.store, notice, {motion, h.clock}, [this](QObject*, auto done) { reads.append(std::move(done)); }};
        services.appIcon = [](const QString& id) {
            if (id != QLatin1String("com.google.Chrome"))
                return QIcon();
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::red);
            return QIcon(pixmap);
        };
        services.chooseFile = [this](QWidget*) { return chosen.isEmpty() ? QString() : chosen.takeFirst(); };
        list = std::make_unique<ImportSourcesList>(services, QStringLiteral("Your browsers"));
        list->resize(560, 500);
    }
    void answer(const QList<BookmarkSource>& sources)
    {
        reads.takeFirst()(sources);
        QCoreApplication::processEvents();
    }
    QStringList rows() const
    {
        QStringList out;
        for (SettingsRow* row : list->group()->rows())
            out << row->title() + " | " + row->subtitle();
        return out;
    }
    ImportSheet* importFrom(const BookmarkSource& source)
    {
        list->show();
        answer({source});
        sourceButtons(list.get()).first()->click();
        return list->findChild<ImportSheet*>();
    }
};

BookmarkSource chrome()
{
    return {"com.google.Chrome",
            "Chrome",
            {mark("https://a.example/"), mark("https://held.example/"), mark("https://b.example/", std::nullopt)}};
}

} // namespace

class TestImportSourcesList : public QObject
{
    Q_OBJECT
private slots:
    // The list reads its sources when first shown and whenever the application becomes active; until the
    // first read answers it is looking, and each source then has its row and one button, the file row last.
    void rows()
    {
        ListFixture f;
        QVERIFY(f.reads.isEmpty());
        f.list->show();
        QCOMPARE(f.reads.size(), 1);
        QCOMPARE(f.list->group()->title(), "Your browsers");
        QCOMPARE(f.rows(),
                 QStringList({"Looking for your browsers… | ",
                              "Bookmarks file | An .html file exported from Firefox, Chrome or any browser"}));
        const BookmarkSource refused{"com.apple.Safari", "Safari", {}, {}, QStringLiteral("Needs permission")};
        f.answer({refused, chrome(), {"com.microsoft.edgemac", "Edge"}});
        QCOMPARE(
            f.rows(),
            QStringList({"Safari | Needs permission", "Chrome | 3 bookmarks · 1 folder", "Edge | No bookmarks found",
                         "Bookmarks file | An .html file exported from Firefox, Chrome or any browser"}));
        QVERIFY(f.list->group()->rows().first()->first());
        QStringList buttons;
        for (DSButton* button : sourceButtons(f.list.get()))
            buttons << button->text() + (button->isEnabled() ? "" : " (off)");
        QCOMPARE(buttons, QStringList({"Allow access…", "Import…", "Import… (off)"}));
        QCOMPARE(part<DSButton>(f.list->group(), "fileButton")->text(), "Choose file…");

        // Allow access… reads again here, so access given meanwhile shows at once; so does coming back.
        sourceButtons(f.list.get()).first()->click();
        QCOMPARE(f.reads.size(), 1);
        f.answer({chrome()});
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(f.reads.size(), 1);
        QCOMPARE(f.rows().size(), 2);
    }

    // With the real importer the stores are read on a worker and the rows come back on the main thread: an
    // installed browser's bookmarks (Safari, with no build here, is not listed).
    void realImporter()
    {
        ListFixture f;
        TestDir home;
        home.write(".config/google-chrome/Default/Bookmarks",
                   "{\"roots\": {\"other\": {\"children\": [{\"type\": \"folder\", \"name\": \"Work\", "
                   "\"children\": [{\"type\": \"url\", \"name\": \"A\", \"url\": \"https://a.example/\"}, "
                   "{\"type\": \"url\", \"name\": \"B\", \"url\": \"https://b.example/\"}]}]}}}");
        const BookmarkImporter importer({home.path(), StoreLayout::Linux,
                                         std::make_shared<FakeBrowserPresence>(QSet<QString>{"com.google.Chrome"})});
        ImportSourcesList list({*f.h.store, f.notice, {f.motion, f.h.clock}, [importer](QObject* context, auto done) {
                                    importer.installedAsync(context, std::move(done));
                                }});
        list.show();
        QTRY_VERIFY(!list.state().looking());
        QStringList rows;
        for (SettingsRow* row : list.group()->rows())
            rows << row->title() + " | " + row->subtitle();
        QCOMPARE(rows.mid(0, rows.size() - 1), QStringList({"Chrome | 2 bookmarks · 1 folder"}));
    }

    // Import… opens the source's sheet: the counts follow the library and where the links go, the Inbox
    // wording follows automatic sorting while it is open, and Import merges, tells and closes.
    void importSheet()
    {
        ListFixture f;
        QPointer<ImportSheet> sheet = f.importFrom(chrome());
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->width(), ImportSheet::kWidth);
        QVERIFY(sheet->findChild<QLabel*>(QStringLiteral("appIcon")));
        QCOMPARE(sheet->countLine(), "2 new links · 1 duplicates skipped");
        QCOMPARE(part<DSButton>(sheet, "importButton")->text(), "Import 2 links");
        QCOMPARE(part<DSSegmented>(sheet, "modeSwitch")->item("inbox")->text(), "Let Brambin sort");
        QVERIFY(!sheet->findChild<DSToggle*>("tabsToggle"));
        part<DSSegmented>(sheet, "modeSwitch")->item("inbox")->click();
        QCOMPARE(sheet->explanation(),
                 "Brambin reads and files each one in the background. Many links can take a while.");
        f.h.defaults.setValue("autoSort", false);
        QCOMPARE(part<DSSegmented>(sheet, "modeSwitch")->item("inbox")->text(), "In Inbox");
        QCOMPARE(sheet->explanation(), "They wait in Inbox for you to file.");

        part<DSButton>(sheet, "importButton")->click();
        QCOMPARE(f.notice.shown.last().text, "Imported 2 links from Chrome · 1 duplicates skipped");
        QVERIFY(!sheet->isVisible());
        QCOMPARE(f.h.store->links().size(), 3);
        QCOMPARE(f.h.store->links().last().folder, "Inbox");
    }

    // Cancel imports nothing; a source whose every address is saved cannot be imported.
    void cancelAndNothingNew()
    {
        ListFixture f;
        ImportSheet* sheet = f.importFrom({"com.google.Chrome", "Chrome", {mark("https://held.example/")}});
        QCOMPARE(sheet->countLine(), "0 new links · 1 duplicates skipped");
        QVERIFY(!part<DSButton>(sheet, "importButton")->isEnabled());
        part<DSButton>(sheet, "cancelButton")->click();
        QVERIFY(!sheet->isVisible());
        QCOMPARE(f.h.store->links().size(), 1);
        QVERIFY(f.notice.shown.isEmpty());
    }

    // A source with open tabs offers them; switched on, they raise the counts and come along.
    void openTabs()
    {
        ListFixture f;
        BookmarkSource arc{"company.thebrowser.Browser", "Arc", {mark("https://a.example/", std::nullopt)}};
        arc.openTabs = {mark("https://t1.example/", std::nullopt), mark("https://t2.example/", std::nullopt)};
        ImportSheet* sheet = f.importFrom(arc);
        QVERIFY(sheet->findChild<DSToggle*>("tabsToggle"));
        QCOMPARE(part<DSSegmented>(sheet, "modeSwitch")->item("keep")->text(), "In a “Arc” folder");
        QCOMPARE(part<DSButton>(sheet, "importButton")->text(), "Import 1 links");
        part<DSToggle>(sheet, "tabsToggle")->click();
        QCOMPARE(sheet->countLine(), "3 links");
        part<DSButton>(sheet, "importButton")->click();
        QCOMPARE(f.h.store->links().size(), 4);
        QCOMPARE(f.notice.shown.last().text, "Imported 3 links from Arc");
    }

    // A chosen file with bookmarks opens its sheet; one without says so by name; an unreadable or no choice
    // does nothing.
    void chosenFile()
    {
        ListFixture f;
        TestDir dir;
        dir.write("marks.html", "<DL><p><DT><A HREF=\"https://f.example/\">F</A></DL>");
        dir.write("empty.html", "<html></html>");
        f.chosen = {dir.path() + "/marks.html", dir.path() + "/empty.html", dir.path() + "/missing.html", ""};
        f.list->chooseFile();
        QVERIFY(f.list->findChild<ImportSheet*>());
        QCOMPARE(f.list->findChild<ImportSheet*>()->state().title(), "Import bookmarks file");
        QVERIFY(!f.list->findChild<ImportSheet*>()->findChild<QLabel*>(QStringLiteral("appIcon")));
        part<DSButton>(f.list->findChild<ImportSheet*>(), "importButton")->click();
        QCOMPARE(f.notice.shown.last().text, "Imported 1 links from your file");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        part<DSButton>(f.list->group(), "fileButton")->click();
        QVERIFY(!f.list->findChild<ImportSheet*>());
        QCOMPARE(f.notice.shown.last().icon, "warning-circle-duotone");
        QCOMPARE(f.notice.shown.last().text, "No bookmarks found in empty.html");
        const qsizetype notices = f.notice.shown.size();
        f.list->chooseFile();
        f.list->chooseFile();
        QVERIFY(!f.list->findChild<ImportSheet*>());
        QCOMPARE(f.notice.shown.size(), notices);
    }

    // "Choose file…" opens the file dialog in the home folder, not in the folder Brambin was started from.
    void fileDialogStartsAtHome()
    {
        StoreHarness h;
        Motion motion{h.defaults};
        RecordingNotice notice;
        h.open();
        ImportSourcesList list({*h.store, notice, {motion, h.clock}, [](QObject*, auto) {}},
                               QStringLiteral("Your browsers"));
        TestDir elsewhere;
        QVERIFY(QDir().mkpath(QDir::homePath())); // a dialog shows the nearest folder that exists
        const QString started = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        part<DSButton>(list.group(), "fileButton")->click();
        QDir::setCurrent(started);
        QCOMPARE(shown, QDir(QDir::homePath()).absolutePath());
        QVERIFY(!list.findChild<ImportSheet*>());
    }

    // The welcome's "Import bookmarks" opens the sheet around the list titled "Your browsers"; Return on Done
    // closes it, and Return on another button of the sheet presses that button and leaves the sheet open.
    void firstRunSheet()
    {
        KeyActivation::install(); // Return presses a focused button, as the design makes it in the application
        ListFixture f;
        FirstRunEmpty welcome({f.motion, f.h.clock});
        welcome.show();
        welcome.findChild<DSButton*>("importButton")->click();
        QVERIFY(!welcome.findChild<ImportBookmarksSheet*>()); // no list to show: nothing opens
        int asked = 0;
        welcome.setImportList([&f, &asked](const QString& title, QWidget* parent) {
            ImportSourcesList::Services services{*f.h.store,
                                                 f.notice,
                                                 {f.motion, f.h.clock},
                                                 [&f](QObject*, auto done) { f.reads.append(std::move(done)); }};
            services.chooseFile = [&asked](QWidget*) {
                ++asked;
                return QString();
            };
            return new ImportSourcesList(services, title, parent);
        });
        welcome.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&welcome));
        QWidget* button = welcome.findChild<DSButton*>("importButton");
        button->setFocus(Qt::TabFocusReason);
        QList<QWidget*> went;
        const QMetaObject::Connection watch =
            connect(qApp, &QApplication::focusChanged, &welcome, [&went](QWidget*, QWidget* now) { went << now; });
        QTest::keyClick(button, Qt::Key_Space);
        disconnect(watch);
        QPointer<ImportBookmarksSheet> sheet = welcome.findChild<ImportBookmarksSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->width(), ImportBookmarksSheet::kWidth);
        QCOMPARE(part<QScrollArea>(sheet, "scroll")->height(), ImportBookmarksSheet::kListHeight);
        QCOMPARE(part<ImportSourcesList>(sheet, "sourcesList")->group()->title(), "Your browsers");
        // It opens on Done, straight from the button that opened it, so a screen reader starts on a named
        // button; Return closes it and the focus goes back to that button.
        QCOMPARE(went, QList<QWidget*>{part<QWidget>(sheet, "doneButton")});
        QCOMPARE(QAccessible::queryAccessibleInterface(went.first())->text(QAccessible::Name), "Done");
        f.answer({chrome()});
        QWidget* choose = part<ImportSourcesList>(sheet, "sourcesList")->group()->findChild<QWidget*>("fileButton");
        QVERIFY(choose);
        for (int tab = 0; tab < 8 && QApplication::focusWidget() != choose; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), choose);
        QTest::keyClick(choose, Qt::Key_Return);
        QCOMPARE(asked, 1);
        QVERIFY(sheet->isVisible());
        for (int tab = 0; tab < 8 && QApplication::focusWidget() != went.first(); ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), went.first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(sheet->result(), int(Sheet::Accepted));
        QCOMPARE(QApplication::focusWidget(), button);
    }
};

QTEST_MAIN(TestImportSourcesList)
#include "TestImportSourcesList.moc"
