/*
 * Checks the folder editor's draft model against a real store built fresh for each test. It covers
 * the colour a new or edited folder starts with, how a typed name decides saving and the message
 * shown, what save() writes and which notice it raises, and which links the preview takes. Each
 * test opens a DraftFixture, may seed colours or notes into the store, then builds a FolderDraft
 * over a folder name, or std::nullopt for a new folder. It calls the setters before save().
 */
#include "folders/FolderDraft.h"
#include "store/LinkStore.h"
#include "support/StoreHarness.h"

#include <QTest>

namespace {

// A store holding one active link in each named folder, plus one archived link in "Old".
struct DraftFixture
{
    StoreHarness h;

    // Each folder gets one link titled "<folder> page". The links are written before open() so the
    // store loads them, and the opened store is returned.
    LinkStore& open(const QStringList& folders)
    {
        QList<SavedLink> links;
        for (const QString& folder : folders)
            links.append(StoreHarness::link(folder + QStringLiteral(" page"), folder));
        h.writeLinks(links);
        return h.open();
    }
    LinkStore& store() { return *h.store; }
    // Reads only the notes held in the store's settings, so a built-in description that was never
    // saved does not appear here.
    const FolderSettings::NameMap& notes() { return store().folderSettings().folderNotes(); }
};

} // namespace

// FolderColor must be a registered metatype before it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(FolderColor)

