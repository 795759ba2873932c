/*
 * Drives LinkSelection through scripted clicks, ticks and arrow presses over a fixed list of six
 * links, then checks the resulting selection, picks, anchor and opened links. Links are known by
 * letter. idOf turns a letter into a fixed UUID, listed builds the list A to F, and letterOf and
 * lettersOf turn answers back into letters so each case reads as a short string. run parses one
 * script and feeds its words to step, tick or tap in order, so the state each event leaves carries
 * into the next. The other slots check focus and the pane reactions appeared, queryChanged and
 * sectionChanged.
 */
#include "links/LinkSelection.h"

#include <QTest>

namespace {

// Links A to F as listed; X is a link of another section.
QUuid idOf(QChar letter)
{
    // The letter's code point fills the last two hex digits of an otherwise fixed UUID, so 'A'
    // (0x41) ends in 41 and 'X' (0x58) in 58, and distinct letters give distinct ids.
    return QUuid(QStringLiteral("{00000000-0000-4000-8000-0000000000%1}").arg(letter.unicode(), 2, 16, QChar(u'0')));
}

QList<SavedLink> listed()
{
    QList<SavedLink> out;
    for (QChar letter : QStringLiteral("ABCDEF")) {
        SavedLink link;
        link.id = idOf(letter);
        link.title = letter;
        out << link;
    }
    return out;
}

// Answers "-" for no id, the letter for A to F or X, and "?" for any other id, so an unexpected id
// fails a comparison visibly instead of matching some letter.
QString letterOf(const std::optional<QUuid>& id)
{
    if (!id)
        return QStringLiteral("-");
    for (QChar letter : QStringLiteral("ABCDEFX")) {
        if (idOf(letter) == *id)
            return letter;
    }
    return QStringLiteral("?");
}

// Walks the letters in a fixed order rather than the set, so the answer does not depend on QSet's
// iteration order; ids other than A to F and X are dropped without notice.
QString lettersOf(const QSet<QUuid>& ids)
{
    QString out;
    for (QChar letter : QStringLiteral("ABCDEFX")) {
        if (ids.contains(idOf(letter)))
            out += letter;
    }
    return out;
}

// Runs a sequence of events written one per word: "C" a click on C, "^C" a Ctrl-click, "+C" a Shift-click,
// "^+C" both, "2C" the second click of a double click, "tC" a tick of its box, "down"/"up" the arrows.
// Answers the links opened in the viewer, in order.
QString run(LinkSelection& selection, const QString& events)
{
    const QList<SavedLink> list = listed();
    QString opened;
    // SkipEmptyParts tolerates doubled spaces, and an empty script runs no events and opens
    // nothing.
    for (const QString& event : events.split(u' ', Qt::SkipEmptyParts)) {
        // The arrows are matched first because they are whole words; every other word names its
        // link by its last character.
        if (event == u"down" || event == u"up") {
            selection.step(event == u"down" ? 1 : -1, list);
            continue;
        }
        const QUuid id = idOf(event.back());
        if (event.startsWith(u't')) {
            selection.tick(id);
            continue;
        }
        LinkSelection::Modifiers modifiers;
        // '^' must lead the word while '+' may stand anywhere, so "^+C" sets both flags and tap
        // alone decides which one wins.
        modifiers.command = event.startsWith(u'^');
        modifiers.shift = event.contains(u'+');
        // A leading '2' passes a click count of 2; a true answer from tap means the viewer opened,
        // recorded here by the link's letter.
        if (selection.tap(id, list, modifiers, event.startsWith(u'2') ? 2 : 1))
            opened += event.back();
    }
    return opened;
}

} // namespace

