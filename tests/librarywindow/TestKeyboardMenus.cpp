#include "LibraryFixture.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "design/Design.h"
#include "folders/view/FolderCard.h"
#include "folders/view/FolderRow.h"
#include "motion/Motion.h"
#include "sidebar/view/PinGrid.h"
#include "sidebar/view/SidebarNavRow.h"
#include "support/FakeAppearance.h"
#include "support/MenuActions.h"
#include "support/PlainScreens.h"
#include "support/RecordingNotice.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using Kind = LibrarySection::Kind;

namespace {

// Where the keyboard is when the menu is asked for.
enum class Place
{
    SidebarFolder,
    SidebarBrowser,
    PinnedTile,
    LinkRow,
    LinkCard,
    FolderCard,
    FolderRow,
};

// The library window with its real screens and the design's keys over eight folders (so the folder list's middle
// row is not the one the keyboard is on), two pinned links and links from Firefox.
struct MenusFixture : LibraryFixture
{
    Motion motion{h.defaults};
    FakeAppearance desktop;
    Design design{h.defaults, desktop};
    RecordingNotice notice;
    QList<SavedLink> links;
    std::unique_ptr<LibraryWindow> window;
    LibraryView* view = nullptr;

    explicit MenusFixture(bool grid)
    {
        design.install();
        h.defaults.setValue(QStringLiteral("animations"), false);
        h.defaults.setValue(QStringLiteral("linksAsGrid"), grid);
        h.defaults.setValue(QStringLiteral("foldersAsGrid"), grid);
        int age = 10;
        for (const char* folder : {"Dev", "Design", "Recipes", "Travel", "Work", "Music", "Garden"})
            for (const char* title : {"One", "Two", "Three"}) {
                links << link(QString::fromLatin1(folder) + QLatin1Char(' ') + QString::fromLatin1(title),
                              QString::fromLatin1(folder), age);
                age += 10;
            }
        links[0].pin = 0;
        links[1].pin = 1;
        links[3].source = QStringLiteral("Firefox");
        open(links);
        window = std::make_unique<LibraryWindow>(h.defaults, motion, h.clock);
        view = new LibraryView(*window, {store(), nav, h.defaults, motion, h.clock, h.scheduler}, plainScreens(notice));
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename W = QWidget> W* named(const QString& name)
    {
        for (W* widget : window->findChildren<W*>())
            if (widget->isVisible() && (widget->objectName() == name || widget->accessibleName() == name))
                return widget;
        return nullptr;
    }
    QUuid titled(const QString& title) const
    {
        for (const SavedLink& link : links)
            if (link.title == title)
                return link.id;
        return {};
    }

    // The name a screen reader hears for what has the keyboard.
    static QString heard()
    {
        QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        if (focus && focus->focusChild())
            focus = focus->focusChild();
        return focus ? focus->text(QAccessible::Name) : QString();
    }

    // Whether the keys are in the folder editor once everything its opening set off has run, and the window is
    // active again as the desktop makes it when a menu closes.
    bool keysInEditor()
    {
        QTest::qWait(50);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        QWidget* editor = named(QStringLiteral("nameField"));
        return focus && editor && focus->parentWidget() == editor->parentWidget();
    }

    static bool focusItem(QWidget* item, const QString& target)
    {
        if (item)
            item->setFocus(Qt::TabFocusReason);
        return heard() == target;
    }

    // Puts the keyboard on `target` in `place` the way a user does (Tab into a list, then the arrows), and says
    // whether it got there.
    bool focusOn(Place place, const QString& target)
    {
        switch (place) {
        case Place::SidebarFolder: {
            QWidget* list = named(QStringLiteral("folderList"));
            list->setFocus(Qt::TabFocusReason);
            for (int step = 0; step < 12 && heard() != target; ++step)
                QTest::keyClick(list, Qt::Key_Down);
            return heard() == target;
        }
        case Place::SidebarBrowser:
            return focusItem(named<SidebarNavRow>(target), target);
        case Place::PinnedTile:
            return focusItem(named<PinGridTile>(target), target);
        case Place::FolderCard:
            nav.setSection(LibrarySection::fixed(Kind::AllFolders));
            QCoreApplication::processEvents();
            return focusItem(named<FolderCard>(target), target);
        case Place::FolderRow:
            nav.setSection(LibrarySection::fixed(Kind::AllFolders));
            QCoreApplication::processEvents();
            return focusItem(named<FolderRow>(target), target);
        case Place::LinkRow:
        case Place::LinkCard: {
            nav.setSection(LibrarySection::folder(QStringLiteral("Recipes")));
            QCoreApplication::processEvents();
            QWidget* list = named(QStringLiteral("links"));
            list->setFocus(Qt::TabFocusReason);
            for (int step = 0; step < 4 && heard() != target; ++step)
                QTest::keyClick(list, Qt::Key_Down);
            return heard() == target;
        }
        }
        return false;
    }
};

} // namespace

class TestKeyboardMenus : public QObject
{
    Q_OBJECT
private slots:
    // The Menu key and Shift+F10 open the menu of the item the keyboard is on, wherever that item sits in its
    // list, and its items act on that item: renaming a folder from the sidebar renames that folder and no other,
    // a pinned tile's Unpin unpins that link, and so on. A row without a menu (a browser) opens none.
    void menuActsOnTheFocusedItem_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("item"); // the menu item to trigger; empty: no menu opens
        const struct
        {
            const char* name;
            Place place;
            bool grid;
            const char* target;
            const char* item;
        } cases[] = {
            {"sidebar folder", Place::SidebarFolder, false, "Recipes", "Edit Folder…"},
            {"sidebar folder near the top", Place::SidebarFolder, false, "Design", "Edit Folder…"},
            {"sidebar browser", Place::SidebarBrowser, false, "Firefox", ""},
            {"pinned tile", Place::PinnedTile, false, "Dev Two", "Unpin"},
            {"link row", Place::LinkRow, false, "Recipes Two", "Move to Archive"},
            {"link card", Place::LinkCard, true, "Recipes Three", "Move to Archive"},
            {"folder card", Place::FolderCard, true, "Travel", "Edit Folder…"},
            {"folder row", Place::FolderRow, false, "Travel", "Edit Folder…"},
        };
        for (const auto& c : cases)
            for (const bool shiftF10 : {false, true})
                QTest::newRow(qPrintable(QString::fromLatin1(c.name) + (shiftF10 ? " Shift+F10" : " Menu")))
                    << c.place << c.grid << QString::fromUtf8(c.target) << QString::fromUtf8(c.item);
    }
    void menuActsOnTheFocusedItem()
    {
        QFETCH(Place, place);
        QFETCH(bool, grid);
        QFETCH(QString, target);
        QFETCH(QString, item);
        const bool shiftF10 = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("Shift+F10"));
        MenusFixture f(grid);
        QVERIFY2(f.focusOn(place, target), qPrintable(MenusFixture::heard()));

