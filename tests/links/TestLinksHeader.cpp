/*
 * Checks the pure LinksHeader helpers with Qt's data-driven tests: each *_data slot declares named
 * columns and adds rows, and its partner slot fetches one row at a time with QFETCH and compares
 * the helper's answer with the expected value. Sections are given as short strings that
 * sectionNamed turns into LibrarySection values, and the tick rows spell link lists as letters
 * that become UUIDs made on first use. The tests build no widgets, which is why the GUI-less test
 * main is enough.
 */
#include "links/LinksHeader.h"

#include <QTest>

using Kind = LibrarySection::Kind;

namespace {

// Turns a row's section string into a LibrarySection: the text after the "folder:" prefix (7
// characters) or "browser:" prefix (8 characters) is the name, so "folder:Read later" becomes
// folder("Read later"). A name missing from the table yields a value-initialised Kind from
// QHash::value.
LibrarySection sectionNamed(const QString& name)
{
    if (name.startsWith(QLatin1String("folder:")))
        return LibrarySection::folder(name.mid(7));
    if (name.startsWith(QLatin1String("browser:")))
        return LibrarySection::browser(name.mid(8));
    // Built once on first call and shared by every later call.
    static const QHash<QString, Kind> fixed{{"inbox", Kind::Inbox},     {"all", Kind::All},
                                            {"napping", Kind::Napping}, {"archive", Kind::Archive},
                                            {"pinned", Kind::Pinned},   {"unread", Kind::Unread}};
    return LibrarySection::fixed(fixed.value(name));
}

// Joins the choices' values with single spaces, so one row string such as "newest oldest az za"
// can be compared with the whole menu, order included.
QString labels(const QList<LinksHeader::SortChoice>& choices)
{
    QStringList out;
    for (const LinksHeader::SortChoice& choice : choices)
        out << choice.value;
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestLinksHeader : public QObject
{
    Q_OBJECT
private slots:
    // The count line and the search prompt name the section and count only the listed links.
    void countLineAndPrompt_data()
    {
        // The column order must match the order of the << values in each newRow, or QFETCH reads
        // the wrong types.
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("archiveDays");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("one") << "inbox" << 1 << 60 << "1 link"
                             << "Search links";
        QTest::newRow("none") << "all" << 0 << 60 << "0 links"
                              << "Search links";
        // Pinned reports against a cap of 12 whatever the count, and adds the reorder hint.
        QTest::newRow("pinned empty") << "pinned" << 0 << 60 << "0 of 12 · drag to reorder"
                                      << "Search links";
        QTest::newRow("pinned full") << "pinned" << 12 << 60 << "12 of 12 · drag to reorder"
                                     << "Search links";
        QTest::newRow("archive") << "archive" << 1 << 60 << "1 link · deleted after 60 days"
                                 << "Search links";
        // The archive's day count comes from the third column, so the line follows it (7 here
        // rather than 60).
        QTest::newRow("archive other days") << "archive" << 3 << 7 << "3 links · deleted after 7 days"
                                            << "Search links";
        // A folder names itself in the prompt, while the browser row below keeps the generic
        // "Search links".
        QTest::newRow("folder") << "folder:Read later" << 2 << 60 << "2 links"
                                << "Search Read later";
        QTest::newRow("browser") << "browser:Firefox" << 5 << 60 << "5 links"
                                 << "Search links";
    }
    void countLineAndPrompt()
    {
        QFETCH(QString, section);
        QFETCH(int, count);
        QFETCH(int, archiveDays);
        QFETCH(QString, line);
        QFETCH(QString, prompt);
        // sectionNamed is called separately for each helper, so the two checks share no state.
        QCOMPARE(LinksHeader::countLine(sectionNamed(section), count, archiveDays), line);
        QCOMPARE(LinksHeader::searchPrompt(sectionNamed(section)), prompt);
    }

    // The sort menu: a browser section has no "By browser" and shows a stored "browser" as newest first; an
    // unknown stored value ticks nothing and labels the menu "Newest first".
    void sort_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("choices");
        // The full menu, used by every row whose section is not a browser.
        const QString all = "newest oldest az za browser";
        QTest::newRow("default") << "all"
                                 << "newest"
                                 << "newest"
                                 << "Newest first" << all;
        QTest::newRow("az") << "inbox"
                            << "az"
                            << "az"
                            << "Title A–Z" << all;
        QTest::newRow("by browser") << "all"
                                    << "browser"
                                    << "browser"
                                    << "By browser" << all;
        // In a browser section, a stored "browser" sort is shown as "newest", and that choice is
        // missing from the menu.
        QTest::newRow("browser section, stored browser") << "browser:Firefox"
                                                         << "browser"
                                                         << "newest"
                                                         << "Newest first"
                                                         << "newest oldest az za";
        QTest::newRow("browser section, oldest") << "browser:Firefox"
                                                 << "oldest"
                                                 << "oldest"
                                                 << "Oldest first"
                                                 << "newest oldest az za";
        // shownSort passes an unknown value through unchanged, but sortLabel still labels it
        // "Newest first".
        QTest::newRow("unknown") << "all"
                                 << "shuffle"
                                 << "shuffle"
                                 << "Newest first" << all;
    }
    void sort()
    {
        QFETCH(QString, section);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, label);
        QFETCH(QString, choices);
        // sortLabel is given the shown value, not the stored one, which is why the browser row's
        // label reads "Newest first".
        const QString s = LinksHeader::shownSort(sectionNamed(section), stored);
        QCOMPARE(s, shown);
        QCOMPARE(LinksHeader::sortLabel(s), label);
        QCOMPARE(labels(LinksHeader::sortChoices(sectionNamed(section))), choices);
    }