class TestLinkSelection : public QObject
{
    Q_OBJECT
private slots:
    // Clicks, ticks and arrows move the selection, the picks and the anchor as the list shows them: Ctrl before
    // Shift, ranges from the anchor (or the selection when there is no anchor at all), a double click opens
    // the viewer only with nothing picked, arrows step from position 0 when the selection is not listed.
    void sequences_data()
    {
        // Each column holds letters: "-" for no id and "" for no picks; selectedBefore is applied
        // before the events run.
        QTest::addColumn<QString>("selectedBefore");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("opened");

        QTest::newRow("plain click selects and anchors") << "-"
                                                         << "C"
                                                         << "C"
                                                         << ""
                                                         << "C"
                                                         << "";
        QTest::newRow("ctrl-click picks the selection and the clicked") << "A"
                                                                        << "^B"
                                                                        << "B"
                                                                        << "AB"
                                                                        << "B"
                                                                        << "";
        QTest::newRow("ctrl-click again unpicks") << "A"
                                                  << "^B ^A"
                                                  << "A"
                                                  << "B"
                                                  << "A"
                                                  << "";
        QTest::newRow("ctrl-click on the selection leaves nothing picked") << "A"
                                                                           << "^A"
                                                                           << "A"
                                                                           << ""
                                                                           << "A"
                                                                           << "";
        // C selects and anchors C, +F picks C to F, then +B adds B to C from the same anchor, so
        // the picks grow to BCDEF rather than being replaced.
        QTest::newRow("shift range from the anchor, then further") << "-"
                                                                   << "C +F +B"
                                                                   << "B"
                                                                   << "BCDEF"
                                                                   << "C"
                                                                   << "";
        // With E selected and no anchor, +C picks E back to C and still leaves the anchor unset.
        QTest::newRow("shift without anchor starts at the selection") << "E"
                                                                      << "+C"
                                                                      << "C"
                                                                      << "CDE"
                                                                      << "-"
                                                                      << "";
        // Had Shift won, A to D would all be picked; only A and D shows that Ctrl decided.
        QTest::newRow("ctrl-shift counts as ctrl") << "A"
                                                   << "^+D"
                                                   << "D"
                                                   << "AD"
                                                   << "D"
                                                   << "";
        // X is clicked and anchored though unlisted, down moves the selection to B, and +D then
        // acts as a plain click because the anchor X is not in the list.
        QTest::newRow("shift with an anchor outside the list is a plain click") << "-"
                                                                                << "X down +D"
                                                                                << "D"
                                                                                << ""
                                                                                << "D"
                                                                                << "";
        QTest::newRow("shift with nothing at all is a plain click") << "-"
                                                                    << "+D"
                                                                    << "D"
                                                                    << ""
                                                                    << "D"
                                                                    << "";
        QTest::newRow("double click opens the viewer") << "-"
                                                       << "D 2D"
                                                       << "D"
                                                       << ""
                                                       << "D"
                                                       << "D";
        // D ticks into the picks and the second click of 2D ticks it back out, so the picks return
        // to AB while the anchor follows D and the selection stays B.
        QTest::newRow("clicks while picked tick, never open") << "A"
                                                              << "^B D 2D"
                                                              << "B"
                                                              << "AB"
                                                              << "D"
                                                              << "";
        // tC picks only C without adding the selection A, and the later click on E adds E to the
        // picks.
        QTest::newRow("a click while picked ticks it") << "A"
                                                       << "tC E"
                                                       << "A"
                                                       << "CE"
                                                       << "E"
                                                       << "";
        QTest::newRow("tick sets the anchor for a range") << "A"
                                                          << "tB +D"
                                                          << "D"
                                                          << "BCD"
                                                          << "B"
                                                          << "";
        // With no selection the step counts from position 0, so down lands on position 1, B; up in
        // the next row clamps at position 0, A.
        QTest::newRow("down from no selection takes the second") << "-"
                                                                 << "down"
                                                                 << "B"
                                                                 << ""
                                                                 << "-"
                                                                 << "";
        QTest::newRow("up from no selection takes the first") << "-"
                                                              << "up"
                                                              << "A"
                                                              << ""
                                                              << "-"
                                                              << "";
        QTest::newRow("down from an unlisted selection") << "X"
                                                         << "down"
                                                         << "B"
                                                         << ""
                                                         << "-"
                                                         << "";
        // E moves to F, then two more downs stay at F.
        QTest::newRow("down stops at the last") << "E"
                                                << "down down down"
                                                << "F"
                                                << ""
                                                << "-"
                                                << "";
        QTest::newRow("up stops at the first") << "B"
                                               << "up up"
                                               << "A"
                                               << ""
                                               << "-"
                                               << "";
        QTest::newRow("arrows leave picks and anchor") << "A"
                                                       << "^C down"
                                                       << "D"
                                                       << "AC"
                                                       << "C"
                                                       << "";
    }
    void sequences()
    {
        QFETCH(QString, selectedBefore);
        QFETCH(QString, events);
        LinkSelection selection;
        // A "-" leaves the selection unset; otherwise the link of the first letter is selected.
        if (selectedBefore != u"-")
            selection.setSelected(idOf(selectedBefore.front()));
        const QString opened = run(selection, events);
        QTEST(letterOf(selection.selected()), "selected");
        QTEST(lettersOf(selection.picked()), "picked");
        QTEST(letterOf(selection.anchor()), "anchor");
        QTEST(opened, "opened");
    }

