/*
 * Tests SidebarModel. Its static compute turns a list of links and the user's own folder names, at
 * a given time, into fixed rows, browser rows, folder rows, an All folders row, Settings and the
 * pins. The tests also cover how a SidebarRow presents itself and the pinned-keys hint. The live
 * model follows a LinkStore through SidebarFolderRows, a list model whose inserts, removals, data
 * changes and resets must let a follower keep an exact copy of the rows. Scripted edits and seeded
 * random edits check that the counts the model keeps always equal a count made from scratch.
 */
#include "sidebar/SidebarFolderRows.h"
#include "sidebar/SidebarModel.h"
#include "store/LinkStore.h"
#include "support/RandomEdits.h"
#include "support/StoreHarness.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// A fixed, UTC "now", so ages such as napping do not depend on when the test runs.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC);
using Kind = LibrarySection::Kind;
using Counts = QList<qsizetype>;

// A link saved `age` seconds before kNow; opened when `opened`.
SavedLink saved(const QString& title, const QString& folder, qint64 age = 3600, bool opened = false)
{
    // The URL is built from the title, so links with different titles get different URLs; the link
    // is saved age seconds before kNow.
    SavedLink link =
        SavedLink::make(QStringLiteral("https://%1.example/").arg(title), title, folder, kNow.addSecs(-age));
    if (opened)
        link.openedAt = kNow;
    return link;
}

// A Dev link with a browser source and an optional application id; an empty optional means no
// source or no id.
SavedLink from(const QString& title, const std::optional<QString>& source, const std::optional<QString>& appId = {})
{
    SavedLink link = saved(title, QStringLiteral("Dev"));
    link.source = source;
    link.sourceID = appId;
    return link;
}

// Takes the link by value and stamps it archived at kNow, so the caller's copy is left unchanged.
SavedLink archived(SavedLink link)
{
    link.archivedAt = kNow;
    return link;
}

QStringList titles(const QList<SidebarRow>& rows)
{
    QStringList out;
    for (const SidebarRow& row : rows)
        out << row.title;
    return out;
}

Counts counts(const QList<SidebarRow>& rows)
{
    Counts out;
    for (const SidebarRow& row : rows)
        out << row.count;
    return out;
}

// Turns folder entries into rows through row(), so they can be compared with SidebarFolderRows and
// fed to titles and counts.
QList<SidebarRow> rowsOf(const QList<SidebarFolder>& folders)
{
    QList<SidebarRow> out;
    for (const SidebarFolder& folder : folders)
        out << folder.row();
    return out;
}

// 7,776,000 seconds is 90 days of 86,400 seconds; a link must be older than this to nap.
constexpr qint64 kNap = 7'776'000;

} // namespace

class TestSidebarModel : public QObject
{
    Q_OBJECT
private slots:
    // A fixed US English locale keeps the "·" tooltips, the hint text and the localized name order
    // the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The fixed rows count the active links by folder, read state and age; archived links count only under
    // Archive; the Pinned row exists only while a link is pinned.
    void fixedRows_data()
    {
        QTest::addColumn<QList<SavedLink>>("links");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Counts>("expected");
        const QStringList five{"Inbox", "All links", "Unread", "Napping", "Archive"};
        // An empty library still has the five fixed rows, all at zero, and no Pinned row.
        QTest::newRow("empty library") << QList<SavedLink>{} << five << Counts{0, 0, 0, 0, 0};
        SavedLink pinnedLink = saved("p", "Dev", 60, true);
        pinnedLink.pin = 4;
        SavedLink archivedPin = archived(saved("ap", "Dev", 60));
        archivedPin.pin = 1;
        // Worked counts: Inbox 3 (new, read, old; "gone" is archived, and "inbox" is a different
        // folder); All 7, the nine links minus the two archived; Unread 4 (new, old, edge, inbox);
        // Napping 1, only old; Archive 2 (gone, ap); Pinned 1, because the archived pin does not
        // count.
        QTest::newRow("mixed") << QList<SavedLink>{
            saved("new", "Inbox"),                       // inbox, unread
            saved("read", "Inbox", 60, true),            // inbox
            saved("old", "Inbox", kNap + 86400),         // inbox, unread, napping
            saved("edge", "Dev", kNap),                  // unread, exactly 90 days: not napping
            saved("oldRead", "Dev", kNap + 86400, true), // opened: neither
            saved("inbox", "inbox"),                     // lower case is a folder of its own
            archived(saved("gone", "Inbox", kNap + 86400)),
            pinnedLink,
            archivedPin,
        } << (five + QStringList{"Pinned"}) << Counts{3, 7, 4, 1, 2, 1};
    }
    void fixedRows()
    {
        QFETCH(QList<SavedLink>, links);
        QFETCH(QStringList, rows);
        QFETCH(Counts, expected);
        const SidebarContent content = SidebarModel::compute(links, {}, kNow);
        QCOMPARE(titles(content.fixed), rows);
        QCOMPARE(counts(content.fixed), expected);
        // Only the first fixed row, Inbox, is drawn as a pill.
        QCOMPARE(content.fixed.first().pill, true);
        for (const SidebarRow& row : content.fixed.sliced(1))
            QVERIFY(!row.pill);
        // The pinned list must agree with the Pinned row: one link when the row is present, none
        // otherwise.
        QCOMPARE(content.pinned.size(), rows.size() == 6 ? 1 : 0);
    }