class TestFolderDraft : public QObject
{
    Q_OBJECT
private slots:
    // A new folder starts in the first colour no folder shows yet, picked or standard; an edited one in its own.
    void initialColour_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("picks"); // folder=colour
        QTest::addColumn<QString>("original");
        QTest::addColumn<FolderColor>("expected");
        // With no folder coloured, the first colour in swatch order, Blue, is free.
        QTest::newRow("empty library") << QStringList{} << QStringList{} << QString() << FolderColor::Blue;
        QTest::newRow("only blue used") << QStringList{"A"} << QStringList{"A=blue"} << QString()
                                        << FolderColor::Lavender;
        QTest::newRow("gap in the middle")
            << QStringList{"A", "B"} << QStringList{"A=blue", "B=lavender"} << QString() << FolderColor::Rose;
        // With every colour in use there is no gap, so the pick falls back to the first one, Blue.
        QTest::newRow("all seven used") << QStringList{"A", "B", "C", "D", "E", "F", "G"}
                                        << QStringList{"A=blue",  "B=lavender", "C=rose", "D=mint",
                                                       "E=peach", "F=butter",   "G=slate"}
                                        << QString() << FolderColor::Blue;
        // An edit ignores which colours are free and keeps the folder's own pick, even when Blue
        // is unused.
        QTest::newRow("editing keeps the pick")
            << QStringList{"A"} << QStringList{"A=butter"} << QStringLiteral("A") << FolderColor::Butter;
    }
    void initialColour()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, picks);
        QFETCH(QString, original);
        QFETCH(FolderColor, expected);
        DraftFixture f;
        LinkStore& store = f.open(folders);
        // "A=blue" splits at '=' into the colour name "blue" and the folder "A". Each colour name
        // has to be one FolderColors::fromName knows, because its result is dereferenced.
        for (const QString& pick : picks)
            store.folderColors().set(*FolderColors::fromName(pick.section('=', 1)), pick.section('=', 0, 0));
        // An empty original in the table means a new folder (std::nullopt); otherwise the draft
        // edits that folder.
        const FolderDraft draft(store, original.isEmpty() ? std::nullopt : std::optional<QString>(original));
        QCOMPARE(draft.color(), expected);
    }

    // The store's name rule as the editor shows it: an empty name only blocks saving; other problems are shown;
    // the edited folder never clashes with itself, so a change of letter case is allowed.
    void nameProblem_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<QString>("shown");
        // A blank name blocks saving but shows no message, so shown is empty in both of the first
        // two rows.
        QTest::newRow("empty") << QString() << QString() << false << QString();
        QTest::newRow("spaces only") << QString() << QStringLiteral("   ") << false << QString();
        // The name is trimmed and compared without case, so " inBOX " still hits the reserved
        // name.
        QTest::newRow("inbox any case") << QString() << QStringLiteral(" inBOX ") << false
                                        << QStringLiteral("Inbox is reserved for links still being sorted.");
        // The message uses the stored spelling "Dev", not the typed "dev".
        QTest::newRow("clash on a new folder")
            << QString() << QStringLiteral("dev") << false << QStringLiteral("You already have a folder called Dev.");
        QTest::newRow("clash while editing another") << QStringLiteral("Work") << QStringLiteral("DEV") << false
                                                     << QStringLiteral("You already have a folder called Dev.");
        QTest::newRow("own name, other case") << QStringLiteral("Dev") << QStringLiteral("dev") << true << QString();
        QTest::newRow("fresh name") << QString() << QStringLiteral("Recipes") << true << QString();
    }
    void nameProblem()
    {
        QFETCH(QString, original);
        QFETCH(QString, name);
        QFETCH(bool, canSave);
        QFETCH(QString, shown);
        DraftFixture f;
        FolderDraft draft(f.open({QStringLiteral("Dev"), QStringLiteral("Work")}),
                          original.isEmpty() ? std::nullopt : std::optional<QString>(original));
        draft.setName(name);
        QCOMPARE(draft.canSave(), canSave);
        // No problem becomes an empty string here, so those rows compare against QString().
        QCOMPARE(draft.shownProblem().value_or(QString()), shown);
    }

    // Saving a new folder trims name and note, creates it, writes its note and colour and says "Created";
    // an empty note still writes the notes setting (without an entry) and touches the settings clock.
    void savesNewFolder_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("hasEntry");
        // Trimming also removes the trailing newline, so the stored note becomes "soups and
        // bread".
        QTest::newRow("with note") << QStringLiteral("  soups and bread \n") << true;
        // Blanks trim to an empty note: no entry for Recipes, yet folderNotes must still exist in
        // the defaults.
        QTest::newRow("empty note") << QStringLiteral("   ") << false;
    }
    void savesNewFolder()
    {
        QFETCH(QString, note);
        QFETCH(bool, hasEntry);
        DraftFixture f;
        LinkStore& store = f.open({QStringLiteral("Dev")});
        FolderDraft draft(store, std::nullopt);
        draft.setName(QStringLiteral("  Recipes "));
        draft.setNote(note);
        draft.setColor(FolderColor::Peach);
        // The count is taken just before save(), so only writes made by save() can raise it.
        const int touches = f.h.settingsClock.touches;

        // save() returns the trimmed name it stored, "  Recipes " giving "Recipes".
        QCOMPARE(draft.save(), std::optional<QString>(QStringLiteral("Recipes")));
        QVERIFY(store.folderNames().contains(QStringLiteral("Recipes")));
        QCOMPARE(f.notes().contains(QStringLiteral("Recipes")), hasEntry);
        if (hasEntry)
            QCOMPARE(f.notes().value(QStringLiteral("Recipes")), QStringLiteral("soups and bread"));
        QVERIFY(f.h.defaults.contains(QStringLiteral("folderNotes")));
        QVERIFY(f.h.settingsClock.touches > touches);
        QCOMPARE(store.folderColors().color(QStringLiteral("Recipes")), FolderColor::Peach);
        // Exactly one notice appears, and it offers no undo.
        QCOMPARE(f.h.notice.shown.size(), 1);
        QCOMPARE(f.h.notice.shown.last().icon, QStringLiteral("folder-plus-duotone"));
        QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("Created “Recipes”"));
        QVERIFY(!f.h.notice.shown.last().undo);
    }

    // An edit says "Saved" only when the name, note or colour changed; the colour is stored every time. A
    // built-in folder shows its built-in description, and saving it untouched writes no note.
    void savesEdit_data()
    {
        QTest::addColumn<QString>("name");
        // "=" leaves the note the draft opened with, the built-in description of Dev.
        QTest::addColumn<QString>("note"); // "=" keeps the note shown
        QTest::addColumn<bool>("recolour");
        QTest::addColumn<bool>("notice");
        QTest::newRow("untouched") << QStringLiteral("Dev") << QStringLiteral("=") << false << false;
        QTest::newRow("spaces around the name") << QStringLiteral(" Dev  ") << QStringLiteral("=") << false << false;
        QTest::newRow("recoloured") << QStringLiteral("Dev") << QStringLiteral("=") << true << true;
        QTest::newRow("note edited") << QStringLiteral("Dev") << QStringLiteral("code") << false << true;
        // A change of letter case counts as a change, so this row saves as "dev" and shows "Saved
        // “dev”".
        QTest::newRow("letter case") << QStringLiteral("dev") << QStringLiteral("=") << false << true;
    }
    void savesEdit()
    {
        QFETCH(QString, name);
        QFETCH(QString, note);
        QFETCH(bool, recolour);
        QFETCH(bool, notice);
        DraftFixture f;
        LinkStore& store = f.open({QStringLiteral("Dev")});
        FolderDraft draft(store, QStringLiteral("Dev"));
        // Dev has no stored note, so the draft opens with the built-in description for Dev.
        QCOMPARE(draft.note(), FolderSettings::builtInNotes.value(QStringLiteral("Dev")));
        const FolderColor before = draft.color();
        draft.setName(name);
        if (note != QStringLiteral("="))
            draft.setNote(note);
        if (recolour)
            draft.setColor(before == FolderColor::Mint ? FolderColor::Rose : FolderColor::Mint);

        // The expected name is the trimmed input, so " Dev  " saves as "Dev" and counts as
        // untouched.
        const QString saved = name.trimmed();
        QCOMPARE(draft.save(), std::optional<QString>(saved));
        QVERIFY(store.folderNames().contains(saved));
        // The colour is read straight from the folderColors setting, which shows it was written
        // even in the untouched rows.
        QCOMPARE(f.h.defaults.value(QStringLiteral("folderColors")).toMap().value(saved).toString(),
                 FolderColors::name(draft.color()));
        // The built-in description is not written as a note. Only an edited note leaves an entry.
        QCOMPARE(f.notes().contains(saved), note != QStringLiteral("="));
        QCOMPARE(f.h.notice.shown.size(), notice ? 1 : 0);
        if (notice)
            QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("Saved “") + saved + QStringLiteral("”"));
    }

    // A note emptied while renaming is gone afterwards, not carried over to the new name by the rename.
    void renameDropsClearedNote()
    {
        DraftFixture f;
        LinkStore& store = f.open({QStringLiteral("Work")});
        // Work gets a stored note first, so the draft has something to carry when renaming.
        FolderSettings::NameMap notes{{QStringLiteral("Work"), QStringLiteral("office things")}};
        store.folderSettings().setFolderNotes(notes);
        FolderDraft draft(store, QStringLiteral("Work"));
        QCOMPARE(draft.note(), QStringLiteral("office things"));
        draft.setName(QStringLiteral("Job"));
        draft.setNote(QString());

        QVERIFY(draft.save());
        // The cleared note is found under neither the new name nor the old one.
        QVERIFY(!f.notes().contains(QStringLiteral("Job")));
        QVERIFY(!f.notes().contains(QStringLiteral("Work")));
        QCOMPARE(store.note(QStringLiteral("Job")), QString());
    }

    // While a problem stands, saving changes nothing and says nothing.
    void refusesProblemName()
    {
        DraftFixture f;
        LinkStore& store = f.open({QStringLiteral("Dev")});
        FolderDraft draft(store, std::nullopt);
        draft.setName(QStringLiteral("Inbox"));
        // The colour setting is taken as it is before the refused save, to show that save() leaves
        // it unchanged.
        const QVariant colours = f.h.defaults.value(QStringLiteral("folderColors"));
        QCOMPARE(draft.save(), std::nullopt);
        QCOMPARE(f.h.defaults.value(QStringLiteral("folderColors")), colours);
        QVERIFY(f.h.notice.shown.isEmpty());
    }

    // The preview shows the folder's first two active links in library order; a new folder shows none.
    void peeksAtActiveLinks()
    {
        DraftFixture f;
        // The archived link comes first in the list, so it would lead the preview if archived
        // links were counted.
        SavedLink archived = StoreHarness::link(QStringLiteral("Gone"), QStringLiteral("Dev"));
        archived.archivedAt = f.h.clock.now();
        // The AI link sits between One and Two, and Three comes third, so only the two-link cap
        // leaves it out.
        const QList<SavedLink> links{archived, StoreHarness::link(QStringLiteral("One"), QStringLiteral("Dev")),
                                     StoreHarness::link(QStringLiteral("Other"), QStringLiteral("AI")),
                                     StoreHarness::link(QStringLiteral("Two"), QStringLiteral("Dev")),
                                     StoreHarness::link(QStringLiteral("Three"), QStringLiteral("Dev"))};
        f.h.writeLinks(links);
        LinkStore& store = f.h.open();
        QCOMPARE(StoreHarness::titles(FolderDraft(store, QStringLiteral("Dev")).peek()),
                 (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
        // A new folder has no links to preview.
        QVERIFY(FolderDraft(store, std::nullopt).peek().isEmpty());
    }
};

// The draft needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFolderDraft)
#include "TestFolderDraft.moc"
