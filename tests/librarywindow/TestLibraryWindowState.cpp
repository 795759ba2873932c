#include "LibraryFixture.h"
#include "navigation/LibraryWindowState.h"

#include <QSignalSpy>
#include <QTest>

using Kind = LibrarySection::Kind;
using Page = LibraryWindowState::Content::Page;
using Column = LibraryWindowState::Content::Column;
Q_DECLARE_METATYPE(LibrarySection)

namespace {

// Three active links (newest first: a, b, c) and one archived; the state over them.
struct StateFixture : LibraryFixture
{
    SavedLink a = link(QStringLiteral("a"), QStringLiteral("Dev"), 10);
    SavedLink b = link(QStringLiteral("b"), QStringLiteral("Inbox"), 20);
    SavedLink c = link(QStringLiteral("c"), QStringLiteral("Dev"), 30);
    SavedLink gone = link(QStringLiteral("gone"), QStringLiteral("Dev"), 40);
    std::unique_ptr<LibraryWindowState> state;

    StateFixture()
    {
        gone.archivedAt = h.clock.now();
        open({a, b, c, gone});
        state = std::make_unique<LibraryWindowState>(store(), nav, h.defaults, h.clock);
    }
};

} // namespace

class TestLibraryWindowState : public QObject
{
    Q_OBJECT
private slots:
    // The first rule that matches fills the content: settings, all folders, the viewer of any stored link
    // (archived too), else the links pane with the bulk summary of two or more picks in library order, the
    // inspector of a stored selection, or nothing. Unknown ids are passed over.
    void content_data()
    {
        QTest::addColumn<LibrarySection>("section");
        QTest::addColumn<QString>("viewing");  // a title, "missing" or empty
        QTest::addColumn<QString>("selected"); // likewise
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown"); // the viewed or inspected link's title
        QTest::addColumn<QStringList>("bulk");
        const LibrarySection all = LibrarySection::fixed(Kind::All);
        auto row = [](const char* name, LibrarySection section, const char* viewing, const char* selected,
                      QStringList picked, Page page, Column column, const char* shown, QStringList bulk = {}) {
            QTest::newRow(name) << section << QString::fromLatin1(viewing) << QString::fromLatin1(selected) << picked
                                << int(page) << int(column) << QString::fromLatin1(shown) << bulk;
        };
        row("settings wins over viewing", LibrarySection::fixed(Kind::Settings), "a", "a", {}, Page::Settings,
            Column::None, "");
        row("all folders", LibrarySection::fixed(Kind::AllFolders), "a", "", {}, Page::Folders, Column::None, "");
        row("viewer of an archived link", all, "gone", "a", {"a", "b"}, Page::Viewer, Column::None, "gone");
        row("viewing a missing link", all, "missing", "b", {}, Page::Links, Column::Inspector, "b");
        row("two picks in library order", all, "", "a", {"c", "a"}, Page::Links, Column::BulkSummary, "", {"a", "c"});
        row("unknown picks do not count", all, "", "b", {"missing", "c"}, Page::Links, Column::Inspector, "b");
        row("picks outside the section do not count", LibrarySection::fixed(Kind::Archive), "", "", {"gone", "a"},
            Page::Links, Column::None, "");
        row("one pick shows the selection", all, "", "b", {"a"}, Page::Links, Column::Inspector, "b");
        row("missing selection", all, "", "missing", {}, Page::Links, Column::None, "");
        row("nothing", all, "", "", {}, Page::Links, Column::None, "");
    }
    void content()
    {
        QFETCH(LibrarySection, section);
        QFETCH(QString, viewing);
        QFETCH(QString, selected);
        QFETCH(QStringList, picked);
        QFETCH(int, page);
        QFETCH(int, column);
        QFETCH(QString, shown);
        QFETCH(QStringList, bulk);
        StateFixture f;
        const QUuid missing = QUuid::createUuid();
        auto id = [&](const QString& title) -> std::optional<QUuid> {
            if (title.isEmpty())
                return std::nullopt;
            for (const SavedLink& l : f.store().links())
                if (l.title == title)
                    return l.id;
            return missing;
        };
        f.nav.setSection(section);
        f.nav.setViewing(id(viewing));
        f.state->setSelected(id(selected));
        QSet<QUuid> ids;
        for (const QString& title : picked)
            ids.insert(*id(title));
        f.state->setPicked(ids);

        const LibraryWindowState::Content content = f.state->content();
        QCOMPARE(int(content.page), page);
        QCOMPARE(int(content.column), column);
        if (!shown.isEmpty())
            QCOMPARE(content.link, *id(shown));
        QCOMPARE(LibraryFixture::titles(content.picked), bulk);
    }