    // What a row shows beside its title (pill, count or nothing), whether it carries a dot when collapsed,
    // and its collapsed tooltip.
    void rowLooks_data()
    {
        QTest::addColumn<SidebarRow>("row");
        QTest::addColumn<int>("trailing");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<QString>("help");
        // Builds a fixed row whose title comes from its section, so the expected tooltips follow
        // the section's own titles.
        const auto make = [](Kind kind, qsizetype count, bool pill = false) {
            SidebarRow row;
            row.section = LibrarySection::fixed(kind);
            row.title = row.section.title();
            row.count = count;
            row.pill = pill;
            return row;
        };
        using T = SidebarRow::Trailing;
        // A count of zero hides the pill or count and the dot, and drops the " · n" part of the
        // tooltip.
        QTest::newRow("inbox with links") << make(Kind::Inbox, 3, true) << int(T::Pill) << true << "Inbox · 3";
        QTest::newRow("empty inbox") << make(Kind::Inbox, 0, true) << int(T::None) << false << "Inbox";
        QTest::newRow("unread") << make(Kind::Unread, 3) << int(T::Count) << true << "Unread · 3";
        QTest::newRow("nothing unread") << make(Kind::Unread, 0) << int(T::None) << false << "Unread";
        // Napping, Archive and All links show a count but never a dot.
        QTest::newRow("napping") << make(Kind::Napping, 2) << int(T::Count) << false << "Napping · 2";
        QTest::newRow("archive") << make(Kind::Archive, 5) << int(T::Count) << false << "Archive · 5";
        QTest::newRow("all links") << make(Kind::All, 4) << int(T::Count) << false << "All links · 4";
        SidebarRow folder;
        folder.section = LibrarySection::folder(QStringLiteral("Empty"));
        folder.title = QStringLiteral("Empty");
        folder.tinted = true;
        // A folder row at zero still trails a Count, unlike the fixed rows, but its tooltip leaves
        // the zero out.
        QTest::newRow("empty folder") << folder << int(T::Count) << false << "Empty";
        QTest::newRow("settings") << make(Kind::Settings, 0) << int(T::None) << false << "Settings";
    }
    void rowLooks()
    {
        QFETCH(SidebarRow, row);
        QFETCH(int, trailing);
        QFETCH(bool, dot);
        QFETCH(QString, help);
        QCOMPARE(int(row.trailing()), trailing);
        QCOMPARE(row.dot(), dot);
        QCOMPARE(row.help(true), help);
        // Every row gives an empty tooltip when not collapsed.
        QCOMPARE(row.help(false), QString());
    }

