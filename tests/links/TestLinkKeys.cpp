/*
 * Table-driven tests of LinkKeys::press, the handler for keys in a focused link list. Each row
 * builds one library of five links, picks the section and the list it shows, and sets a selection
 * and picks. It then sends one key press built from a short key string. After the press it reads
 * back whether the key was used, the selection, the picks, which links are archived and pinned,
 * the link in the viewer and the links opened in the browser. Each result is a string of
 * one-letter titles in library order, with "-" for none, so one row states a whole
 * before-and-after. keyNames checks how Qt key codes map to LinkKeys keys.
 */
#include "LinksFixture.h"
#include "links/LinkKeys.h"
#include "links/LinkSelection.h"

#include <QTest>

using LinkKeys::Key;

class TestLinkKeys : public QObject
{
    Q_OBJECT
private slots:
    // The keys of a focused list, per section, with and without picks and on key repeat: what is used or
    // passed on, and what it does to the selection, the picks, the Archive, the pins, the viewer and the browser.
    // The library: A, B and C active (A pinned), D and E archived.
    void keys_data()
    {
        // A third value, "empty", gives an empty list while the shown section stays All, because
        // only "archive" picks the Archive kind.
        QTest::addColumn<QString>("section"); // "all" lists A B C E (E archived but listed); "archive" lists D E
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("picked");
        // The markers combine: "*^return" is a repeated Ctrl+Return. What is left after they are
        // removed is looked up in the codes table of keys().
        QTest::addColumn<QString>("key"); // ^ for Ctrl, + for Shift, * for a repeat
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<QString>("pickedAfter");
        // Titles of archived links in library order; before any press this is "DE".
        QTest::addColumn<QString>("archived");
        // Titles of pinned links; before any press this is "A".
        QTest::addColumn<QString>("pinned");
        // Title of the link in the viewer, or "-" when the viewer shows nothing.
        QTest::addColumn<QString>("viewing");
        QTest::addColumn<QString>("opened");

        QTest::newRow("down") << "all"
                              << "A"
                              << ""
                              << "down" << true << "B"
                              << ""
                              << "DE"
                              << "A"
                              << "-"
                              << "";
        // A repeated Down still moves the selection, unlike the repeated Return, Ctrl+Return and
        // Ctrl+P rows further down.
        QTest::newRow("down repeats") << "all"
                                      << "A"
                                      << ""
                                      << "*down" << true << "B"
                                      << ""
                                      << "DE"
                                      << "A"
                                      << "-"
                                      << "";
        // With nothing listed and nothing selected, Down is still used, and the selection stays
        // empty.
        QTest::newRow("down on an empty list is used") << "empty"
                                                       << "-"
                                                       << ""
                                                       << "down" << true << "-"
                                                       << ""
                                                       << "DE"
                                                       << "A"
                                                       << "-"
                                                       << "";
        // Return opens the selected link in the viewer and leaves the selection and picks alone.
        QTest::newRow("return opens the viewer") << "all"
                                                 << "B"
                                                 << ""
                                                 << "return" << true << "B"
                                                 << ""
                                                 << "DE"
                                                 << "A"
                                                 << "B"
                                                 << "";
        // The Shift flag doesn't stop Space from opening the viewer.
        QTest::newRow("space opens the viewer with shift") << "all"
                                                           << "B"
                                                           << ""
                                                           << "+space" << true << "B"
                                                           << ""
                                                           << "DE"
                                                           << "A"
                                                           << "B"
                                                           << "";
        // Ctrl+Space adds the selected B to the existing pick C, so the picks read "BC".
        QTest::newRow("ctrl+space picks the selected link") << "all"
                                                            << "B"
                                                            << "C"
                                                            << "^space" << true << "B"
                                                            << "BC"
                                                            << "DE"
                                                            << "A"
                                                            << "-"
                                                            << "";
        // When the selected link is already picked, Ctrl+Space removes it and keeps the other
        // picks.
        QTest::newRow("ctrl+space unpicks it") << "all"
                                               << "B"
                                               << "BC"
                                               << "^space" << true << "B"
                                               << "C"
                                               << "DE"
                                               << "A"
                                               << "-"
                                               << "";
        // Shift+Down moves the selection from A to B and picks both the link it left and the one
        // it reached.
        QTest::newRow("shift+down picks both links") << "all"
                                                     << "A"
                                                     << ""
                                                     << "+down" << true << "B"
                                                     << "AB"
                                                     << "DE"
                                                     << "A"
                                                     << "-"
                                                     << "";
        // With no link above A, the selection stays on A, and Shift+Up still picks it.
        QTest::newRow("shift+up at the top picks the selected") << "all"
                                                                << "A"
                                                                << ""
                                                                << "+up" << true << "A"
                                                                << "A"
                                                                << "DE"
                                                                << "A"
                                                                << "-"
                                                                << "";
        // Shift+Up from C to B adds both to the existing pick E, so the picks read "BCE".
        QTest::newRow("shift+up keeps the picks") << "all"
                                                  << "C"
                                                  << "E"
                                                  << "+up" << true << "B"
                                                  << "BCE"
                                                  << "DE"
                                                  << "A"
                                                  << "-"
                                                  << "";
        // A held Return is used but opens nothing, so the viewer stays empty.
        QTest::newRow("held return opens once") << "all"
                                                << "B"
                                                << ""
                                                << "*return" << true << "B"
                                                << ""
                                                << "DE"
                                                << "A"
                                                << "-"
                                                << "";
        // With no selection, Return is not used, so a parent widget can handle it.
        QTest::newRow("return with nothing selected passes on") << "all"
                                                                << "-"
                                                                << ""
                                                                << "return" << false << "-"
                                                                << ""
                                                                << "DE"
                                                                << "A"
                                                                << "-"
                                                                << "";
        // D is selected but is not in the list "ABCE" of this section, so Return passes on rather
        // than opening a hidden link.
        QTest::newRow("return with the selection unlisted passes on") << "all"
                                                                      << "D"
                                                                      << ""
                                                                      << "return" << false << "D"
                                                                      << ""
                                                                      << "DE"
                                                                      << "A"
                                                                      << "-"
                                                                      << "";
        // Ctrl+Return sends C to the browser through the workspace and leaves the viewer empty.
        QTest::newRow("ctrl-return opens in the browser") << "all"
                                                          << "C"
                                                          << ""
                                                          << "^return" << true << "C"
                                                          << ""
                                                          << "DE"
                                                          << "A"
                                                          << "-"
                                                          << "C";
        // A repeated Ctrl+Return is used but opens nothing more in the browser.
        QTest::newRow("held ctrl-return opens once") << "all"
                                                     << "C"
                                                     << ""
                                                     << "*^return" << true << "C"
                                                     << ""
                                                     << "DE"
                                                     << "A"
                                                     << "-"
                                                     << "";
        // Links in the Archive section open in the viewer like any other.
        QTest::newRow("archived links open in the viewer") << "archive"
                                                           << "D"
                                                           << ""
                                                           << "space" << true << "D"
                                                           << ""
                                                           << "DE"
                                                           << "A"
                                                           << "D"
                                                           << "";
        QTest::newRow("archived links open in the browser") << "archive"
                                                            << "D"
                                                            << ""
                                                            << "^return" << true << "D"
                                                            << ""
                                                            << "DE"
                                                            << "A"
                                                            << "-"
                                                            << "D";
        // Ctrl+P pins B next to the pinned A, so the pinned titles read "AB".
        QTest::newRow("ctrl-p pins") << "all"
                                     << "B"
                                     << ""
                                     << "^p" << true << "B"
                                     << ""
                                     << "DE"
                                     << "AB"
                                     << "-"
                                     << "";
        // Ctrl+P on the pinned A unpins it, leaving no pins.
        QTest::newRow("ctrl-p unpins") << "all"
                                       << "A"
                                       << ""
                                       << "^p" << true << "A"
                                       << ""
                                       << "DE"
                                       << ""
                                       << "-"
                                       << "";
        // A repeated Ctrl+P is used but doesn't flip the pin, so A stays the only pin.
        QTest::newRow("held ctrl-p flips nothing") << "all"
                                                   << "B"
                                                   << ""
                                                   << "*^p" << true << "B"
                                                   << ""
                                                   << "DE"
                                                   << "A"
                                                   << "-"
                                                   << "";
        // P without Ctrl maps to no command and passes on.
        QTest::newRow("p alone passes on") << "all"
                                           << "B"
                                           << ""
                                           << "p" << false << "B"
                                           << ""
                                           << "DE"
                                           << "A"
                                           << "-"
                                           << "";
        // Pinning doesn't apply to an archived link, so Ctrl+P passes on in the Archive.
        QTest::newRow("ctrl-p on an archived link passes on") << "archive"
                                                              << "D"
                                                              << ""
                                                              << "^p" << false << "D"
                                                              << ""
                                                              << "DE"
                                                              << "A"
                                                              << "-"
                                                              << "";
        // Ctrl+A picks every link in the list, the archived E included, but not D, which this
        // section doesn't list.
        QTest::newRow("ctrl-a picks everything listed") << "all"
                                                        << "A"
                                                        << ""
                                                        << "^a" << true << "A"
                                                        << "ABCE"
                                                        << "DE"
                                                        << "A"
                                                        << "-"
                                                        << "";
        // Escape clears the picks and keeps the selection.
        QTest::newRow("escape empties the picks") << "all"
                                                  << "A"
                                                  << "BC"
                                                  << "esc" << true << "A"
                                                  << ""
                                                  << "DE"
                                                  << "A"
                                                  << "-"
                                                  << "";
        // With no picks, Delete archives the selected B, so the archived titles read "BDE".
        QTest::newRow("delete archives the selected link") << "all"
                                                           << "B"
                                                           << ""
                                                           << "del" << true << "B"
                                                           << ""
                                                           << "BDE"
                                                           << "A"
                                                           << "-"
                                                           << "";
        // With picks, Delete archives those picks instead of the selected A and then empties the
        // picks.
        QTest::newRow("delete archives the picks, not the selection") << "all"
                                                                      << "A"
                                                                      << "BC"
                                                                      << "del" << true << "A"
                                                                      << ""
                                                                      << "BCDE"
                                                                      << "A"
                                                                      << "-"
                                                                      << "";
        // Of the picks C and D, only C is listed and gets archived. D is not acted on (it was
        // archived already), and the picks end up empty.
        QTest::newRow("delete leaves picks the list does not show") << "all"
                                                                    << "A"
                                                                    << "CD"
                                                                    << "del" << true << "A"
                                                                    << ""
                                                                    << "CDE"
                                                                    << "A"
                                                                    << "-"
                                                                    << "";
        // In the Archive, Delete is used (so it doesn't pass on) but archives nothing more.
        QTest::newRow("delete in the archive does nothing") << "archive"
                                                            << "D"
                                                            << ""
                                                            << "del" << true << "D"
                                                            << ""
                                                            << "DE"
                                                            << "A"
                                                            << "-"
                                                            << "";
        // In the Archive, Delete also keeps the picks as they were.
        QTest::newRow("delete in the archive with picks does nothing") << "archive"
                                                                       << "D"
                                                                       << "DE"
                                                                       << "del" << true << "D"
                                                                       << "DE"
                                                                       << "DE"
                                                                       << "A"
                                                                       << "-"
                                                                       << "";
        // A key with no mapping maps to no command and passes on.
        QTest::newRow("other keys pass on") << "all"
                                            << "A"
                                            << ""
                                            << "x" << false << "A"
                                            << ""
                                            << "DE"
                                            << "A"
                                            << "-"
                                            << "";
    }
    void keys()
    {
        QFETCH(QString, section);
        QFETCH(QString, selected);
        QFETCH(QString, picked);
        QFETCH(QString, key);

        LinksFixture f;
        SavedLink a = f.link("A"), d = f.link("D"), e = f.link("E");
        // Giving A a pin value makes it the one link pinned before the press.
        a.pin = 0;
        // D and E get an archive time, so the library holds three active links and two archived
        // ones.
        d.archivedAt = e.archivedAt = f.h.clock.now().addSecs(-100);
        f.open({a, f.link("B"), f.link("C"), d, e});
        // The list is what the section shows. For "all" it holds E, which is archived but listed,
        // and leaves out D, so rows can test both a listed archived link and an unlisted one.
        const QList<SavedLink> list = f.listOf(section == u"all"       ? QStringLiteral("ABCE")
                                               : section == u"archive" ? QStringLiteral("DE")
                                                                       : QString());
        // Both "all" and "empty" map to the All kind; only "archive" uses the Archive kind.
        const LibrarySection shown =
            LibrarySection::fixed(section == u"archive" ? LibrarySection::Kind::Archive : LibrarySection::Kind::All);
        LinkSelection selection;
        // "-" in the selected column means no link is selected.
        if (selected != u"-")
            selection.setSelected(f.id(selected.front()));
        QSet<QUuid> picks;
        for (QChar c : picked)
            picks.insert(f.id(c));
        // The picks are set even when the column is empty, which starts the selection with no
        // picks.
        selection.setPicked(picks);

        LinkKeys::Press press;
        press.repeat = key.startsWith(u'*');
        press.command = key.contains(u'^');
        press.shift = key.contains(u'+');
        // Removing the three markers leaves the bare key name, e.g. "*^return" becomes "return".
        const QString name = QString(key).remove(u'*').remove(u'^').remove(u'+');
        static const QHash<QString, int> codes{
            {"down", Qt::Key_Down},   {"up", Qt::Key_Up},      {"return", Qt::Key_Return},
            {"space", Qt::Key_Space}, {"p", Qt::Key_P},        {"a", Qt::Key_A},
            {"esc", Qt::Key_Escape},  {"del", Qt::Key_Delete}, {"x", Qt::Key_X}};
        // fromQt gets the Ctrl flag because some mappings depend on it: A is Select All only with
        // Ctrl, as keyNames checks.
        press.key = LinkKeys::fromQt(codes.value(name), press.command);
        // The context bundles the selection, store, navigation, shown list and section; the press
        // can change the selection, the store, the viewer and the workspace, which the checks
        // below read back.
        const bool handled = LinkKeys::press({selection, f.store(), f.nav, list, shown}, press);

        QTEST(handled, "handled");
        QTEST(f.letter(selection.selected()), "selectedAfter");
        // The picks are read in the store's library order rather than in set order, so the string
        // can be compared.
        QString pickedAfter;
        for (const SavedLink& l : f.store().links()) {
            if (selection.picked().contains(l.id))
                pickedAfter += l.title;
        }
        QTEST(pickedAfter, "pickedAfter");
        QTEST(f.titlesWhere([](const SavedLink& l) { return l.archivedAt.has_value(); }), "archived");
        QTEST(f.titlesWhere([](const SavedLink& l) { return l.pin.has_value(); }), "pinned");
        QTEST(f.letter(f.nav.viewing()), "viewing");
        QString opened;
        // Each URL the workspace was asked to open is reduced to one letter, like the opened
        // column.
        for (const FakeWorkspace::Opened& o : f.workspace.opened)
            opened += o.url.host().front().toUpper();
        QTEST(opened, "opened");
    }

    // Backspace deletes like Delete, Enter opens like Return, and A without Ctrl is no Select All.
    void keyNames()
    {
        QCOMPARE(LinkKeys::fromQt(Qt::Key_Backspace, false), Key::Delete);
        // Enter counts as Return even with Ctrl held, so both keys reach the browser-opening path.
        QCOMPARE(LinkKeys::fromQt(Qt::Key_Enter, true), Key::Return);
        // Without Ctrl, A is just another key.
        QCOMPARE(LinkKeys::fromQt(Qt::Key_A, false), Key::Other);
        QCOMPARE(LinkKeys::fromQt(Qt::Key_A, true), Key::SelectAll);
    }
};

// The tests build no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestLinkKeys)
#include "TestLinkKeys.moc"
