/*
 * Tests dragging a pinned link onto another to reorder the pins. Each drop row builds a store of
 * five links, of which the first four are pinned, and turns the "$n" placeholders in the dragged
 * strings into link n's payload. It then checks whether PinReorder::drop accepts the drop and
 * reads back the pinned titles in order. The payload test checks the exact text a drag carries.
 */
#include "sidebar/PinReorder.h"
#include "store/LinkStore.h"
#include "support/StoreHarness.h"

#include <QTest>

class TestPinReorder : public QObject
{
    Q_OBJECT
private slots:
    // A drop is refused unless its first string is a UUID; an accepted drop moves the dragged pin into the
    // target's place, and a UUID that names no pin is accepted but changes nothing.
    void drop_data()
    {
        // A null QString in either column stands for no string at all, so a row can pass zero, one
        // or two strings.
        QTest::addColumn<QString>("first"); // "$0".."$3": the text of that link's id
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("order");
        // Pins 0, 10, 20 and 30 put p0 to p3 in this order; p4 has no pin and never appears in the
        // pinned list.
        const QStringList unchanged{"p0", "p1", "p2", "p3"};
        QTest::newRow("no strings") << QString() << QString() << 1 << false << unchanged;
        QTest::newRow("foreign text") << "hello"
                                      << "$0" << 1 << false << unchanged;
        QTest::newRow("braced id") << "{$0}" << QString() << 1 << false << unchanged;
        // Dragging p0 onto p3 takes p0 out and puts it where p3 stood, so p1, p2 and p3 each move
        // up one place.
        QTest::newRow("first onto last") << "$0" << QString() << 3 << true << QStringList{"p1", "p2", "p3", "p0"};
        QTest::newRow("last onto first") << "$3" << QString() << 0 << true << QStringList{"p3", "p0", "p1", "p2"};
        // "$3lower" is p3's id in lower case, which is still a UUID, so p3 takes p1's place and p1
        // and p2 move down.
        QTest::newRow("lower-case id") << "$3lower" << QString() << 1 << true << QStringList{"p0", "p3", "p1", "p2"};
        QTest::newRow("onto itself") << "$2" << QString() << 2 << true << unchanged;
        // Link 4 exists but is not pinned, so the drop is accepted and the order stays as it was.
        QTest::newRow("not pinned") << "$4" << QString() << 0 << true << unchanged;
    }
    void drop()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, target);
        QFETCH(bool, accepted);
        QFETCH(QStringList, order);
        StoreHarness h;
        QList<SavedLink> links;
        // Pins are i * 10, leaving gaps between pin values, so a reorder cannot rely on pins being
        // consecutive.
        for (int i = 0; i < 5; ++i) {
            links << StoreHarness::link(QStringLiteral("p%1").arg(i), "Dev");
            if (i < 4)
                links.last().pin = i * 10;
        }
        h.writeLinks(links);
        LinkStore& store = h.open();
        // "$nlower" is replaced before "$n"; the other way round, "$3" would match inside
        // "$3lower" and leave "lower" stuck to the id.
        const auto expand = [&links](QString text) {
            for (int i = 0; i < links.size(); ++i) {
                const QString id = PinReorder::payload(links[i]);
                text.replace(QStringLiteral("$%1lower").arg(i), id.toLower());
                text.replace(QStringLiteral("$%1").arg(i), id);
            }
            return text;
        };
        QStringList strings;
        // Null strings are skipped, so "no strings" passes an empty list and "braced id" passes a
        // single string.
        for (const QString& s : {first, second}) {
            if (!s.isNull())
                strings << expand(s);
        }
        // The target column indexes the whole links list, including the unpinned p4, and the store
        // is read back after the drop.
        QCOMPARE(PinReorder::drop(store.pins(), strings, links[target]), accepted);
        QStringList titles;
        for (const SavedLink& link : store.pins().pinned())
            titles << link.title;
        QCOMPARE(titles, order);
    }

    // The drag carries the canonical id text and nothing else.
    void payload()
    {
        const SavedLink link = StoreHarness::link("a", "Dev");
        // The expected text is the id without braces, in upper case.
        QCOMPARE(PinReorder::payload(link), link.id.toString(QUuid::WithoutBraces).toUpper());
    }
};

QTEST_GUILESS_MAIN(TestPinReorder)
#include "TestPinReorder.moc"
