/*
 * Tests SavedLink, the record of one saved link. It covers making a record with make, writing it
 * with toJson and reading it back with fromJson, which gives an empty optional for unreadable
 * input. It also covers equality across every field and the derived isSorting and isNapping
 * checks. Optional fields are driven by the rows of OptionalFieldCases. Every case starts from the
 * fixed instant kNow, so written dates are exact.
 */
#include "base/IsoDate.h"
#include "store/SavedLink.h"
#include "support/OptionalFieldCases.h"

#include <QJsonDocument>
#include <QTest>
#include <limits>

namespace {
// Text that is not a JSON object yields an empty QJsonObject, which fromJson must then refuse.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}
// A whole-second UTC instant, so savedAt is written without a fraction and reads back equal.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC);
} // namespace

class TestSavedLink : public QObject
{
    Q_OBJECT
private slots:
    // A fresh record writes exactly the five required members, with an upper-case id.
    void freshRecordWritesRequiredMembersOnly()
    {
        const SavedLink link = SavedLink::make("https://a.example/x", "A", "Inbox", kNow);
        QVERIFY(!link.id.isNull());
        const QJsonObject o = link.toJson();
        // QJsonObject::keys() comes back sorted, so this checks the set of members: unset
        // optionals are left out rather than written as null.
        QCOMPARE(o.keys(), QStringList({"folder", "id", "savedAt", "title", "url"}));
        // The id must already equal its own upper-case form.
        QCOMPARE(o.value("id").toString(), o.value("id").toString().toUpper());
        QCOMPARE(o.value("savedAt").toString(), QStringLiteral("2026-01-31T09:05:00Z"));
        // fromJson returns an optional, which compares equal to the record when it holds an equal
        // value.
        QCOMPARE(SavedLink::fromJson(o), link);
    }

    void fullRecordRoundTrips()
    {
        // Sets every optional, with noFit false rather than absent. Each date gets its own offset,
        // so two swapped date fields would show.
        SavedLink link = SavedLink::make("https://a.example/x", "A", "Dev", kNow);
        link.openedAt = kNow.addSecs(5);
        link.note = "n";
        link.source = "Firefox";
        link.sourceID = "org.mozilla.firefox";
        link.archivedAt = kNow.addSecs(6);
        link.pin = 3;
        link.summary = "s";
        link.noFit = false;
        link.updatedAt = kNow.addSecs(7);
        QCOMPARE(SavedLink::fromJson(link.toJson()), link);
    }

    // Each optional field keeps absent apart from empty, zero and false through the JSON form, and through a copy
    // into a std::optional and back.
    void optionalFieldsRoundTrip_data() { OptionalFieldCases::addRows(); }
    // The first half goes through serialized text, so both writing and parsing are covered. The
    // second half copies each field into a row-0 record through std::optional locals, checking
    // that assignment keeps absent apart from empty.
    void optionalFieldsRoundTrip()
    {
        QFETCH(int, row);
        const SavedLink link = OptionalFieldCases::link(row);
        const QByteArray text = QJsonDocument(link.toJson()).toJson();
        const std::optional<SavedLink> read = SavedLink::fromJson(QJsonDocument::fromJson(text).object());
        QVERIFY(read);
        OptionalFieldCases::verifySame(*read, row);

        SavedLink copied = OptionalFieldCases::link(0);
        const std::optional<QDateTime> openedAt = link.openedAt, archivedAt = link.archivedAt,
                                       updatedAt = link.updatedAt;
        const std::optional<QString> note = link.note, source = link.source, sourceID = link.sourceID,
                                     summary = link.summary;
        const std::optional<qint64> pin = link.pin;
        copied.openedAt = openedAt;
        copied.archivedAt = archivedAt;
        copied.updatedAt = updatedAt;
        copied.note = note;
        copied.source = source;
        copied.sourceID = sourceID;
        copied.summary = summary;
        copied.pin = pin;
        copied.noFit = link.noFit;
        OptionalFieldCases::verifySame(copied, row);
        QCOMPARE(copied.note, note);
        QCOMPARE(copied.note == std::nullopt, !note);
    }

