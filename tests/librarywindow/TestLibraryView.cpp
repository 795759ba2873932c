#include "LibraryFixture.h"
#include "app/librarywindow/LibraryScreens.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "app/librarywindow/PlaceholderPane.h"
#include "design/controls/DSButton.h"
#include "design/controls/ExpandableTitle.h"
#include "details/view/LinkDetailsPane.h"
#include "links/view/LinksPane.h"
#include "motion/Motion.h"
#include "sidebar/view/SidebarFolderList.h"
#include "support/LibraryPanes.h"
#include "support/PaintedParts.h"
#include "support/Part.h"
#include "support/PlainScreens.h"
#include "support/RecordingNotice.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QWindow>
#include <functional>

using Kind = LibrarySection::Kind;

namespace {

// A library window over a real store of two active links and an archived one, filled by the placeholders;
// motion off unless a test turns it on.
struct ViewFixture : LibraryFixture
{
    Motion motion{h.defaults};
    SavedLink a = link(QStringLiteral("Alpha"), QStringLiteral("Dev"), 10);
    SavedLink b = link(QStringLiteral("Beta"), QStringLiteral("Inbox"), 20);
    SavedLink old = link(QStringLiteral("Old"), QStringLiteral("Dev"), 30);
    std::unique_ptr<LibraryWindow> window;
    LibraryView* view = nullptr;

    // `more`: the titles and folders of links stored after those three, saved a moment ago.
    explicit ViewFixture(bool withWindow = true, const QList<std::pair<QString, QString>>& more = {})
    {
        h.defaults.setValue(QStringLiteral("animations"), false);
        old.archivedAt = h.clock.now();
        QList<SavedLink> links{a, b, old};
        for (const auto& [title, folder] : more)
            links << link(title, folder, 5);
        open(links);
        if (withWindow)
            make();
    }
    void make()
    {
        window = std::make_unique<LibraryWindow>(h.defaults, motion, h.clock);
        view = new LibraryView(*window, {store(), nav, h.defaults, motion, h.clock, h.scheduler});
    }
    // The window filled by the real screens instead of the placeholders, its notices going to `notices`.
    void makeWithScreens(RecordingNotice& notices)
    {
        window = std::make_unique<LibraryWindow>(h.defaults, motion, h.clock);
        view =
            new LibraryView(*window, {store(), nav, h.defaults, motion, h.clock, h.scheduler}, plainScreens(notices));
    }
    LibraryWindowState& state() { return view->state(); }
    static QString name(QWidget* pane) { return pane ? qobject_cast<PlaceholderPane*>(pane)->name() : QString(); }
    QString content() const { return name(shownPanes(*window).content); }
    QString column() const { return name(shownPanes(*window).inspector); }
};

// Where a widget stands in the window, for messages: its name and the centre of its box.
QString placeOf(QWidget* widget, QWidget* window)
{
    const QPoint at = widget->mapTo(window, widget->rect().center());
    const QString name = widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName();
    return QStringLiteral("%1 %2 at %3,%4").arg(widget->metaObject()->className(), name).arg(at.x()).arg(at.y());
}

} // namespace

class TestLibraryView : public QObject
{
    Q_OBJECT
private slots:
    // The content follows the navigation and the state: settings, all folders, the viewer of a stored link
    // (archived too) titled back to the section, the links pane with the inspector or the bulk summary beside
    // it; an id that matches no link leaves the links pane in place.
    void routing()
    {
        ViewFixture f;
        QCOMPARE(f.content(), QStringLiteral("Links"));
        QCOMPARE(f.column(), QString());
        QCOMPARE(f.name(shownPanes(*f.window).sidebar), QStringLiteral("Sidebar"));

        f.state().setSelected(f.a.id);
        QCOMPARE(f.column(), QStringLiteral("Inspector · Alpha"));
        f.state().setPicked({f.a.id, f.b.id});
        QCOMPARE(f.column(), QStringLiteral("Bulk summary · 2"));
        f.state().setPicked({});

        f.nav.setViewing(QUuid::createUuid());
        QCOMPARE(f.content(), QStringLiteral("Links"));
        f.store().view(f.old);
        QCOMPARE(f.content(), QStringLiteral("Viewer · Old"));
        QCOMPARE(f.column(), QString());

        f.nav.setSection(LibrarySection::fixed(Kind::Settings));
        QCOMPARE(f.content(), QStringLiteral("Settings"));
        f.nav.setSection(LibrarySection::fixed(Kind::AllFolders));
        QCOMPARE(f.content(), QStringLiteral("All folders"));
        f.nav.setViewing(f.a.id); // set elsewhere while the folders page shows: nothing changes
        QCOMPARE(f.content(), QStringLiteral("All folders"));
    }

