#include "../links/LinksFixture.h"
#include "details/NoteDraft.h"

#include <QTest>

using namespace std::chrono_literals;

class TestNoteDraft : public QObject
{
    Q_OBJECT
private slots:
    // Typing is written once it pauses for 0.4 s, as one write of the last text; an empty text stores none.
    void writesWhenTypingPauses()
    {
        LinksFixture f;
        f.open({f.link("A")});
        NoteDraft draft(f.store(), f.h.scheduler);
        draft.show(f.byTitle("A"));
        draft.edit(QStringLiteral("h"));
        f.h.scheduler.advance(300ms);
        draft.edit(QStringLiteral("hi"));
        f.h.scheduler.advance(300ms);
        QVERIFY(!f.byTitle("A").note);
        f.h.scheduler.advance(100ms);
        QCOMPARE(f.byTitle("A").note, QStringLiteral("hi"));
        QVERIFY(!draft.pending());
        draft.edit(QString());
        f.h.scheduler.advance(400ms);
        QVERIFY(!f.byTitle("A").note.has_value());
    }

    // Switching links hands over the typed text at once, loads the other note and never copies text across;
    // a store change to the same link keeps the text as typed.
    void switchingLinks()
    {
        LinksFixture f;
        SavedLink b = f.link("B");
        b.note = QStringLiteral("old B");
        f.open({f.link("A"), b});
        NoteDraft draft(f.store(), f.h.scheduler);
        draft.show(f.byTitle("A"));
        QCOMPARE(draft.text(), QString());
        draft.edit(QStringLiteral("typed A"));
        f.store().edits().markRead(f.byTitle("A")); // a store change to the shown link
        draft.show(f.byTitle("A"));
        QCOMPARE(draft.text(), "typed A");
        draft.show(f.byTitle("B"));
        QCOMPARE(f.byTitle("A").note, QStringLiteral("typed A"));
        QCOMPARE(draft.text(), "old B");
        f.h.scheduler.advance(1s);
        QCOMPARE(f.byTitle("B").note, QStringLiteral("old B"));
        QVERIFY(!draft.pending());
    }

    // A note changed elsewhere (an agent's) while its link shows is not undone by the text loaded before it:
    // neither switching links nor closing writes a note nobody typed; typing after it still goes in.
    void changedElsewhere()
    {
        LinksFixture f;
        SavedLink a = f.link("A");
        a.note = QStringLiteral("shown");
        f.open({a, f.link("B")});
        {
            NoteDraft draft(f.store(), f.h.scheduler);
            draft.show(f.byTitle("A"));
            f.store().edits().setNote(f.byTitle("A"), QStringLiteral("agent"));
            draft.show(f.byTitle("B"));
            QCOMPARE(f.byTitle("A").note, QStringLiteral("agent"));
            draft.show(f.byTitle("A"));
            f.store().edits().setNote(f.byTitle("A"), QStringLiteral("agent again"));
        }
        QCOMPARE(f.byTitle("A").note, QStringLiteral("agent again"));

        NoteDraft draft(f.store(), f.h.scheduler);
        draft.show(f.byTitle("A"));
        draft.edit(QStringLiteral("typed"));
        f.h.scheduler.advance(400ms);
        f.store().edits().setNote(f.byTitle("A"), QStringLiteral("agent last"));
        draft.flush();
        QCOMPARE(f.byTitle("A").note, QStringLiteral("agent last"));
    }

    // Closing (the draft going) hands over what waits; a link deleted meanwhile is left alone.
    void closingAndDeleted()
    {
        LinksFixture f;
        f.open({f.link("A"), f.link("B")});
        {
            NoteDraft draft(f.store(), f.h.scheduler);
            draft.show(f.byTitle("A"));
            draft.edit(QStringLiteral("kept"));
        }
        QCOMPARE(f.byTitle("A").note, QStringLiteral("kept"));

        NoteDraft draft(f.store(), f.h.scheduler);
        draft.show(f.byTitle("B"));
        draft.edit(QStringLiteral("lost with it"));
        f.store().linkArchive().deleteLink(f.byTitle("B"));
        draft.flush();
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.note.has_value(); }), "A");
    }
};

QTEST_GUILESS_MAIN(TestNoteDraft)
#include "TestNoteDraft.moc"