        QTest::keyClick(QApplication::focusWidget(), shiftF10 ? Qt::Key_F10 : Qt::Key_Menu,
                        shiftF10 ? Qt::ShiftModifier : Qt::NoModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (item.isEmpty()) {
            QVERIFY(!menu);
            return;
        }
        QVERIFY(menu);
        QAction* action = MenuActions::find(*menu, item);
        QVERIFY2(action, qPrintable(MenuActions::texts(*menu).join(QLatin1Char('|'))));
        action->trigger();
        menu->close();

        if (item == QStringLiteral("Edit Folder…")) {
            // The editor holds the folder, and a new name takes that folder's links along and no others.
            QLineEdit* name = nullptr;
            QTRY_VERIFY((name = f.named<QLineEdit>(QStringLiteral("nameField"))));
            QCOMPARE(name->text(), target);
            // The keyboard is in the editor, not on the list behind it, once everything the opening set off ran.
            QVERIFY(f.keysInEditor());
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Cooking"));
            QTest::keyClick(name, Qt::Key_Return);
            QTRY_VERIFY(f.store().folderNames().contains(QStringLiteral("Cooking")));
            for (const SavedLink& link : f.links) {
                const QString now = f.store().find(link.id)->folder;
                QCOMPARE(now, link.folder == target ? QStringLiteral("Cooking") : link.folder);
            }
        } else {
            const QUuid acted = f.titled(target);
            for (const SavedLink& link : f.links) {
                const SavedLink& now = *f.store().find(link.id);
                if (item == QLatin1String("Unpin"))
                    QCOMPARE(now.pin.has_value(), link.pin.has_value() && link.id != acted);
                else
                    QCOMPARE(now.archivedAt.has_value(), link.id == acted);
            }
        }
    }

    // However the folder editor opens, by the keys or a click, the keys go into it and stay there, never to the
    // list behind it.
    void editorTakesTheKeys_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how :
             {"sidebar plus", "folders page button", "new folder for a link", "sidebar menu", "card menu"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void editorTakesTheKeys()
    {
        QFETCH(QString, how);
        MenusFixture f(true);
        const auto trigger = [&](const QString& text) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* action = menu ? MenuActions::find(*menu, text) : nullptr;
            if (action)
                action->trigger();
            if (menu)
                menu->close();
            return action != nullptr;
        };
        if (how == QLatin1String("sidebar plus")) {
            QWidget* plus = f.named(QStringLiteral("plusButton"));
            plus->setFocus(Qt::TabFocusReason);
            QTest::keyClick(plus, Qt::Key_Space);
        } else if (how == QLatin1String("folders page button")) {
            f.nav.setSection(LibrarySection::fixed(Kind::AllFolders));
            QCoreApplication::processEvents();
            QWidget* button = f.named(QStringLiteral("newButton"));
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
        } else if (how == QLatin1String("new folder for a link")) {
            QVERIFY(f.focusOn(Place::LinkRow, QStringLiteral("Recipes Two")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
            QVERIFY(trigger(QStringLiteral("New Folder…")));
        } else if (how == QLatin1String("sidebar menu")) {
            QVERIFY(f.focusOn(Place::SidebarFolder, QStringLiteral("Travel")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
            QVERIFY(trigger(QStringLiteral("Edit Folder…")));
        } else {
            QVERIFY(f.focusOn(Place::FolderCard, QStringLiteral("Travel")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
            QVERIFY(trigger(QStringLiteral("Edit Folder…")));
        }
        QTRY_VERIFY(f.named(QStringLiteral("nameField")));
        QVERIFY2(f.keysInEditor(),
                 QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
};

QTEST_MAIN(TestKeyboardMenus)

#include "TestKeyboardMenus.moc"