    // The select-all box: off picks every listed link, on and mixed clear; picks outside the list count as
    // mixed, since a click must clear them too.
    void tick_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("help");
        // listed, picked and after are strings of letters, each letter standing for one link; an
        // empty after means the click clears every pick.
        QTest::newRow("none picked") << "abc"
                                     << "" << int(LinksHeader::Tick::Off) << "abc"
                                     << "Select all 3";
        QTest::newRow("some picked") << "abc"
                                     << "b" << int(LinksHeader::Tick::Mixed) << ""
                                     << "Clear the selection";
        QTest::newRow("all picked") << "abc"
                                    << "cab" << int(LinksHeader::Tick::On) << ""
                                    << "Clear the selection";
        // Only "b" is listed after a search, so a click picks one link and the help counts 1.
        QTest::newRow("search narrowed") << "b"
                                         << "" << int(LinksHeader::Tick::Off) << "b"
                                         << "Select all 1";
        QTest::newRow("picked outside list") << "ab"
                                             << "abz" << int(LinksHeader::Tick::On) << ""
                                             << "Clear the selection";
    }
    void tick()
    {
        QFETCH(QString, listed);
        QFETCH(QString, picked);
        QFETCH(int, state);
        QFETCH(QString, after);
        QFETCH(QString, help);
        // Maps each letter to one UUID, so the same letter means the same link in listed, picked
        // and after.
        QHash<QChar, QUuid> ids;
        // Creates the UUID the first time a letter is seen and returns the stored one afterwards;
        // without the contains check a repeated letter would get a fresh id.
        const auto id = [&ids](QChar c) { return ids.contains(c) ? ids[c] : (ids[c] = QUuid::createUuid()); };
        QList<QUuid> list;
        for (QChar c : listed)
            list << id(c);
        QSet<QUuid> pick;
        for (QChar c : picked)
            pick << id(c);
        QSet<QUuid> expected;
        for (QChar c : after)
            expected << id(c);
        // The state is computed once and fed to both afterTick and tickHelp, so those two checks
        // depend on it being right.
        const LinksHeader::Tick t = LinksHeader::tick(list, pick);
        QCOMPARE(int(t), state);
        QCOMPARE(LinksHeader::afterTick(t, list), expected);
        // tickHelp gets the listed count, not the picked count: with three listed it reads "Select
        // all 3".
        QCOMPARE(LinksHeader::tickHelp(t, list.size()), help);
    }

    // Empty states: a search names the query and gives no hint, in the Archive too; otherwise the Archive and
    // every other section have their own text. The first run needs an empty store and no search.
    void emptyState_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::newRow("search") << "inbox"
                                << "rust"
                                << "fish-simple-duotone"
                                << "No links match “rust”"
                                << "";
        QTest::newRow("search in archive") << "archive"
                                           << "x"
                                           << "archive-duotone"
                                           << "No links match “x”"
                                           << "";
        QTest::newRow("archive") << "archive"
                                 << ""
                                 << "archive-duotone"
                                 << "The Archive is empty"
                                 << "Deleted links wait here for 30 days. Restore them anytime.";
        QTest::newRow("folder") << "folder:Dev"
                                << ""
                                << "fish-simple-duotone"
                                << "Nothing here yet"
                                << "Press Ctrl+D in your browser to pluck a tab.";
    }
    void emptyState()
    {
        QFETCH(QString, section);
        QFETCH(QString, query);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        // The retention period is 30 here, so the archive hint reads 30 days, and "Ctrl+D" is
        // placed into the folder hint.
        const LinksHeader::EmptyState state =
            LinksHeader::emptyState(sectionNamed(section), query, 30, QStringLiteral("Ctrl+D"));
        QCOMPARE(state.icon, icon);
        QCOMPARE(state.title, title);
        QCOMPARE(state.hint, hint);
    }

    // The welcome needs an empty store (archived links count) and no search; the Empty Archive control needs
    // the Archive and something listed to empty.
    void firstRunAndEmptyArchive()
    {
        // The welcome shows only when the store holds no links and the query is empty; either a
        // query or one stored link turns it off.
        QVERIFY(LinksHeader::showsFirstRun(0, QString()));
        QVERIFY(!LinksHeader::showsFirstRun(0, QStringLiteral("a")));
        QVERIFY(!LinksHeader::showsFirstRun(1, QString()));
        // Empty Archive needs the Archive section and at least one listed link; a non-archive
        // section fails even with four.
        QVERIFY(LinksHeader::showsEmptyArchive(sectionNamed("archive"), 1));
        QVERIFY(!LinksHeader::showsEmptyArchive(sectionNamed("archive"), 0));
        QVERIFY(!LinksHeader::showsEmptyArchive(sectionNamed("all"), 4));
    }

    // The napping banner: shown while more links nap than when it was hidden, never in Napping.
    void napping_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("napping");
        QTest::addColumn<int>("dismissed");
        QTest::addColumn<bool>("shows");
        // The banner shows only while the napping count exceeds the count stored when it was
        // hidden: 5 against 5 stays hidden, 6 against 5 shows.
        QTest::newRow("one, never hidden") << "all" << 1 << 0 << true;
        QTest::newRow("none") << "all" << 0 << 0 << false;
        // The Napping section never shows the banner, even with 9 links napping.
        QTest::newRow("napping section") << "napping" << 9 << 0 << false;
        QTest::newRow("folder under hidden count") << "folder:Dev" << 3 << 5 << false;
        QTest::newRow("equal to hidden count") << "all" << 5 << 5 << false;
        QTest::newRow("one more than hidden") << "all" << 6 << 5 << true;
    }
    void napping()
    {
        QFETCH(QString, section);
        QFETCH(int, napping);
        QFETCH(int, dismissed);
        QFETCH(bool, shows);
        QCOMPARE(LinksHeader::showsNappingBanner(sectionNamed(section), napping, dismissed), shows);
    }
    void nappingTitle()
    {
        // Singular and plural take different verbs: "is" for one, "are" for more.
        QCOMPARE(LinksHeader::nappingTitle(1), QStringLiteral("1 link is napping"));
        QCOMPARE(LinksHeader::nappingTitle(2), QStringLiteral("2 links are napping"));
    }
};

// The .moc include below is needed because a Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestLinksHeader)
#include "TestLinksHeader.moc"
