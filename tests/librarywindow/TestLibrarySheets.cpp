#include "LibraryFixture.h"
#include "app/librarywindow/LibrarySheets.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "design/controls/DSButton.h"
#include "folders/view/FolderEditor.h"
#include "motion/Motion.h"
#include "support/ConfirmAnswers.h"
#include "support/Part.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

using Kind = LibrarySection::Kind;

namespace {

// A shown library window over Dev (two active links and an archived one), Work (one) and a link in the Inbox;
// the delete question's sheet is answered by a click as soon as it shows.
struct SheetsFixture : LibraryFixture
{
    Motion motion{h.defaults};
    SavedLink dev1 = link(QStringLiteral("Alpha"), QStringLiteral("Dev"), 10);
    SavedLink dev2 = link(QStringLiteral("Beta"), QStringLiteral("Dev"), 20);
    SavedLink devOld = link(QStringLiteral("Old"), QStringLiteral("Dev"), 30);
    SavedLink work = link(QStringLiteral("Gamma"), QStringLiteral("Work"), 40);
    SavedLink inbox = link(QStringLiteral("Delta"), QStringLiteral("Inbox"), 50);
    std::unique_ptr<LibraryWindow> window;
    LibraryView* view = nullptr;
    bool answer = false;
    LibrarySection sectionWhenAsked;
    std::unique_ptr<ConfirmAnswers> questions;

    SheetsFixture()
    {
        h.defaults.setValue(QStringLiteral("animations"), false);
        devOld.archivedAt = h.clock.now();
        open({dev1, dev2, devOld, work, inbox});
        window = std::make_unique<LibraryWindow>(h.defaults, motion, h.clock);
        view = new LibraryView(*window, {store(), nav, h.defaults, motion, h.clock, h.scheduler});
        questions = std::make_unique<ConfirmAnswers>(*window, [this](const ConfirmAnswers::Question&) {
            sectionWhenAsked = nav.section();
            return answer;
        });
        window->show();
    }
    LibraryWindowState& state() { return view->state(); }
    FolderEditor* editor() { return openSheet<FolderEditor>(*window); }
    QString folderOf(const SavedLink& link) { return store().find(link.id)->folder; }
};

} // namespace

class TestLibrarySheets : public QObject
{
    Q_OBJECT
private slots:
    // Every request opens one sheet, inside the library window; a new request replaces the sheet
    // shown, and closing the sheet (Escape here) clears the request without writing.
    void oneSheetPerRequest()
    {
        SheetsFixture f;
        f.state().newFolder();
        QPointer<FolderEditor> first = f.editor();
        QVERIFY(first);
        QCOMPARE(first->window(), f.window.get());
        QCOMPARE(part<DSButton>(first, "primaryButton")->text(), QStringLiteral("Create folder"));

        f.state().editFolder(QStringLiteral("Dev"));
        QTRY_VERIFY(!first);
        QPointer<FolderEditor> second = f.editor();
        QVERIFY(second);
        QCOMPARE(part<QLineEdit>(second, "nameField")->text(), QStringLiteral("Dev"));
        QVERIFY(f.state().editing()); // the old sheet's closing left the new request alone

        QVERIFY(QTest::qWaitForWindowExposed(second));
        QTest::keyClick(part<QLineEdit>(second, "nameField"), Qt::Key_Escape);
        QTRY_VERIFY(!second);
        QVERIFY(!f.state().editing());
        QVERIFY(f.h.notice.shown.isEmpty());
    }

