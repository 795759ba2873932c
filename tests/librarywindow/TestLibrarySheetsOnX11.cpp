#include "LibraryFixture.h"
#include "app/librarywindow/LibrarySheets.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "folders/view/FolderEditor.h"
#include "motion/Motion.h"
#include "platform/X11TestMain.h"
#include "support/Part.h"
#include "support/WindowManagerSession.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>

namespace {

void screenshot(QWidget& window, const QString& name)
{
    window.grab().save(QDir::home().filePath(QStringLiteral("folder-sheet-%1.png").arg(name)));
}

} // namespace

class TestLibrarySheetsOnX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { BRAMBIN_START_WINDOW_MANAGER(m_windowManager); }

    // Under a window manager: the sheet opens inside the library window (no window of its own; the library
    // window keeps the keyboard) with the name field focused; typed keys and Return create the folder and close
    // the sheet; Escape closes an edit sheet writing nothing.
    void returnCreatesEscapeCancels()
    {
        LibraryFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        f.open({f.link(QStringLiteral("Alpha"), QStringLiteral("Dev"))});
        Motion motion(f.h.defaults);
        LibraryWindow window(f.h.defaults, motion, f.h.clock);
        auto* view = new LibraryView(window, {f.store(), f.nav, f.h.defaults, motion, f.h.clock, f.h.scheduler});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        view->state().newFolder();
        QPointer<FolderEditor> editor = view->sheets().editor();
        QVERIFY(editor);
        QCOMPARE(editor->window(), &window);
        QCOMPARE(QApplication::activeWindow(), &window);
        QTRY_VERIFY(part<QLineEdit>(editor, "nameField")->hasFocus());

        QVERIFY(xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Recipes")}));
        QTRY_COMPARE(part<QLineEdit>(editor, "nameField")->text(), QStringLiteral("Recipes"));
        screenshot(window, QStringLiteral("new"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_VERIFY(!editor);
        QVERIFY(f.store().folderNames().contains(QStringLiteral("Recipes")));
        QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("Created “Recipes”"));

        view->state().editFolder(QStringLiteral("Dev"));
        editor = view->sheets().editor();
        QVERIFY(editor);
        QTRY_VERIFY(part<QLineEdit>(editor, "nameField")->hasFocus());
        QVERIFY(
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace"), QStringLiteral("i"),
                     QStringLiteral("n"), QStringLiteral("b"), QStringLiteral("o"), QStringLiteral("x")}));
        QTRY_VERIFY(editor->problemShown());
        screenshot(window, QStringLiteral("reserved"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(!editor);
        QVERIFY(!view->state().editing());
        QVERIFY(f.store().folderNames().contains(QStringLiteral("Dev")));
        QCOMPARE(f.h.notice.shown.size(), 1);
    }

private:
    WindowManagerSession m_windowManager;
};

BRAMBIN_X11_APP_TEST_MAIN(QApplication, TestLibrarySheetsOnX11)

#include "TestLibrarySheetsOnX11.moc"