    // Browsers: one row per exact source of the active links, most links first, then by name in the
    // localized standard order; the icon comes from the first link of the group that names an application.
    void browsers_data()
    {
        QTest::addColumn<QList<SavedLink>>("links");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<Counts>("expected");
        QTest::addColumn<QStringList>("icons");
        QTest::addColumn<QStringList>("appIds");
        // Links without a source give no browser rows at all.
        QTest::newRow("no sources") << QList<SavedLink>{from("a", {}), from("b", {})} << QStringList{} << Counts{}
                                    << QStringList{} << QStringList{};
        // With all counts equal, the order is by name: "Nova 2" comes before "Nova 10", so numbers
        // inside names compare by value, and "nova" and "Nova" are separate sources.
        QTest::newRow("equal counts by name")
            << QList<SavedLink>{from("1", "Nova 10"), from("2", "nova"), from("3", "Atlas"), from("4", "Nova 2")}
            << QStringList{"Atlas", "nova", "Nova 2", "Nova 10"} << Counts{1, 1, 1, 1}
            << QStringList(4, "app-window-duotone") << QStringList(4, "");
        // The two archived Arc links are not counted, so Zen's 2 leads; "safari" and "Safari" are
        // separate rows, tied on count and kept in library order.
        QTest::newRow("larger count first, archived not counted")
            << QList<SavedLink>{from("1", "Arc"),           from("2", "Zen"),           from("3", "Zen"),
                                archived(from("4", "Arc")), archived(from("5", "Arc")), from("6", "safari"),
                                from("7", "Safari")}
            << QStringList{"Zen", "Arc", "safari", "Safari"} << Counts{2, 1, 1, 1} // equal names keep library order
            << QStringList(4, "app-window-duotone") << QStringList(4, "");
        // Firefox's first link names no application, so the second link's id is taken and
        // "other.id" is ignored. "AI assistant" gets its own icon but "ai assistant" does not, so
        // the icon depends on the exact name.
        QTest::newRow("icon from the first link naming an application")
            << QList<SavedLink>{from("1", "Firefox"), from("2", "Firefox", "org.mozilla.firefox"),
                                from("3", "Firefox", "other.id"), from("4", "AI assistant"), from("5", "ai assistant")}
            << QStringList{"Firefox", "AI assistant", "ai assistant"} << Counts{3, 1, 1}
            << QStringList{"app-window-duotone", "brain-duotone", "app-window-duotone"}
            << QStringList{"org.mozilla.firefox", "", ""};
    }
    void browsers()
    {
        QFETCH(QList<SavedLink>, links);
        QFETCH(QStringList, names);
        QFETCH(Counts, expected);
        QFETCH(QStringList, icons);
        QFETCH(QStringList, appIds);
        const SidebarContent content = SidebarModel::compute(links, {}, kNow);
        QCOMPARE(titles(content.browsers), names);
        QCOMPARE(counts(content.browsers), expected);
        for (qsizetype i = 0; i < content.browsers.size(); ++i) {
            const SidebarRow& row = content.browsers[i];
            // Each browser row's section is keyed by the exact source name.
            QCOMPARE(row.section, LibrarySection::browser(names[i]));
            QCOMPARE(row.icon, icons[i]);
            // A missing application id is compared as an empty string.
            QCOMPARE(row.appId.value_or(QString()), appIds[i]);
        }
    }

    // "All folders" counts the folder names, the user's empty folders included; each folder row counts its
    // active links (0 shows too) and never Inbox or archived links.
    void folders()
    {
        // Worked counts: the folder names are Dev, the user's Empty and art. Inbox is left out,
        // and Gone, which holds only an archived link, does not appear, giving 3. Dev counts 2
        // because d is archived, Empty 0 and art 1.
        const QList<SavedLink> links{saved("a", "Dev"),
                                     saved("b", "Dev"),
                                     saved("c", "Inbox"),
                                     archived(saved("d", "Dev")),
                                     archived(saved("e", "Gone")),
                                     saved("f", "art")};
        const SidebarContent content = SidebarModel::compute(links, {QStringLiteral("Empty")}, kNow);
        QCOMPARE(content.allFolders.title, QStringLiteral("All folders"));
        QCOMPARE(content.allFolders.icon, QStringLiteral("folders-duotone"));
        QCOMPARE(content.allFolders.count, 3);
        QCOMPARE(titles(rowsOf(content.folders)), QStringList({"Dev", "Empty", "art"}));
        QCOMPARE(counts(rowsOf(content.folders)), Counts({2, 0, 1}));
        for (const SidebarRow& row : rowsOf(content.folders)) {
            QVERIFY(row.tinted);
            QCOMPARE(row.icon, QStringLiteral("folder-simple-duotone"));
            QCOMPARE(row.section, LibrarySection::folder(row.title));
        }
        QCOMPARE(content.settings.title, QStringLiteral("Settings"));
        // Settings never shows anything beside its title.
        QCOMPARE(content.settings.trailing(), SidebarRow::Trailing::None);
    }

