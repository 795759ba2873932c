#include "LibraryFixture.h"
#include "app/librarywindow/LibraryScreens.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "app/librarywindow/PlaceholderPane.h"
#include "design/controls/DSButton.h"
#include "details/view/LinkDetailsPane.h"
#include "links/view/LinksPane.h"
#include "motion/Motion.h"
#include "support/LibraryPanes.h"
#include "support/Part.h"
#include "support/PlainScreens.h"
#include "support/RecordingNotice.h"

#include <QPointer>
#include <QTest>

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

    explicit ViewFixture(bool withWindow = true)
    {
        h.defaults.setValue(QStringLiteral("animations"), false);
        old.archivedAt = h.clock.now();
        open({a, b, old});
        if (withWindow)
            make();
    }
    void make()
    {
        window = std::make_unique<LibraryWindow>(h.defaults, motion, h.clock);
        view = new LibraryView(*window, {store(), nav, h.defaults, motion, h.clock, h.scheduler});
    }
    LibraryWindowState& state() { return view->state(); }
    static QString name(QWidget* pane) { return pane ? qobject_cast<PlaceholderPane*>(pane)->name() : QString(); }
    QString content() const { return name(shownPanes(*window).content); }
    QString column() const { return name(shownPanes(*window).inspector); }
};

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

    // With the real panes, the window and the links pane agree on the selection after the window is closed
    // and shown again: the pane selects its first link as it comes on screen and the inspector shows it; a
    // click on another row moves both.
    void reopenAgreesOnTheSelection()
    {
        ViewFixture f(false);
        f.nav.setSection(LibrarySection::fixed(Kind::All));
        RecordingNotice notices;
        f.window = std::make_unique<LibraryWindow>(f.h.defaults, f.motion, f.h.clock);
        f.view = new LibraryView(*f.window, {f.store(), f.nav, f.h.defaults, f.motion, f.h.clock, f.h.scheduler},
                                 plainScreens(notices));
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
};

QTEST_MAIN(TestLibraryView)
#include "TestLibraryView.moc"