    // After a save: a rename of the folder on screen keeps the window on it under the new name; any other
    // rename or a plain save leaves the section; a new folder made for links takes them in, and the move's
    // notice comes after "Created"; a new folder from elsewhere moves nothing.
    void afterSave_data()
    {
        QTest::addColumn<QString>("original"); // empty: a new folder
        QTest::addColumn<bool>("forLinks");
        QTest::addColumn<QString>("section"); // a folder's name, or empty for All
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedSection");
        QTest::newRow("rename shown folder") << "Dev" << false << "Dev"
                                             << "Code"
                                             << "Code";
        QTest::newRow("rename other folder") << "Work" << false << "Dev"
                                             << "Job"
                                             << "Dev";
        QTest::newRow("save shown unchanged") << "Dev" << false << "Dev"
                                              << "Dev"
                                              << "Dev";
        QTest::newRow("new for links") << "" << true << ""
                                       << "Recipes"
                                       << "";
        QTest::newRow("new from sidebar") << "" << false << "Dev"
                                          << "Recipes"
                                          << "Dev";
    }
    void afterSave()
    {
        QFETCH(QString, original);
        QFETCH(bool, forLinks);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, expectedSection);
        SheetsFixture f;
        const auto sectionOf = [](const QString& folder) {
            return folder.isEmpty() ? LibrarySection::fixed(Kind::All) : LibrarySection::folder(folder);
        };
        f.nav.setSection(sectionOf(section));
        if (!original.isEmpty())
            f.state().editFolder(original);
        else if (forLinks)
            f.state().newFolderFor({f.inbox.id, f.work.id});
        else
            f.state().newFolder();
        QPointer<FolderEditor> editor = f.editor();
        part<QLineEdit>(editor, "nameField")->setText(name);
        editor->save();
        QTRY_VERIFY(!editor);
        QVERIFY(!f.state().editing());
        QCOMPARE(f.nav.section(), sectionOf(expectedSection));
        QVERIFY(f.store().folderNames().contains(name));
        QCOMPARE(f.folderOf(f.inbox), forLinks ? name : QStringLiteral("Inbox"));
        if (forLinks) {
            QCOMPARE(f.folderOf(f.work), name);
            QCOMPARE(f.h.notice.shown.first().text, QStringLiteral("Created “Recipes”"));
            QCOMPARE(f.h.notice.shown.size(), 2);
        }
    }

    // The question counts the folder's active links only, with " link" for one; an empty folder says so.
    void deleteQuestion_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("two active, one archived")
            << "Dev"
            << "Its 2 links move to the Inbox, and Brambin sorts them into your other folders: by a local model "
               "when one runs, else by their site.";
        QTest::newRow("one")
            << "Work"
            << "Its 1 link move to the Inbox, and Brambin sorts them into your other folders: by a local model "
               "when one runs, else by their site.";
        QTest::newRow("empty") << "Nothing"
                               << "The folder is empty.";
    }
    void deleteQuestion()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        SheetsFixture f;
        const LibrarySheets::DeleteQuestion question = LibrarySheets::deleteQuestion(f.store(), folder);
        QCOMPARE(question.title, QStringLiteral("Delete “") + folder + QStringLiteral("”?"));
        QCOMPARE(question.message, message);
        QCOMPARE(question.button, QStringLiteral("Delete Folder"));
    }

    // Delete in the editor closes it, then asks; confirming leaves the folder's own page for All folders
    // before the store deletes the folder; cancelling deletes nothing. Either way the request is cleared.
    void deleteFromEditor_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("expectedKind");
        QTest::newRow("confirm on its page") << true << "Dev" << int(Kind::AllFolders);
        QTest::newRow("confirm elsewhere") << true << "" << int(Kind::All);
        QTest::newRow("cancel on its page") << false << "Dev" << int(Kind::Folder);
    }
    void deleteFromEditor()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, section);
        QFETCH(int, expectedKind);
        SheetsFixture f;
        f.answer = confirm;
        f.nav.setSection(section.isEmpty() ? LibrarySection::fixed(Kind::All) : LibrarySection::folder(section));
        f.state().editFolder(QStringLiteral("Dev"));
        QPointer<FolderEditor> editor = f.editor();
        Kind kindAtDelete = Kind::Inbox;
        QObject::connect(&f.store(), &LinkStore::linksChanged, &f.store(),
                         [&] { kindAtDelete = f.nav.section().kind(); });
        QTest::mouseClick(part<QAbstractButton>(editor, "deleteButton"), Qt::LeftButton);
        QTRY_VERIFY(!editor);
        QVERIFY(!f.state().editing());
        QTRY_COMPARE(f.questions->titles(), QStringList{QStringLiteral("Delete “Dev”?")});
        QCOMPARE(f.sectionWhenAsked, f.nav.section() == LibrarySection::fixed(Kind::AllFolders)
                                         ? LibrarySection::folder(QStringLiteral("Dev"))
                                         : f.nav.section());
        if (confirm) // the page was left before the links moved
            QCOMPARE(int(kindAtDelete), expectedKind);
        QCOMPARE(int(f.nav.section().kind()), expectedKind);
        QCOMPARE(f.store().folderNames().contains(QStringLiteral("Dev")), !confirm);
        QCOMPARE(f.folderOf(f.dev1), confirm ? QStringLiteral("Inbox") : QStringLiteral("Dev"));
        QVERIFY(!f.state().deletingFolder());
    }
};

QTEST_MAIN(TestLibrarySheets)
#include "TestLibrarySheets.moc"
