#include "LibraryFixture.h"
#include "app/librarywindow/LibrarySheets.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "design/Design.h"
#include "folders/view/FolderEditor.h"
#include "motion/Motion.h"
#include "platform/X11TestMain.h"
#include "support/FakeAppearance.h"
#include "support/Part.h"
#include "support/PlainScreens.h"
#include "support/RecordingNotice.h"
#include "support/WindowManagerSession.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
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
        QPointer<FolderEditor> editor = openSheet<FolderEditor>(window);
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
        editor = openSheet<FolderEditor>(window);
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

    // The desktop's Menu key and Shift+F10 on a sidebar folder row open that folder's menu, once, and its "Edit
    // Folder…" opens the editor on that folder with the keys in it, every time; a new name renames that folder
    // alone. (X11's own menu for the Menu key lands on the list's middle row, another folder.)
    void menuKeyEditsTheFocusedFolder()
    {
        LibraryFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        QList<SavedLink> links;
        for (const char* folder : {"Dev", "Design", "Recipes", "Travel", "Work", "Music", "Garden"})
            links << f.link(QString::fromLatin1(folder) + QStringLiteral(" page"), QString::fromLatin1(folder));
        f.open(links);
        Motion motion(f.h.defaults);
        FakeAppearance desktop;
        Design design(f.h.defaults, desktop);
        design.install();
        RecordingNotice notice;
        LibraryWindow window(f.h.defaults, motion, f.h.clock);
        new LibraryView(window, {f.store(), f.nav, f.h.defaults, motion, f.h.clock, f.h.scheduler},
                        plainScreens(notice));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::qWait(100); // the list of links takes the keys as it first shows
        auto* list = window.findChild<QWidget*>(QStringLiteral("folderList"));
        QVERIFY(list);
        const auto heard = [] {
            QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            if (focus && focus->focusChild())
                focus = focus->focusChild();
            return focus ? focus->text(QAccessible::Name) : QString();
        };
        // From the top down (the folders stand in name order), none of them the list's middle row (Music).
        const QStringList targets{QStringLiteral("Design"), QStringLiteral("Recipes"), QStringLiteral("Travel")};
        for (const QString& target : targets) {
            list->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(list->hasFocus());
            for (int step = 0; step < 12 && heard() != target; ++step)
                QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(heard(), target);
            const QString key =
                target == QLatin1String("Recipes") ? QStringLiteral("shift+F10") : QStringLiteral("Menu");
            QVERIFY(xdotool({QStringLiteral("key"), key}));
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            // Once a menu has taken a key pressed after them, the keys that opened it have all been handled: a
            // second menu would be open by then.
            const QAction* active = menu->activeAction();
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
            const auto tookKey = [&] {
                const auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return open && open->activeAction() && (open != menu || open->activeAction() != active);
            };
            QTRY_VERIFY(tookKey());
            int menus = 0;
            for (QWidget* top : QApplication::topLevelWidgets())
                menus += qobject_cast<QMenu*>(top) && top->isVisible() ? 1 : 0;
            QCOMPARE(menus, 1);
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            QLineEdit* name = nullptr;
            QTRY_VERIFY((name = window.findChild<QLineEdit*>(QStringLiteral("nameField"))) && name->isVisible());
            QCOMPARE(name->text(), target);
            QTRY_VERIFY(name->hasFocus());
            // Keys typed from now on reach the field: nothing took the focus from it as the menu went.
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}));
            QVERIFY(xdotool(
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Cooking")}));
            QTRY_COMPARE(name->text(), QStringLiteral("Cooking"));
            QVERIFY(name->hasFocus());
            if (target != targets.last()) {
                QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
                QTRY_VERIFY(!window.findChild<QLineEdit*>(QStringLiteral("nameField")));
                continue;
            }
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            QTRY_VERIFY(f.store().folderNames().contains(QStringLiteral("Cooking")));
        }
        for (const SavedLink& link : links)
            QCOMPARE(f.store().find(link.id)->folder,
                     link.folder == QLatin1String("Travel") ? QStringLiteral("Cooking") : link.folder);
    }

private:
    WindowManagerSession m_windowManager;
};

BRAMBIN_X11_APP_TEST_MAIN(QApplication, TestLibrarySheetsOnX11)

#include "TestLibrarySheetsOnX11.moc"