    // Every click gives the list the keyboard focus; an arrow does not change it.
    void clickFocuses()
    {
        LinkSelection selection;
        // The arrow selects B without taking the focus; the Shift-click that follows extends from
        // B and still counts as a click for focus.
        selection.step(1, listed());
        QVERIFY(!selection.focused());
        run(selection, "+C");
        QVERIFY(selection.focused());
    }

    // The pane's reactions: appearing selects the first link only when nothing is selected and asks for the
    // focus while something is; a section change selects the new first link and empties the picks but keeps
    // the anchor; a search change keeps only the picks still listed, and clearing it brings none back.
    void reactions()
    {
        const QList<SavedLink> list = listed();
        LinkSelection selection;
        // An empty list gives nothing to select, so appeared answers false and asks for no focus.
        QVERIFY(!selection.appeared({}));
        QCOMPARE(selection.selected(), std::nullopt);
        QVERIFY(selection.appeared(list));
        QCOMPARE(letterOf(selection.selected()), QStringLiteral("A"));
        // X is not listed, yet appeared keeps it and still answers true because something is
        // selected.
        selection.setSelected(idOf('X'));
        QVERIFY(selection.appeared(list));
        QCOMPARE(letterOf(selection.selected()), QStringLiteral("X"));

        // C selects and anchors C, then ^E picks C and E and selects E.
        run(selection, "C ^E");
        QCOMPARE(lettersOf(selection.picked()), QStringLiteral("CE"));
        // list.mid(3) is D, E and F, so C drops from the picks while E stays.
        selection.queryChanged(list.mid(3)); // D, E, F still shown
        QCOMPARE(lettersOf(selection.picked()), QStringLiteral("E"));
        // Showing all six again does not restore C.
        selection.queryChanged(list);
        QCOMPARE(lettersOf(selection.picked()), QStringLiteral("E"));
        QCOMPARE(letterOf(selection.selected()), QStringLiteral("E"));

        // list.mid(2) starts at C, so C becomes the selection.
        selection.sectionChanged(list.mid(2));
        QCOMPARE(letterOf(selection.selected()), QStringLiteral("C"));
        QVERIFY(selection.picked().isEmpty());
        QCOMPARE(letterOf(selection.anchor()), QStringLiteral("E"));
        // An empty section leaves nothing to select.
        selection.sectionChanged({});
        QCOMPARE(selection.selected(), std::nullopt);
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, enough because this test constructs no widgets;
// the moc include compiles the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestLinkSelection)
#include "TestLinkSelection.moc"