    // The viewer's back control carries the section's title; pressing it closes the viewer, selects the link
    // it showed, and the inspector shows that link.
    void viewerBack()
    {
        ViewFixture f;
        f.nav.setSection(LibrarySection::fixed(Kind::Archive));
        f.store().view(f.old);
        auto* back = shownPanes(*f.window).content->findChild<DSButton*>(QStringLiteral("back"));
        QVERIFY(back);
        QCOMPARE(back->text(), QStringLiteral("Archive"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(f.nav.viewing(), std::nullopt);
        QCOMPARE(f.state().selected(), std::optional<QUuid>(f.old.id));
        QCOMPARE(f.content(), QStringLiteral("Links"));
        QCOMPARE(f.column(), QStringLiteral("Inspector · Old"));
    }

    // A column is made again only when it shows something else: the links pane stays while the section moves
    // between link sections and the store changes; the inspector stays while its link is edited.
    void keepsPanes()
    {
        ViewFixture f;
        f.state().setSelected(f.a.id);
        QPointer<QWidget> pane = shownPanes(*f.window).content;
        QPointer<QWidget> inspector = shownPanes(*f.window).inspector;
        f.store().edits().setNote(f.a, QStringLiteral("note"));
        QCOMPARE(shownPanes(*f.window).inspector, inspector.data());
        f.nav.setSection(LibrarySection::fixed(Kind::Inbox));
        QCOMPARE(shownPanes(*f.window).content, pane.data());
        QCOMPARE(f.column(), QStringLiteral("Inspector · Beta")); // the section change selected its first link
    }

    // Another accent rebuilds every column while the window's own state (search, selection, picks, sheet)
    // survives; with motion on, the old look fades out over the new, with reduced motion it does not.
    void accentChange()
    {
        ViewFixture f;
        f.state().setQuery(QStringLiteral("alp"));
        f.state().setSelected(f.a.id);
        f.state().newFolder();
        const FolderEdit sheet = *f.state().editing();
        QPointer<QWidget> sidebar = shownPanes(*f.window).sidebar;
        QPointer<QWidget> pane = shownPanes(*f.window).content;
        f.window->show();
        f.h.defaults.setValue(QStringLiteral("accent"), QStringLiteral("plum"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!sidebar);
        QVERIFY(!pane);
        QCOMPARE(f.state().query(), QStringLiteral("alp"));
        QCOMPARE(f.state().selected(), std::optional<QUuid>(f.a.id));
        QCOMPARE(f.state().editing(), std::optional<FolderEdit>(sheet));
        QVERIFY(!f.window->findChild<QWidget*>(QStringLiteral("crossFade")));

        f.h.defaults.remove(QStringLiteral("animations"));
        pane = shownPanes(*f.window).content;
        f.h.defaults.setValue(QStringLiteral("accent"), QStringLiteral("plum")); // the same accent: nothing
        QCOMPARE(shownPanes(*f.window).content, pane.data());
        f.h.defaults.setValue(QStringLiteral("accent"), QStringLiteral("sage"));
        QVERIFY(f.window->findChild<QWidget*>(QStringLiteral("crossFade")));
    }

    // A new-folder request made from the popover before the window existed opens the folder sheet when the
    // window first shows, and is cleared, so showing it again later opens nothing.
    void newFolderBeforeTheWindow()
    {
        ViewFixture f(false);
        f.nav.setNewFolderFor(f.b.id);
        f.make();
        QCOMPARE(f.state().editing(), std::nullopt);
        f.window->show();
        QCOMPARE(f.nav.newFolderFor(), std::nullopt);
        QCOMPARE(f.state().editing()->moving, QSet<QUuid>({f.b.id}));
        f.state().setEditing(std::nullopt);
        f.window->hide();
        f.window->show();
        QCOMPARE(f.state().editing(), std::nullopt);
    }

    // Closing the window ends its content: shown again, the search, selection, picks and sheet start afresh and
    // the panes are new, as in a new window; a request made while it was closed opens its sheet.
    void reopenStartsAfresh()
    {
        ViewFixture f;
        f.window->show();
        f.state().setQuery(QStringLiteral("alp"));
        f.state().setSelected(f.a.id);
        f.state().setPicked({f.a.id, f.b.id});
        QPointer<QWidget> pane = shownPanes(*f.window).content;

        f.window->close();
        f.nav.setNewFolderFor(f.a.id);
        f.window->show();
        QCOMPARE(f.state().query(), QString());
        QCOMPARE(f.state().selected(), std::nullopt);
        QVERIFY(f.state().picked().isEmpty());
        QCOMPARE(f.state().editing()->moving, QSet<QUuid>({f.a.id}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pane);
    }

    // One link selected after another, after several or after none is shown in the inspector there was: nothing
    // of the inspector is made or destroyed for it (a screen reader hears every object that goes and comes), and
    // it reads the new link.
    void selectionKeepsTheInspector_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("title");
        QTest::newRow("the next link") << QStringList{"down"} << "Beta";
        QTest::newRow("the link before") << QStringList{"down", "up"} << "Alpha";
        QTest::newRow("one, several, one") << QStringList{"shift+down", "escape"} << "Beta";
        QTest::newRow("none, then one") << QStringList{"none", "all"} << "Alpha";
    }
    void selectionKeepsTheInspector()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, title);
        ViewFixture f(false);
        f.nav.setSection(LibrarySection::fixed(Kind::All));
        RecordingNotice notices;
        f.makeWithScreens(notices);
        f.window->show();
        QCoreApplication::processEvents();
        const auto list = [&f] { return part<LinksView>(shownPanes(*f.window).content, "links"); };
        list()->setFocus();
        QPointer<QWidget> inspector = shownPanes(*f.window).inspector;
        QVERIFY(qobject_cast<LinkDetailsPane*>(inspector));
        QList<QPointer<QObject>> before;
        QSet<QObject*> had;
        for (QObject* object : inspector->findChildren<QObject*>()) {
            before << object;
            had << object;
        }
        for (const QString& step : steps) {
            if (step == "down" || step == "up")
                QTest::keyClick(list(), step == "down" ? Qt::Key_Down : Qt::Key_Up);
            else if (step == "shift+down")
                QTest::keyClick(list(), Qt::Key_Down, Qt::ShiftModifier);
            else if (step == "escape")
                QTest::keyClick(list(), Qt::Key_Escape);
            else
                f.nav.setSection(LibrarySection::fixed(step == "none" ? Kind::Pinned : Kind::All));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Several links, or none: no inspector on screen.
            if (step == "shift+down" || step == "none")
                QVERIFY2(!qobject_cast<LinkDetailsPane*>(shownPanes(*f.window).inspector), qPrintable(step));
        }
        QCOMPARE(shownPanes(*f.window).inspector, inspector.data());
        QCOMPARE(qobject_cast<LinkDetailsPane*>(inspector)->link().title, title);
        QCOMPARE(inspector->findChild<ExpandableTitle*>()->text(), title);
        const qsizetype gone = std::count_if(before.begin(), before.end(), [](const auto& o) { return !o; });
        QStringList made;
        for (QObject* object : inspector->findChildren<QObject*>())
            if (!had.contains(object))
                made << QString::fromLatin1(object->metaObject()->className());
        QVERIFY2(gone == 0 && made.isEmpty(),
                 qPrintable(QStringLiteral("%1 destroyed, made: %2").arg(gone).arg(made.join(", "))));
    }

    // Into the viewer and back out of it by the keyboard, the focus goes straight from where it was to the new
    // page's home (the viewer's first control; the links list coming back): a screen reader hears nothing else
    // take it on the way, such as the sidebar's first button while the old page goes.
    void viewerHandsTheFocusStraightOver()
    {
        ViewFixture f(false);
        f.nav.setSection(LibrarySection::fixed(Kind::All));
        RecordingNotice notices;
        f.makeWithScreens(notices);
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        const auto list = [&f] { return part<LinksView>(shownPanes(*f.window).content, "links"); };
        list()->setFocus(Qt::OtherFocusReason);
        QList<QPointer<QWidget>> took;
        connect(qApp, &QApplication::focusChanged, this, [&took](QWidget*, QWidget* now) { took << now; });
        const auto names = [&took, &f] {
            QStringList out;
            for (const QPointer<QWidget>& w : took)
                out << (w ? placeOf(w, f.window.get()) : QStringLiteral("nothing"));
            return out.join(" | ");
        };

        QTest::keyClick(list(), Qt::Key_Return);
        QVERIFY(f.nav.viewing());
        auto* back = part<DSButton>(shownPanes(*f.window).content, "back");
        QVERIFY2(took == QList<QPointer<QWidget>>{back}, qPrintable(names()));

        took.clear();
        QTest::keyClick(back, Qt::Key_Space);
        QVERIFY(!f.nav.viewing());
        QVERIFY2(took == QList<QPointer<QWidget>>{list()}, qPrintable(names()));
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    }

    // Nothing a screen reader reads of the window, its inspector or the inspector's folder menu carries the marks
    // that keep a user's text apart on screen (or any other direction control): a reader may spell them out.
    void namesCarryNoDirectionMarks()
    {
        ViewFixture f(false);
        f.nav.setSection(LibrarySection::fixed(Kind::All));
        f.store().folders().addFolder(QStringLiteral("Reading"));
        RecordingNotice notices;
        f.makeWithScreens(notices);
        f.window->show();
        QCoreApplication::processEvents();
        auto* inspector = qobject_cast<LinkDetailsPane*>(shownPanes(*f.window).inspector);
        QVERIFY(inspector);
        inspector->button(QStringLiteral("Dev"))->click();
        auto* menu = inspector->findChild<QMenu*>(QStringLiteral("folderMenu"));
        QVERIFY(menu);
        QStringList read, marked;
        const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
            if (!iface || iface->state().invisible)
                return;
            for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description}) {
                const QString text = iface->text(t);
                read << text;
                if (std::any_of(text.begin(), text.end(), [](QChar c) {
                        const char16_t u = c.unicode();
                        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
                    }))
                    marked << text;
            }
            for (int i = 0; i < iface->childCount(); ++i)
                walk(iface->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(f.window.get()));
        walk(QAccessible::queryAccessibleInterface(menu));
        QVERIFY(read.contains(QStringLiteral("Reading"))); // the folder menu's item was read
        QVERIFY2(marked.isEmpty(), qPrintable(marked.join(" | ")));
        menu->hide();
    }

    // Tab goes through the regions as they stand, sidebar, content, inspector, and through the inspector's
    // controls as they read, top to bottom and left to right, whatever is selected and however the inspector
    // came to show it; no control on screen is left out.
    void tabGoesThroughTheWindowInOrder_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("inspector");
        QTest::newRow("one link") << "one" << true;
        QTest::newRow("the next link") << "next" << true;
        QTest::newRow("several") << "several" << false;
        QTest::newRow("one after several") << "one after several" << true;
        QTest::newRow("none") << "none" << false;
        QTest::newRow("an archived link") << "archived" << true;
        QTest::newRow("pinned from the inspector") << "pin" << true;
        QTest::newRow("archived from the inspector") << "archive" << true;
        QTest::newRow("back from the viewer") << "back" << true;
    }
    void tabGoesThroughTheWindowInOrder()
    {
        QFETCH(QString, selection);
        QFETCH(bool, inspector);
        ViewFixture f(false);
        f.nav.setSection(LibrarySection::fixed(selection == "archived" ? Kind::Archive
                                               : selection == "none"   ? Kind::Pinned
                                                                       : Kind::All));
        RecordingNotice notices;
        f.makeWithScreens(notices);
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        const auto list = [&f] { return part<LinksView>(shownPanes(*f.window).content, "links"); };
        if (selection != "none")
            list()->setFocus(Qt::OtherFocusReason);
        if (selection == "next") {
            QTest::keyClick(list(), Qt::Key_Down);
        } else if (selection == "several" || selection == "one after several") {
            QTest::keyClick(list(), Qt::Key_Down, Qt::ShiftModifier);
            QCOMPARE(f.state().picked().size(), 2);
            if (selection == "one after several")
                QTest::keyClick(list(), Qt::Key_Escape);
        } else if (selection == "pin" || selection == "archive") {
            // The control pressed keeps the focus while the inspector shows the link as it is now.
            const QString name =
                selection == "pin" ? QStringLiteral("Pin to favorites") : QStringLiteral("Move to Archive");
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* b : shownPanes(*f.window).inspector->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->accessibleName() == name)
                    pressed = b;
            QVERIFY(pressed);
            pressed->setFocus(Qt::TabFocusReason);
            QTest::keyClick(pressed, Qt::Key_Space);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(shownPanes(*f.window).inspector->findChild<ExpandableTitle*>()->text(), QStringLiteral("Alpha"));
            // Archived, the link offers Restore in the place of its actions, and the keyboard goes there.
            auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            QVERIFY(focused);
            QCOMPARE(selection == "pin" ? focused->accessibleName() : focused->text(),
                     selection == "pin" ? QStringLiteral("Unpin") : QStringLiteral("Restore"));
        } else if (selection == "back") {
            QTest::keyClick(list(), Qt::Key_Return);
            QVERIFY(f.nav.viewing());
            // Back by the keyboard: the links come back with their list focused.
            auto* back = part<DSButton>(shownPanes(*f.window).content, "back");
            back->setFocus(Qt::TabFocusReason);
            QTest::keyClick(back, Qt::Key_Space);
            QVERIFY(!f.nav.viewing());
            QCOMPARE(QApplication::focusWidget(), list());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(qobject_cast<LinkDetailsPane*>(shownPanes(*f.window).inspector) != nullptr, inspector);

        // Round the window from the list back to it.
        QWidget* start = selection == "none"
                             ? part<QWidget>(shownPanes(*f.window).content, "search")->findChild<QLineEdit*>()
                             : static_cast<QWidget*>(list());
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited;
        QStringList places;
        for (int presses = 0; presses < 300; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            if (now == start)
                break;
            // The sidebar's folder list keeps the focus while Tab takes the keyboard from row to row.
            if (!visited.isEmpty() && now == visited.last() && qobject_cast<SidebarFolderList*>(now))
                continue;
            QVERIFY2(!visited.contains(now), qPrintable(places.join(" | ")));
            visited << now;
            places << placeOf(now, f.window.get());
        }
        QCOMPARE(QApplication::focusWidget(), start);

        const QList<QWidget*> regions{shownPanes(*f.window).sidebar, shownPanes(*f.window).content,
                                      shownPanes(*f.window).inspector};
        const auto regionOf = [&regions](QWidget* w) -> int {
            for (int i = 0; i < int(regions.size()); ++i)
                if (regions.at(i) && regions.at(i)->isAncestorOf(w))
                    return i;
            return -1;
        };
        // Read round from the sidebar's first stop: the sidebar, the content, the inspector, then anything else.
        QList<QWidget*> cycle{start};
        cycle << visited;
        const auto rank = [&regionOf](QWidget* w) { return regionOf(w) < 0 ? 3 : regionOf(w); };
        qsizetype from = 0;
        while (from < cycle.size() &&
               !(rank(cycle.at(from)) == 0 && rank(cycle.at((from + cycle.size() - 1) % cycle.size())) != 0))
            ++from;
        QVERIFY2(from < cycle.size(), qPrintable(places.join(" | ")));
        std::rotate(cycle.begin(), cycle.begin() + from, cycle.end());
        for (qsizetype i = 1; i < cycle.size(); ++i)
            QVERIFY2(rank(cycle.at(i - 1)) <= rank(cycle.at(i)), qPrintable(places.join(" | ")));

        // The inspector's controls in reading order.
        // The column's scroll area is where its chain starts, not a place in it.
        QList<QWidget*> column;
        for (QWidget* w : visited)
            if (regionOf(w) == 2 && (!qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QPlainTextEdit*>(w)))
                column << w;
        QCOMPARE(!column.isEmpty(), inspector);
        for (qsizetype i = 1; i < column.size(); ++i) {
            const QPoint before = column.at(i - 1)->mapTo(f.window.get(), column.at(i - 1)->rect().center());
            const QPoint after = column.at(i)->mapTo(f.window.get(), column.at(i)->rect().center());
            const bool sameRow = std::abs(after.y() - before.y()) <= 4;
            QVERIFY2(sameRow ? after.x() > before.x() : after.y() > before.y(), qPrintable(places.join(" | ")));
        }

        // Every control on screen that Tab can reach is on the way.
        for (QWidget* w : f.window->findChildren<QWidget*>()) {
            if (w == start || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
                w->focusProxy() || w->isWindow() || w->window() != f.window.get())
                continue;
            QVERIFY2(visited.contains(w), qPrintable(placeOf(w, f.window.get()) + " missed: " + places.join(" | ")));
        }
    }

    // With the real panes, the window and the links pane agree on the selection after the window is closed
    // and shown again: the pane selects its first link as it comes on screen and the inspector shows it; a
    // click on another row moves both.
    void reopenAgreesOnTheSelection()
    {
        ViewFixture f(false);
        f.nav.setSection(LibrarySection::fixed(Kind::All));
        RecordingNotice notices;
        f.makeWithScreens(notices);
        const auto inspected = [&f]() -> QString {
            auto* inspector = qobject_cast<LinkDetailsPane*>(shownPanes(*f.window).inspector);
            return inspector ? inspector->link().title : QStringLiteral("none");
        };
        for (int showing = 0; showing < 2; ++showing) {
            f.window->show();
            QCoreApplication::processEvents();
            QCOMPARE(f.state().selected(), std::optional<QUuid>(f.a.id));
            QCOMPARE(inspected(), QStringLiteral("Alpha"));
            f.window->close();
            QCoreApplication::processEvents();
        }
        f.window->show();
        QCoreApplication::processEvents();
        auto* pane = qobject_cast<LinksPane*>(shownPanes(*f.window).content);
        QVERIFY(pane);
        LinksView* list = part<LinksView>(pane, "links");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(1).center().toPoint());
        QCOMPARE(f.state().selected(), std::optional<QUuid>(f.b.id));
        QCOMPARE(inspected(), QStringLiteral("Beta"));
    }

    // A tiling desktop gives the window the size of its tile whatever the window asks for. At each such size the
    // columns stand side by side within the window, and the links pane draws no text across another of its drawn
    // parts (a date across a row's tick box and icon, a title across a column or a control): the sidebar shows its
    // rail and the inspector steps aside where there is too little room, and the rows' columns give way.
    void tiledSizesDrawNothingOverAnything_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a quarter of a wide screen") << QSize(480, 1080);
        QTest::newRow("a third") << QSize(640, 1080);
        QTest::newRow("a third, short") << QSize(640, 480);
        QTest::newRow("half of a laptop screen") << QSize(800, 720);
        QTest::newRow("half of a wide screen") << QSize(960, 1080);
        QTest::newRow("half, short") << QSize(960, 540);
        QTest::newRow("two thirds") << QSize(1280, 1080);
    }
    void tiledSizesDrawNothingOverAnything()
    {
        QFETCH(QSize, size);
        ViewFixture f(false, {{QStringLiteral("A page whose title goes on well past the width of any links list, as "
                                              "titles of articles and forum threads do"),
                               QStringLiteral("A folder with a long name")}});
        f.nav.setSection(LibrarySection::fixed(Kind::All));
        RecordingNotice notices;
        f.makeWithScreens(notices);
        f.state().setSelected(f.a.id);
        f.window->show();
        f.window->windowHandle()->resize(size);
        QTRY_COMPARE(f.window->size(), size);
        QCoreApplication::processEvents();

        const LibraryPanes panes = shownPanes(*f.window);
        QRect left;
        for (QWidget* pane : {panes.sidebar, panes.content, panes.inspector}) {
            if (!pane)
                continue;
            QVERIFY2(f.window->rect().contains(pane->geometry()), pane->metaObject()->className());
            QVERIFY2(pane->geometry().left() > left.right(), pane->metaObject()->className());
            left = pane->geometry();
        }
        QVERIFY(panes.content);

        const QList<PaintedPart> parts = PaintedParts::of(*panes.content);
        const auto contains = [](const QRectF& outer, const QRectF& inner) {
            return outer.adjusted(-1, -1, 1, 1).contains(inner);
        };
        QStringList crossings;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            for (qsizetype j = i + 1; j < parts.size(); ++j) {
                const PaintedPart& a = parts.at(i);
                const PaintedPart& b = parts.at(j);
                if (a.text.isEmpty() && b.text.isEmpty())
                    continue;
                const QRectF both =
                    a.box.adjusted(0.5, 0.5, -0.5, -0.5).intersected(b.box.adjusted(0.5, 0.5, -0.5, -0.5));
                if (both.isEmpty() || contains(a.box, b.box) || contains(b.box, a.box))
                    continue;
                const auto name = [](const PaintedPart& p) {
                    return QStringLiteral("%1 (%2,%3 %4×%5)")
                        .arg(p.text.isEmpty() ? QStringLiteral("a shape")
                                              : QLatin1Char('"') + p.text + QLatin1Char('"'))
                        .arg(p.box.x())
                        .arg(p.box.y())
                        .arg(p.box.width())
                        .arg(p.box.height());
                };
                crossings << name(a) + QStringLiteral(" across ") + name(b);
            }
        }
        QVERIFY2(crossings.isEmpty(), qPrintable(crossings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLibraryView)
#include "TestLibraryView.moc"