    // The flyout's hint names the keys of at most eight pins.
    void pinnedHint_data()
    {
        QTest::addColumn<int>("pins");
        QTest::addColumn<QString>("hint");
        // The hint shows the range of keys with an en dash and stops at 8, however many pins there
        // are.
        QTest::newRow("three") << 3 << "Ctrl+1–3 in the tray";
        QTest::newRow("eight") << 8 << "Ctrl+1–8 in the tray";
        QTest::newRow("twelve") << 12 << "Ctrl+1–8 in the tray";
    }
    void pinnedHint()
    {
        QFETCH(int, pins);
        QFETCH(QString, hint);
        QCOMPARE(SidebarModel::pinnedHint(pins), hint);
    }

    // The model follows the store: pins come in pin order, unpinning the last one takes the Pinned row
    // away, and a new empty folder shows at once.
    void followsTheStore()
    {
        StoreHarness h;
        // Pins 7 and 2 put b before a, even though a comes first in the file.
        QList<SavedLink> links{StoreHarness::link("a", "Dev"), StoreHarness::link("b", "Dev")};
        links[0].pin = 7;
        links[1].pin = 2;
        h.writeLinks(links);
        LinkStore& store = h.open();
        SidebarModel model(store, h.clock);
        QSignalSpy changed(&model, &SidebarModel::changed);
        QCOMPARE(StoreHarness::ids(model.content().pinned), QList<QUuid>({links[1].id, links[0].id}));
        QCOMPARE(model.content().fixed.last().title, QStringLiteral("Pinned"));

        // Each unpin emits changed once, hence the count of 2; once the last pin goes, the fixed
        // rows drop back to five.
        store.pins().togglePin(*store.find(links[0].id));
        store.pins().togglePin(*store.find(links[1].id));
        QVERIFY(model.content().pinned.isEmpty());
        QCOMPARE(model.content().fixed.size(), 5);
        QCOMPARE(changed.size(), 2);

        store.folders().addFolder(QStringLiteral("Fresh"));
        // The new empty folder shows straight away; by the next check, changed has fired three
        // times in all, across the unpins, addFolder and refresh.
        QCOMPARE(titles(rowsOf(model.content().folders)), QStringList({"Dev", "Fresh"}));
        model.refresh();
        QCOMPARE(changed.size(), 3);
    }