    // The search hides picks from the summary as it does from the bulk bar: two picks with one hidden leave
    // one, which is no bulk summary; clearing the search brings it back.
    void hiddenPicksDoNotCount()
    {
        StateFixture f;
        f.nav.setSection(LibrarySection::fixed(Kind::All));
        f.state->setPicked({f.a.id, f.c.id});
        QCOMPARE(LibraryFixture::titles(f.state->content().picked), (QStringList{"a", "c"}));
        QSignalSpy changed(f.state.get(), &LibraryWindowState::contentChanged);
        f.state->setQuery(QStringLiteral("c.example"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(int(f.state->content().column), int(LibraryWindowState::Content::Column::None));
        f.state->setQuery(QString());
        QCOMPARE(int(f.state->content().column), int(LibraryWindowState::Content::Column::BulkSummary));
    }

    // A section change runs one handler in order: the viewer closes, the search clears, the first link of the
    // new list (by the stored sort) is selected and the picks are emptied. A viewed id that matches nothing stays
    // set until then. A folder and a browser of the same name are different sections.
    void sectionChange()
    {
        StateFixture f;
        f.h.defaults.setValue(QStringLiteral("linkSort"), QStringLiteral("oldest"));
        const QUuid missing = QUuid::createUuid();
        f.nav.setViewing(missing);
        f.state->setQuery(QStringLiteral("zzz"));
        f.state->setSelected(f.b.id);
        f.state->setPicked({f.a.id, f.b.id});
        QCOMPARE(f.state->content().page, Page::Links);
        QCOMPARE(f.nav.viewing(), std::optional<QUuid>(missing));

        f.nav.setSection(LibrarySection::folder(QStringLiteral("Dev")));
        QCOMPARE(f.nav.viewing(), std::nullopt);
        QCOMPARE(f.state->query(), QString());
        QCOMPARE(f.state->selected(), std::optional<QUuid>(f.c.id)); // the oldest Dev link, found with no query
        QVERIFY(f.state->picked().isEmpty());

        f.state->setQuery(QStringLiteral("x"));
        f.nav.setSection(LibrarySection::browser(QStringLiteral("Dev")));
        QCOMPARE(f.state->query(), QString());
        QCOMPARE(f.state->selected(), std::nullopt); // no link came from "Dev"

        f.state->setSelected(f.a.id);
        f.nav.setSection(LibrarySection::fixed(Kind::Settings));
        QCOMPARE(f.state->selected(), std::nullopt);
    }

    // The panes' requests only change state: each folder request makes a fresh sheet item, even for an equal
    // one; opening a folder or reviewing napping links changes the section; the sidebar toggle flips the
    // stored setting.
    void requests()
    {
        StateFixture f;
        QSignalSpy sheets(f.state.get(), &LibraryWindowState::editingChanged);
        f.state->newFolder();
        const FolderEdit first = *f.state->editing();
        QCOMPARE(first.original, std::nullopt);
        QVERIFY(first.moving.isEmpty());
        f.state->newFolder();
        QVERIFY(f.state->editing()->id != first.id);
        QCOMPARE(sheets.count(), 2);

        f.state->editFolder(QStringLiteral("Dev"));
        QCOMPARE(f.state->editing()->original, std::optional<QString>(QStringLiteral("Dev")));
        f.state->newFolderFor({f.a.id, f.b.id});
        QCOMPARE(f.state->editing()->original, std::nullopt);
        QCOMPARE(f.state->editing()->moving, QSet<QUuid>({f.a.id, f.b.id}));

        f.state->deleteFolder(QStringLiteral("Dev"));
        QCOMPARE(f.state->deletingFolder(), std::optional<QString>(QStringLiteral("Dev")));
        f.state->openFolder(QStringLiteral("Dev"));
        QCOMPARE(f.nav.section(), LibrarySection::folder(QStringLiteral("Dev")));
        f.state->reviewNapping();
        QCOMPARE(f.nav.section(), LibrarySection::fixed(Kind::Napping));

        QVERIFY(!f.h.defaults.boolValue(QStringLiteral("sidebarCollapsed")));
        f.state->toggleSidebar();
        QVERIFY(f.h.defaults.boolValue(QStringLiteral("sidebarCollapsed")));
        f.state->toggleSidebar();
        QVERIFY(!f.h.defaults.boolValue(QStringLiteral("sidebarCollapsed")));
    }

    // Closing the viewer selects the link it showed, so the inspector shows it unless two links are picked.
    void closeViewer()
    {
        StateFixture f;
        f.state->setSelected(f.a.id);
        f.store().view(f.gone);
        QCOMPARE(f.state->content().page, Page::Viewer);
        f.state->closeViewer();
        QCOMPARE(f.nav.viewing(), std::nullopt);
        QCOMPARE(f.state->selected(), std::optional<QUuid>(f.gone.id));
        QCOMPARE(f.state->content().column, Column::Inspector);
        QCOMPARE(f.state->content().link, f.gone.id);
    }

    // A new-folder request from outside the window is taken once: one made before the window existed or while
    // it was closed opens the sheet when its content shows, one made while it is open at once; either way it
    // is cleared, so showing the window again opens nothing.
    void newFolderRequest()
    {
        StateFixture f;
        f.state.reset();
        f.nav.setNewFolderFor(f.b.id);
        f.state = std::make_unique<LibraryWindowState>(f.store(), f.nav, f.h.defaults, f.h.clock);
        QCOMPARE(f.state->editing(), std::nullopt);
        f.state->contentShown();
        QCOMPARE(f.nav.newFolderFor(), std::nullopt);
        QCOMPARE(f.state->editing()->moving, QSet<QUuid>({f.b.id}));
        QCOMPARE(f.state->editing()->original, std::nullopt);

        f.state->setEditing(std::nullopt);
        f.state->contentShown();
        QCOMPARE(f.state->editing(), std::nullopt);

        f.nav.setNewFolderFor(f.a.id);
        QCOMPARE(f.nav.newFolderFor(), std::nullopt);
        QCOMPARE(f.state->editing()->moving, QSet<QUuid>({f.a.id}));

        f.state->setEditing(std::nullopt);
        f.state->contentClosed();
        f.nav.setNewFolderFor(f.c.id);
        QCOMPARE(f.state->editing(), std::nullopt);
        f.state->contentShown();
        QCOMPARE(f.state->editing()->moving, QSet<QUuid>({f.c.id}));
    }
};

QTEST_GUILESS_MAIN(TestLibraryWindowState)
#include "TestLibraryWindowState.moc"
