/*
 * Tests the add-link sheet and the first-run welcome that opens it. SheetFixture stands in for the
 * store: its adder records each requested text and keeps the completion callback, so each test
 * decides when a save answers and how, with std::nullopt for a save that succeeded and a message
 * for a refusal. A test opens a sheet, drives the address field and buttons it finds by object
 * name, answers the held callbacks, and then checks the field, the button's label and enabled
 * state, the help text, visibility and where the focus sits.
 */
#include "design/controls/DSButton.h"
#include "links/view/AddLinkSheet.h"
#include "links/view/FirstRunEmpty.h"
#include "motion/Motion.h"
#include "support/FocusRound.h"
#include "support/Part.h"
#include "support/StoreHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A sheet over an adder that keeps each request's answer for the test to give.
struct SheetFixture
{
    StoreHarness h;
    Motion motion{h.defaults};
    QStringList requests;
    // Completion callbacks in request order; tests answer with takeFirst(), so each answer goes to
    // the oldest pending save.
    QList<std::function<void(std::optional<QString>)>> answers;

    AddLinkSheet::Adder adder()
    {
        // The lambda captures this, so the fixture must outlive every sheet or welcome that can
        // still call the adder.
        return [this](const QString& text, std::function<void(std::optional<QString>)> done) {
            requests << text;
            answers << std::move(done);
        };
    }
    AddLinkSheet* open(const QString& clipboard = QString())
    {
        // The sheet has no parent, so the caller owns it. The shortcut passed here is the one the
        // help tip names once a refusal is cleared.
        auto* sheet = new AddLinkSheet(adder(), clipboard, QStringLiteral("Ctrl+D"), {motion, h.clock});
        sheet->show();
        return sheet;
    }
};

} // namespace

class TestAddLinkSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // Only a trimmed clipboard text starting with "http" (case counts) and holding no space fills the field.
    void clipboard_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("field");
        QTest::newRow("address") << "https://a.example/x"
                                 << "https://a.example/x";
        QTest::newRow("padded") << "  \n https://a.example/ \n"
                                << "https://a.example/";
        // The prefix check is case-sensitive, so an upper-case scheme leaves the field empty and
        // the Save button disabled.
        QTest::newRow("capitals") << "HTTP://A.EXAMPLE/"
                                  << "";
        QTest::newRow("text first") << "see https://a.example/"
                                    << "";
        QTest::newRow("inner space") << "https://a.example/a b"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void clipboard()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, field);
        SheetFixture f;
        std::unique_ptr<AddLinkSheet> sheet(f.open(clipboard));
        QCOMPARE(part<QLineEdit>(sheet, "addressField")->text(), field);
        // Save is enabled exactly when the clipboard filled the field, so a blank field can't
        // start a save.
        QCOMPARE(sheet->findChild<DSButton*>("saveButton")->isEnabled(), !field.isEmpty());
    }

    // Return twice starts one save; blank text starts none; the store's refusal shows until the user types.
    void saving()
    {
        SheetFixture f;
        std::unique_ptr<AddLinkSheet> sheet(f.open());
        // Text of only spaces and a tab counts as blank, so Return sends no request and Save stays
        // disabled.
        part<QLineEdit>(sheet, "addressField")->setText(QStringLiteral("  \t "));
        QTest::keyClick(part<QLineEdit>(sheet, "addressField"), Qt::Key_Return);
        QVERIFY(f.requests.isEmpty());
        QVERIFY(!sheet->findChild<DSButton*>("saveButton")->isEnabled());

        part<QLineEdit>(sheet, "addressField")->setText(QStringLiteral(" example.org "));
        QTest::keyClick(part<QLineEdit>(sheet, "addressField"), Qt::Key_Return);
        // The second Return comes while the first save is still pending; the one-element
        // comparison below proves it sent nothing.
        QTest::keyClick(part<QLineEdit>(sheet, "addressField"), Qt::Key_Return);
        QCOMPARE(f.requests, QStringList{QStringLiteral(" example.org ")}); // as typed; the store trims
        QVERIFY(sheet->saving());
        QCOMPARE(sheet->findChild<DSButton*>("saveButton")->text(), QStringLiteral("Saving…"));
        QVERIFY(!sheet->findChild<DSButton*>("saveButton")->isEnabled());

        // A message as the answer is a refusal: the sheet stays open, shows the message as help
        // text and puts the Save label back.
        f.answers.takeFirst()(QStringLiteral("You've already saved this link."));
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->helpText(), QStringLiteral("You've already saved this link."));
        QCOMPARE(sheet->findChild<DSButton*>("saveButton")->text(), QStringLiteral("Save link"));
        // Editing the field clears the problem, and the help text falls back to the tip with the
        // shortcut given in open().
        part<QLineEdit>(sheet, "addressField")->setText(QStringLiteral("https://new.example/"));
        QVERIFY(!sheet->problem());
        QCOMPARE(sheet->helpText(), QStringLiteral("Tip: next time, just press Ctrl+D in your browser."));

        sheet->findChild<DSButton*>("saveButton")->click();
        // std::nullopt is a successful save, which hides the sheet with the Accepted result.
        f.answers.takeFirst()(std::nullopt);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(sheet->result(), int(Sheet::Accepted));
    }

    // Escape while saving closes the sheet; the late answer finds no sheet and touches nothing.
    void answerAfterClose()
    {
        SheetFixture f;
        QPointer<AddLinkSheet> sheet(f.open(QStringLiteral("https://a.example/")));
        // With WA_DeleteOnClose, Escape's close schedules the sheet for deletion; sending the
        // DeferredDelete events below carries that out, so the QPointer turns null.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->findChild<DSButton*>("saveButton")->click();
        QTest::keyClick(part<QLineEdit>(sheet, "addressField"), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sheet.isNull());
        // The held callback still runs after the sheet is gone; the test passes if this is
        // harmless and no second request appears.
        f.answers.takeFirst()(std::nullopt);
        QCOMPARE(f.requests.size(), 1);
    }

    // The welcome names the capture shortcut and opens the sheet with the clipboard's address.
    void firstRun()
    {
        SheetFixture f;
        FirstRunEmpty welcome({f.motion, f.h.clock});
        welcome.setShortcut(QStringLiteral("Super+Alt+K"));
        welcome.setAdder(f.adder());
        // The clipboard is read through a function; its padded text comes out trimmed in the
        // field, as in the "padded" clipboard row.
        welcome.setClipboard([] { return QStringLiteral(" https://b.example/ "); });
        QCOMPARE(welcome.text(), QStringLiteral("Press Super+Alt+K in any browser to pluck the tab you're on,\n"
                                                "or bring the bookmarks you already have."));
        QSignalSpy imports(&welcome, &FirstRunEmpty::importRequested);
        welcome.findChild<DSButton*>("importButton")->click();
        QCOMPARE(imports.size(), 1);
        welcome.findChild<DSButton*>("addButton")->click();
        // The sheet is found as a child of the welcome, so the welcome opens it as its own child.
        QVERIFY(welcome.findChild<AddLinkSheet*>());
        QCOMPARE(part<QLineEdit>(welcome.findChild<AddLinkSheet*>(), "addressField")->text(),
                 QStringLiteral("https://b.example/"));
        QCOMPARE(welcome.findChild<AddLinkSheet*>()->helpText(),
                 QStringLiteral("Tip: next time, just press Super+Alt+K in your browser."));
    }

    // Opened from the welcome's button by the keyboard, the sheet starts on the named address field, Tab goes
    // round its own controls, and however it closes the focus goes back to the button.
    void focusComesBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("saved") << "saved";
    }
    void focusComesBack()
    {
        QFETCH(QString, how);
        SheetFixture f;
        // In the window the welcome comes after the sidebar's button in the Tab order, where the focus would
        // fall if the sheet forgot where it came from.
        QWidget window;
        auto* ahead = new QPushButton(QStringLiteral("Hide sidebar"), &window);
        // TabFocus puts the button in the Tab chain without letting clicks focus it.
        ahead->setFocusPolicy(Qt::TabFocus);
        auto* welcome = new FirstRunEmpty({f.motion, f.h.clock}, &window);
        welcome->setAdder(f.adder());
        auto* column = new QVBoxLayout(&window);
        column->addWidget(ahead);
        column->addWidget(welcome, 1);
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        // Focus checks need an active window, so the test waits for activation before setting
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* button = part<DSButton>(welcome, "addButton");
        // TabFocusReason makes the button look reached by keyboard, and Space presses it as a
        // keyboard user would.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QPointer<AddLinkSheet> sheet = window.findChild<AddLinkSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(QApplication::focusWidget(), part<QLineEdit>(sheet, "addressField"));
        // Tab cycles only between Cancel and the address field.
        QCOMPARE(focusRound(sheet), QStringList({"Cancel", "Address"}));

        if (how == QLatin1String("Escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == QLatin1String("Cancel")) {
            // From the address field, Tab reaches Cancel (see the round above), and Space presses
            // it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            // Typing an address enables Save; Return requests the save, and the nullopt answer
            // below closes the sheet as saved.
            QTest::keyClicks(QApplication::focusWidget(), "https://a.example/");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            f.answers.takeFirst()(std::nullopt);
        }
        // Depending on how the sheet closed, it may already be deleted, so the QPointer is checked
        // before isVisible().
        QVERIFY(!sheet || !sheet->isVisible());
        QCOMPARE(QApplication::focusWidget(), button);
    }
};

QTEST_MAIN(TestAddLinkSheet)
#include "TestAddLinkSheet.moc"