    // Pins keep every bit of their 64-bit value through the JSON form; a double would round them.
    void pinKeepsEveryBit_data()
    {
        QTest::addColumn<qint64>("pin");
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
        // This value is 2^53 + 1, so a double would round it to its even neighbour.
        QTest::newRow("beyond doubles") << qint64(9007199254740993);
    }
    void pinKeepsEveryBit()
    {
        QFETCH(qint64, pin);
        SavedLink link = SavedLink::make("u", "t", "Inbox", kNow);
        link.pin = pin;
        const QByteArray text = QJsonDocument(link.toJson()).toJson();
        QCOMPARE(SavedLink::fromJson(QJsonDocument::fromJson(text).object())->pin, pin);
    }

    // Required members missing or malformed make the record unreadable; null optionals read as absent.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        // Carries the three required members other than title and savedAt, which each row adds or
        // omits.
        const QByteArray base = R"("id":"0F8FAD5B-D9CB-469F-A165-70867728950E","url":"u","folder":"Inbox")";
        QTest::newRow("complete") << "{" + base + R"(,"title":"t","savedAt":"2026-01-31T09:05:00Z"})" << true;
        QTest::newRow("no title") << "{" + base + R"(,"savedAt":"2026-01-31T09:05:00Z"})" << false;
        // savedAt is refused with fractional seconds, and also as a number.
        QTest::newRow("fractional date") << "{" + base + R"(,"title":"t","savedAt":"2026-01-31T09:05:00.1Z"})" << false;
        QTest::newRow("numeric date") << "{" + base + R"(,"title":"t","savedAt":791542300})" << false;
        QTest::newRow("null optionals")
            << "{" + base + R"(,"title":"t","savedAt":"2026-01-31T09:05:00Z","noFit":null,"note":null})" << true;
        QTest::newRow("wrong optional type")
            << "{" + base + R"(,"title":"t","savedAt":"2026-01-31T09:05:00Z","pin":"1"})" << false;
        QTest::newRow("extra member") << "{" + base + R"(,"title":"t","savedAt":"2026-01-31T09:05:00Z","x":1})" << true;
        // The id is read regardless of letter case, but the braced form is refused.
        QTest::newRow("lower-case id")
            << QByteArray(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","url":"u","folder":"F","title":"t",)"
                          R"("savedAt":"2026-01-31T09:05:00Z"})")
            << true;
        QTest::newRow("braced id")
            << QByteArray(R"({"id":"{0f8fad5b-d9cb-469f-a165-70867728950e}","url":"u","folder":"F","title":"t",)"
                          R"("savedAt":"2026-01-31T09:05:00Z"})")
            << false;
    }
    void reading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        const auto link = SavedLink::fromJson(parse(json.constData()));
        QCOMPARE(bool(link), readable);
        if (link) {
            // For every readable row, including the null one, noFit and note come out absent, and
            // the unknown member "x" is not written back.
            QVERIFY(!link->noFit);
            QVERIFY(!link->note);
            QVERIFY(!link->toJson().contains("x"));
        }
    }

    // Equality covers every field: absent noFit is not false, and updatedAt alone makes a difference.
    void equality()
    {
        const SavedLink a = SavedLink::make("u", "t", "Inbox", kNow);
        SavedLink b = a;
        QCOMPARE(a, b);
        // An absent noFit and a false noFit make the records differ.
        b.noFit = false;
        QVERIFY(!(a == b));
        b = a;
        b.updatedAt = kNow;
        QVERIFY(!(a == b));
    }

    void derivedStates()
    {
        SavedLink link = SavedLink::make("u", "t", "Inbox", kNow);
        // isSorting needs the argument true, the folder exactly "Inbox" (case matters) and noFit
        // not true.
        QVERIFY(link.isSorting(true));
        QVERIFY(!link.isSorting(false));
        link.folder = "inbox";
        QVERIFY(!link.isSorting(true));
        link.folder = "Inbox";
        link.noFit = true;
        QVERIFY(!link.isSorting(true));

        // 7,776,000 seconds is 90 days. With no openedAt, the link naps only strictly after that
        // span, and archivedAt does not stop it. Once openedAt is set, not even five years later
        // counts.
        const QDateTime now = kNow.addSecs(7'776'000);
        QVERIFY(!link.isNapping(now)); // exactly 90 days: not yet
        QVERIFY(link.isNapping(now.addSecs(1)));
        link.archivedAt = kNow;
        QVERIFY(link.isNapping(now.addSecs(1)));
        link.openedAt = kNow;
        QVERIFY(!link.isNapping(now.addYears(5)));
    }
};

QTEST_GUILESS_MAIN(TestSavedLink)
#include "TestSavedLink.moc"
