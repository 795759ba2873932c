/*
 * Tests the numbering behind the store's pins() object. Each case writes links through
 * StoreHarness, opens the store, then drives togglePin or movePin. It then checks the resulting
 * pin values, the order pinned() returns, the notice text and icon, and how many sync calls were
 * made. The helpers below make titles double as indices, so expected orders read as lists of
 * titles.
 */
#include "store/LinkStore.h"
#include "support/StoreHarness.h"

#include <QTest>
#include <limits>

namespace {

// Builds count links titled l0, l1, … in folder "Dev", so that link i carries title "l" followed
// by i.
QList<SavedLink> links(int count)
{
    QList<SavedLink> out;
    for (int i = 0; i < count; ++i)
        out.append(StoreHarness::link(QStringLiteral("l%1").arg(i), "Dev"));
    return out;
}

// Keeps list order, so a pinned() result compares directly with an expected title order.
QStringList titles(const QList<SavedLink>& list)
{
    QStringList out;
    for (const SavedLink& l : list)
        out.append(l.title);
    return out;
}

} // namespace

class TestPins : public QObject
{
    Q_OBJECT
private slots:
    // The first pin gets 0 and names its key; the ninth names none; unpinning leaves a gap.
    void pinNumbersAndNotices()
    {
        StoreHarness h;
        const QList<SavedLink> all = links(9);
        h.writeLinks(all);
        LinkStore& store = h.open();
        store.pins().togglePin(all[0]);
        QCOMPARE(store.find(all[0].id)->pin, qint64(0));
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Pinned “l0” · Ctrl+1"));
        QCOMPARE(h.notice.shown.last().icon, QStringLiteral("push-pin-duotone"));
        for (int i = 1; i < 9; ++i)
            store.pins().togglePin(all[i]);
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Pinned “l8”"));
        // Passes the stored record, which carries the pin just given, rather than all[1], whose
        // pin was never set.
        store.pins().togglePin(*store.find(all[1].id));
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("Unpinned “l1”"));
        // The pins of l0 and l2 stay at 0 and 2 after l1 is removed, so the numbers are not
        // compacted.
        QCOMPARE(store.find(all[0].id)->pin, qint64(0));
        QCOMPARE(store.find(all[2].id)->pin, qint64(2));
    }

    // Twelve active pins refuse a thirteenth; an archived pin does not count but its number is taken.
    void limitAndArchivedPins()
    {
        StoreHarness h;
        QList<SavedLink> all = links(14);
        // Eleven active pins 0 to 10 plus archived l11 at 14 make the new pin 15, one past the
        // highest number in use. pinned() still counts 12 because the archived one is left out.
        for (int i = 0; i < 11; ++i)
            all[i].pin = i;
        all[11].pin = 14;
        all[11].archivedAt = h.clock.now();
        h.writeLinks(all);
        LinkStore& store = h.open();
        store.pins().togglePin(all[12]);
        QCOMPARE(store.find(all[12].id)->pin, qint64(15));
        QCOMPARE(store.pins().pinned().size(), 12);
        // Snapshot taken so the refused toggle can be shown to send nothing to sync.
        const int writes = h.sync.calls.size();
        store.pins().togglePin(all[13]);
        QCOMPARE(h.notice.shown.last().text, QStringLiteral("You can pin up to 12 links. Unpin one first."));
        QCOMPARE(h.notice.shown.last().icon, QStringLiteral("warning-circle-duotone"));
        QVERIFY(!store.find(all[13].id)->pin);
        QCOMPARE(h.sync.calls.size(), writes);
    }

    // Dropping a pin onto another takes the target's place and renumbers from 0; no-ops write nothing.
    void movePin_data()
    {
        QTest::addColumn<int>("moving");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("down") << 0 << 2 << QStringList({"l1", "l2", "l0", "l3"});
        QTest::newRow("up") << 3 << 1 << QStringList({"l0", "l3", "l1", "l2"});
        QTest::newRow("onto itself") << 1 << 1 << QStringList({"l0", "l1", "l2", "l3"});
        QTest::newRow("onto unpinned") << 1 << 4 << QStringList({"l0", "l1", "l2", "l3"});
    }
    void movePin()
    {
        QFETCH(int, moving);
        QFETCH(int, target);
        QFETCH(QStringList, order);
        StoreHarness h;
        QList<SavedLink> all = links(5);
        // Pins 0, 10, 20 and 30 are spaced apart, so renumbering is visible. For example, "down"
        // gives l1, l2, l0, l3 with pins 0, 1, 2 and 3.
        for (int i = 0; i < 4; ++i)
            all[i].pin = i * 10;
        h.writeLinks(all);
        LinkStore& store = h.open();
        const int writes = h.sync.calls.size();
        store.pins().movePin(all[moving].id, all[target].id);
        const QList<SavedLink> pinned = store.pins().pinned();
        QCOMPARE(titles(pinned), order);
        // Only rows whose order differs expect exactly one sync call; the two no-op rows expect
        // none.
        const bool changed = order != QStringList({"l0", "l1", "l2", "l3"});
        QCOMPARE(h.sync.calls.size(), writes + (changed ? 1 : 0));
        if (changed) {
            for (int i = 0; i < pinned.size(); ++i)
                QCOMPARE(pinned[i].pin, qint64(i));
        }
    }

    // When the highest number in use is the largest there is, pins are renumbered instead of overflowing.
    void pinNumberNeverOverflows()
    {
        StoreHarness h;
        QList<SavedLink> all = links(3);
        all[0].pin = 5;
        // Pinning l2 would need one past the largest qint64. Instead, all three are renumbered by
        // their old order, from 5 and max to 0, 1 and 2. The archived l1 stays out of pinned().
        all[1].pin = std::numeric_limits<qint64>::max();
        all[1].archivedAt = h.clock.now();
        h.writeLinks(all);
        LinkStore& store = h.open();
        store.pins().togglePin(all[2]);
        QCOMPARE(store.find(all[0].id)->pin, qint64(0));
        QCOMPARE(store.find(all[1].id)->pin, qint64(1));
        QCOMPARE(store.find(all[2].id)->pin, qint64(2));
        QCOMPARE(titles(store.pins().pinned()), QStringList({"l0", "l2"}));
    }
};

QTEST_GUILESS_MAIN(TestPins)
#include "TestPins.moc"
