#include "store/LibraryPieces.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

using Piece = LibraryFiles::Piece;

bool samePiece(const std::optional<Piece>& a, const Piece& b)
{
    return a && a->offset == b.offset && a->size == b.size && a->check == b.check;
}

} // namespace

class TestLibraryPieces : public QObject
{
    Q_OBJECT
private slots:
    // Filled one piece at a time or after making room, with ids set again and pieces too far into the file or too
    // large for the table's packed form, the table answers each id's last piece, no piece for an id never set, and
    // names each id once; a copy taken midway keeps what it held while the original changes.
    void answersTheLastPieceOfEachId_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("a few") << 5 << false;
        QTest::newRow("grown one by one past several tables") << 3'000 << false;
        QTest::newRow("room made first") << 3'000 << true;
    }
    void answersTheLastPieceOfEachId()
    {
        QFETCH(int, count);
        QFETCH(bool, reserved);
        QRandomGenerator random(7);
        const auto pieceFor = [&random](int n) {
            Piece piece{qint64(random.bounded(1 << 30)), qint64(random.bounded(1 << 16)), random.generate64()};
            if (n % 97 == 3)
                piece.offset = qint64(1) << 41; // past a terabyte
            if (n % 89 == 5)
                piece.size = 40 << 20; // forty megabytes of notes
            return piece;
        };
        QList<QUuid> ids;
        for (int n = 0; n < count; ++n)
            ids.append(QUuid::createUuid());
        LibraryPieces table;
        if (reserved)
            table.reserve(count);
        QHash<QUuid, Piece> expected;
        std::optional<LibraryPieces> copy;
        QHash<QUuid, Piece> copied;
        for (int n = 0; n < count; ++n) {
            const Piece piece = pieceFor(n);
            table.insert(ids.at(n), piece);
            expected.insert(ids.at(n), piece);
            // Every third id is set again with another piece.
            if (n % 3 == 0) {
                const QUuid& again = ids.at(random.bounded(n + 1));
                const Piece other = pieceFor(n + 1);
                table.insert(again, other);
                expected.insert(again, other);
            }
            if (n == count / 2) {
                copy = table;
                copied = expected;
            }
        }
        QCOMPARE(table.size(), expected.size());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(samePiece(table.find(it.key()), it.value()), qPrintable(it.key().toString()));
        for (int n = 0; n < 50; ++n) {
            const QUuid stranger = QUuid::createUuid();
            QVERIFY(!table.find(stranger));
            QVERIFY(!table.contains(stranger));
        }
        QSet<QUuid> named;
        table.forEachId([&named](const QUuid& id) {
            QVERIFY(!named.contains(id));
            named.insert(id);
        });
        QCOMPARE(named, QSet<QUuid>(ids.cbegin(), ids.cend()));

        QCOMPARE(copy->size(), copied.size());
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            QVERIFY(samePiece(copy->find(it.key()), it.value()));
        QVERIFY(!copy->contains(ids.last()));

        // Cleared, the table holds nothing and fills again; the copy is untouched.
        table.clear();
        QVERIFY(table.isEmpty());
        QVERIFY(!table.contains(ids.first()));
        table.insert(ids.first(), Piece{10, 20, 30});
        QVERIFY(samePiece(table.find(ids.first()), Piece{10, 20, 30}));
        QCOMPARE(copy->size(), copied.size());
    }
};

QTEST_GUILESS_MAIN(TestLibraryPieces)
#include "TestLibraryPieces.moc"