    // The folder list's model tells a list only what changed, as the library changes: folders that come and
    // go are rows put in and taken out where they stand, each run told once and the rows around them
    // untouched; a changed count is that row changed; and only a change in many places at once makes the list
    // afresh. Steps: "+F" saves a link in F, "-F" deletes F's links (the store then says only that the whole
    // list changed), "F>G" moves F's links to G, "*F" makes an empty folder F of the user's own.
    void folderRowsTellWhatChanged_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("steps");
        // The told column records the signals in the order they arrive.
        QTest::addColumn<QStringList>("told"); // "+2-3": rows 2 to 3 put in; "-1-1": row 1 taken out; "=2": row 2
        const QStringList abcd{"A", "B", "C", "D"};
        // Row 0 is All folders and A is row 1, so B goes in at row 2; row 0 then changes because
        // the name count grows.
        QTest::newRow("one in the middle") << QStringList{"A", "C"} << QStringList{"+B"} << QStringList{"+2-2", "=0"};
        QTest::newRow("two at the end") << QStringList{"A"} << QStringList{"+B", "+C"}
                                        << QStringList{"+2-2", "+3-3", "=0"};
        QTest::newRow("into none") << QStringList{} << QStringList{"+A"} << QStringList{"+1-1", "=0"};
        // B already exists, so only its count changes at row 2; the number of names stays 4, so
        // row 0 is not told.
        QTest::newRow("a count") << abcd << QStringList{"+B"} << QStringList{"=2"};
        // A's links move to B, so A leaves row 1, B (now row 1) changes its count, and then row 0
        // changes.
        QTest::newRow("moved") << abcd << QStringList{"A>B"} << QStringList{"-1-1", "=1", "=0"};
        // A rename removes and inserts at the same row; the name count stays 4, so row 0 is not
        // told.
        QTest::newRow("renamed") << abcd << QStringList{"B>Bb"} << QStringList{"-2-2", "+2-2"};
        // Only addFolders acts here, because the edit below ignores "*" steps; Bb goes in after B,
        // at row 3.
        QTest::newRow("one of one's own") << abcd << QStringList{"*Bb"} << QStringList{"+3-3", "=0"};
        QTest::newRow("the first deleted") << abcd << QStringList{"-A"} << QStringList{"-1-1", "=0"};
        // The four removals come as one run, rows 1 to 4, told once.
        QTest::newRow("all deleted") << abcd << QStringList{"-A", "-B", "-C", "-D"} << QStringList{"-1-4", "=0"};
        // B goes out and Ba comes in at row 2, while E and F come in together as rows 5 to 6.
        QTest::newRow("here and there at once")
            << abcd << QStringList{"-B", "+Ba", "+E", "+F"} << QStringList{"-2-2", "+2-2", "+5-6", "=0"};
        // 140 folders, F000 to F139, with every other one deleted: 70 scattered removals, for
        // which a reset is expected.
        QStringList many;
        QStringList everyOther;
        for (int i = 0; i < 140; ++i) {
            many << QStringLiteral("F%1").arg(i, 3, 10, QChar(u'0'));
            if (i % 2 == 0)
                everyOther << QStringLiteral("-") + many.last();
        }
        QTest::newRow("many places at once") << many << everyOther << QStringList{"reset", "=0"};
    }
    void folderRowsTellWhatChanged()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, told);
        StoreHarness h;
        QList<SavedLink> links;
        for (const QString& folder : before)
            links << StoreHarness::link(folder, folder);
        h.writeLinks(links);
        LinkStore& store = h.open();
        SidebarModel model(store, h.clock);
        SidebarFolderRows& rows = model.folderRows();
        QStringList heard;
        // hear returns a slot that records its sign with the first and last rows.
        const auto hear = [&](const char* sign) {
            return [&heard, sign](const QModelIndex&, int first, int last) {
                heard << QStringLiteral("%1%2-%3").arg(QLatin1String(sign)).arg(first).arg(last);
            };
        };
        connect(&rows, &QAbstractItemModel::rowsInserted, this, hear("+"));
        connect(&rows, &QAbstractItemModel::rowsRemoved, this, hear("-"));
        connect(&rows, &QAbstractItemModel::modelReset, this, [&] { heard << QStringLiteral("reset"); });
        // Each row inside a dataChanged range is recorded on its own.
        connect(&rows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& first, const QModelIndex& last) {
            for (int row = first.row(); row <= last.row(); ++row)
                heard << QStringLiteral("=%1").arg(row);
        });

        QStringList custom;
        for (const QString& step : std::as_const(steps)) {
            if (step.startsWith(u'*'))
                custom << step.mid(1);
        }
        // Custom folders are added before and outside the edit, so their signals are heard first.
        if (!custom.isEmpty())
            store.folders().addFolders(custom);
        // All the steps run in one change; the returned flag tells the store whether anything was
        // edited.
        store.change([&](LibraryEdit& edit) {
            bool changed = false;
            for (const QString& step : std::as_const(steps)) {
                const QString folder = step.mid(1);
                if (step.startsWith(u'+')) {
                    // Saves a link titled "<F>-new" in folder F.
                    edit.prepend(StoreHarness::link(folder + QStringLiteral("-new"), folder));
                    changed = true;
                } else if (step.startsWith(u'-')) {
                    // removeIf returns how many links it removed, so deleting a folder with no
                    // links counts as no change.
                    changed |= edit.removeIf([&](const SavedLink& link) { return link.folder == folder; }) > 0;
                } else if (const qsizetype arrow = step.indexOf(u'>'); arrow > 0) {
                    // Walks a separate QList built from the store's links, so edits made during
                    // the walk don't change the list being walked.
                    for (const SavedLink& link : QList<SavedLink>(store.links())) {
                        if (link.folder == step.left(arrow))
                            changed |=
                                edit.edit(link.id, [&](SavedLink& moved) { moved.folder = step.mid(arrow + 1); });
                    }
                }
            }
            return changed;
        });
        QCOMPARE(heard, told);
        // The rows are checked against a count made from scratch, with the custom folders taken
        // from the store.
        const SidebarContent fresh = SidebarModel::compute(store.links(), store.folderSettings().customFolders(), kNow);
        // Row 0 is All folders, so there is one more row than there are folders.
        QCOMPARE(rows.rowCount(), fresh.folders.size() + 1);
        QCOMPARE(rows.at(0), fresh.allFolders);
        for (int row = 1; row < rows.rowCount(); ++row) {
            QCOMPARE(rows.at(row), fresh.folders.at(row - 1).row());
            // indexOf maps a section back to the row it stands at.
            QCOMPARE(rows.indexOf(rows.at(row).section), row);
            QCOMPARE(rows.data(rows.index(row), Qt::DisplayRole).toString(), fresh.folders.at(row - 1).name);
            QCOMPARE(rows.data(rows.index(row), SidebarFolderRows::CountRole).toLongLong(),
                     fresh.folders.at(row - 1).count);
        }
        // A folder that has gone is no longer found: indexOf gives -1.
        for (const QString& name : before) {
            if (!titles(rowsOf(fresh.folders)).contains(name))
                QCOMPARE(rows.indexOf(LibrarySection::folder(name)), -1);
        }
    }

    // The counts kept as the library changes stay those a count from scratch gives, whatever the change:
    // links saved, imported, removed, filed in bursts, edited in bulk, and changed by a follower while the
    // store is still telling the others.
    void followsRandomChanges_data()
    {
        QTest::addColumn<unsigned>("seed");
        // Three fixed seeds, so every run makes the same edits.
        for (unsigned seed : {1u, 2u, 3u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void followsRandomChanges()
    {
        QFETCH(unsigned, seed);
        StoreHarness h;
        // Starts from 60 generated links made with the same seed.
        h.writeLinks(RandomEdits::library(60, h.clock.now(), seed));
        LinkStore& store = h.open();
        RandomEdits edits(store, h.clock.now(), seed);
        SidebarModel model(store, h.clock);
        // A list that follows the folder rows only as they are told, as the sidebar's list does.
        SidebarFolderRows& rows = model.folderRows();
        // shown holds rows 1 onward, rebuilt only from the signals, never read back in bulk except
        // on reset.
        QList<SidebarRow> shown;
        const auto showAll = [&] {
            shown.clear();
            for (int row = 1; row < rows.rowCount(); ++row)
                shown.append(rows.at(row));
        };
        showAll();
        connect(&rows, &QAbstractItemModel::modelReset, this, showAll);
        connect(&rows, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row)
                shown.insert(row - 1, rows.at(row));
        });
        connect(&rows, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) { shown.remove(first - 1, last - first + 1); });
        connect(&rows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& first, const QModelIndex& last) {
            // The loop starts at row 1, because a change to row 0 has no entry in shown.
            for (int row = std::max(first.row(), 1); row <= last.row(); ++row)
                shown[row - 1] = rows.at(row);
        });
        // After each of the 150 random steps, both the signal-built list and the kept content must
        // equal a fresh compute.
        for (int step = 0; step < 150; ++step) {
            edits.step();
            const SidebarContent fresh = SidebarModel::compute(store.links(), {}, h.clock.now());
            const SidebarContent& kept = model.content();
            QCOMPARE(shown, rowsOf(fresh.folders));
            QCOMPARE(kept.fixed, fresh.fixed);
            QCOMPARE(kept.browsers, fresh.browsers);
            QCOMPARE(kept.folders, fresh.folders);
            QCOMPARE(kept.allFolders, fresh.allFolders);
            // Pins are compared by id and in order.
            QCOMPARE(StoreHarness::ids(kept.pinned), StoreHarness::ids(fresh.pinned));
        }
    }
};

// The tests run without a GUI.
QTEST_GUILESS_MAIN(TestSidebarModel)
#include "TestSidebarModel.moc"
