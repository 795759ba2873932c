/*
 * Checks the sync layer's wire and file formats, and its storage worker, against fixed
 * expectations. Most cases build a SyncRecord, SavedLink, SyncedSettings, SyncMeta or segment
 * entry and encode it with the code under test. They compare the bytes with what QJsonDocument
 * writes in compact form for the same content, then decode the result and compare again. Each
 * data-driven case pairs a _data slot, which declares columns and adds rows, with a test slot that
 * fetches them by column name and type, so the two must agree. The worker cases drive
 * StorageWorker with a storage that waits in a nested event loop, and they record the order in
 * which jobs begin, end and answer.
 */
#include "support/OptionalFieldCases.h"
#include "sync/StorageBackend.h"
#include "sync/StorageWorker.h"
#include "sync/SyncCodec.h"
#include "sync/SyncMeta.h"
#include "sync/SyncSegment.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <vector>

namespace {

// Save time given to every link() as savedAt. linkRecordFields expects it back as the record's
// updatedAt, and the "date" weight row uses it as a plain date value.
const QDateTime kSaved = QDateTime::fromString("2025-03-01T08:00:00Z", Qt::ISODate);
// Upper-case id without braces, the form recordNames expects from SavedLink::idText. A record
// named kId therefore matches link(), and the lower-case row in decodeLink_data differs from it
// only in case.
const QString kId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");

// Gives an equal link on every call, so a decoded link can be compared with a fresh link() and
// payload ids can be checked against kId.
SavedLink link()
{
    SavedLink l = SavedLink::make("https://a.example/x", "A", "Dev", kSaved);
    // Overwrites whatever id make() gave, so the link's id is kId on every call.
    l.id = QUuid::fromString(kId);
    return l;
}

// Builds a record in the sync zone under the given name. An invalid QVariant leaves the payload
// field out altogether; the "no payload" row and the archived settings records rely on that.
SyncRecord record(const QString& name, const QVariant& payload)
{
    SyncRecord r(SyncCodec::kRecordType, {SyncCodec::kZoneName, name});
    if (payload.isValid())
        r.setValue(SyncCodec::kPayloadField, payload);
    return r;
}

// Settings payload with all nine members present and non-empty, so a round trip that dropped or
// swapped a member would show. settingsRejected_data edits it by exact text replacement, so
// changing spacing or member order here would make those replace() calls match nothing and leave
// the payload whole.
const QByteArray kFullSettings = R"({"customFolders":["Cooking"],"folderRenames":{"Dev":"Code"},)"
                                 R"("deletedBuiltIns":["News"],"folderNotes":{"Cooking":"recipes"},)"
                                 R"("siteMoves":{"a.example":["Dev","Cooking"]},"importedFolders":{"Chrome":["Bar"]},)"
                                 R"("avoidFolders":["Misc"],"folderColors":{"Cooking":"peach"},)"
                                 R"("changedAt":"2025-03-01T09:30:00Z"})";

// A storage whose listing waits in an event loop of its own for a while, as a request waits for its answer,
// and notes when each listing begins and ends.
class WaitingStorage final : public SyncStorage
{
public:
    // Both pointers are shared with the test, so the test can read the steps after worker threads
    // have written them.
    explicit WaitingStorage(std::shared_ptr<QStringList> steps, std::shared_ptr<QMutex> lock)
        : m_steps(std::move(steps)), m_lock(std::move(lock))
    {}
    QString location() const override { return {}; }
    Result<Listing> list() override
    {
        // Counts listings on this one storage object. When every job uses the same storage, the
        // numbers run 1, 2, 3 across the jobs.
        const int n = ++m_lists;
        note(QStringLiteral("begin %1").arg(n));
        // Runs a nested loop for 50 ms, so events are processed on the calling thread while the
        // job is still unfinished. If another job began during that time, its "begin" would fall
        // between this job's "begin" and "end".
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        note(QStringLiteral("end %1").arg(n));
        // An empty Listing is the success answer: workerJobsNeverOverlap counts on it as index() 0
        // of the Result.
        return Listing{};
    }
    // These operations answer at once with empty success values; no test in this file calls them.
    Result<QByteArray> read(const QString&) override { return QByteArray(); }
    Result<QString> create(const QString&, const QByteArrayList&) override { return QString(); }
    std::optional<StorageError> remove(const QString&, const QString&) override { return std::nullopt; }
    std::optional<StorageError> makeFolder() override { return std::nullopt; }

private:
    void note(const QString& step)
    {
        // Locks because worker threads append here while the test thread reads the same list once
        // the jobs are done.
        const QMutexLocker guard(m_lock.get());
        m_steps->append(step);
    }
    std::shared_ptr<QStringList> m_steps;
    std::shared_ptr<QMutex> m_lock;
    int m_lists = 0;
};

} // namespace

// QTest runs each private slot as a test case; a slot named X_data supplies the rows for slot X.
class TestSyncFormats : public QObject
{
    Q_OBJECT
private slots:
    // A link record carries kind, payload and updatedAt in that order; a never-stamped link sends its savedAt
    // as "updatedAt" and its payload has no updatedAt member.
    void linkRecordFields()
    {
        SyncRecord r(SyncCodec::kRecordType, {SyncCodec::kZoneName, kId});
        // fillLink writes exactly three fields in a fixed order; the order is checked by index
        // below, not only by name.
        SyncCodec::fillLink(r, link());
        QCOMPARE(r.fields().size(), 3);
        QCOMPARE(r.fields().at(0).first, QStringLiteral("kind"));
        QCOMPARE(r.fields().at(1).first, QStringLiteral("payload"));
        QCOMPARE(r.fields().at(2).first, QStringLiteral("updatedAt"));
        QCOMPARE(r.value("kind").toString(), QStringLiteral("link"));
        // link() never set updatedAt, so the record's updatedAt falls back to savedAt, kSaved, and
        // the payload carries none.
        QCOMPARE(r.value("updatedAt").toDateTime(), kSaved);
        // The payload field holds JSON as bytes, and its id member is the text form of the id,
        // equal to kId.
        const QJsonObject payload = QJsonDocument::fromJson(r.value("payload").toByteArray()).object();
        QVERIFY(!payload.contains("updatedAt"));
        QCOMPARE(payload.value("id").toString(), kId);
        // decodeLink restores a link equal to link(), including its still-unset updatedAt.
        QCOMPARE(SyncCodec::decodeLink(r), link());

        // Filling the same record with settings replaces its fields instead of adding to them: the
        // count stays 3 and kind becomes "settings".
        SyncCodec::fillSettings(r, SyncedSettings());
        QCOMPARE(r.fields().size(), 3);
        QCOMPARE(r.value("kind").toString(), QStringLiteral("settings"));
        QCOMPARE(r.value("updatedAt").toDateTime(), SyncedSettings::distantPast());
    }

    // A record weighs its name, its field names and its values as sent: text as many bytes as its UTF-8, bytes
    // as they are, anything else 8. Batches and files are cut by it, so a wrong count splits them wrongly.
    void recordWeight_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qsizetype>("valueBytes");
        const auto text = [](const QString& t) { return QVariant(t); };
        QTest::newRow("empty text") << text(QString()) << qsizetype(0);
        QTest::newRow("ascii") << text(QStringLiteral("link")) << qsizetype(4);
        // Worked: c, a and f take 1 byte each, é and ñ take 2 each, and the space takes 1, so
        // 1+1+1+2+1+2 = 8.
        QTest::newRow("two-byte letters") << text(QStringLiteral(u"café ñ")) << qsizetype(8);
        // Each of the two characters needs 3 bytes in UTF-8: 6.
        QTest::newRow("three-byte") << text(QStringLiteral(u"日本")) << qsizetype(6);
        // The surrogate pair makes one 4-byte character, plus a and b: 1+4+1 = 6, not 3 bytes for
        // each UTF-16 unit.
        QTest::newRow("pair of surrogates") << text(QStringLiteral(u"a\U0001F600b")) << qsizetype(6);
        // Rows marked -1 take their expected count from toUtf8() itself in recordWeight, since
        // what the conversion puts for an unpaired surrogate decides the size.
        QTest::newRow("lone high surrogate") << text(QString(QChar(0xD83D)) + u'x') << qsizetype(-1);
        QTest::newRow("lone low surrogate at end") << text(u'x' + QString(QChar(0xDE00))) << qsizetype(-1);
        QTest::newRow("low before high") << text(QString(QChar(0xDE00)) + QChar(0xD83D)) << qsizetype(-1);
        // The literal is split so that abc is not read as more hex digits of the \x00 escape; the
        // length 5 keeps every byte after the zero.
        QTest::newRow("bytes") << QVariant(QByteArray("\xff\x00"
                                                      "abc",
                                                      5))
                               << qsizetype(5);
        // A date is neither text nor bytes, so it weighs the flat 8.
        QTest::newRow("date") << QVariant(kSaved) << qsizetype(8);
    }
    void recordWeight()
    {
        QFETCH(QVariant, value);
        QFETCH(qsizetype, valueBytes);
        // -1: as many as toUtf8() makes of the text, whatever it puts for a broken surrogate.
        if (valueBytes < 0)
            valueBytes = value.toString().toUtf8().size();
        SyncRecord r(SyncCodec::kRecordType, {SyncCodec::kZoneName, kId});
        r.setValue(QStringLiteral("f"), value);
        r.setValue(QStringLiteral("kind"), QStringLiteral("link"));
        // Worked for the "ascii" row: 36 for the name kId, 1 for field name "f", 4 for its value
        // "link", 4 for field name "kind" and 4 for its value "link", giving 49. The zone and the
        // type are not counted.
        QCOMPARE(r.size(), kId.size() + 1 + valueBytes + 4 + 4);
    }

    // A link's optional fields cross a record as they were: absent apart from empty, zero and false.
    void optionalFieldsThroughARecord_data() { OptionalFieldCases::addRows(); }
    // Each OptionalFieldCases row is sent two ways: through a whole record with
    // fillLink/decodeLink, and through the bare payload bytes. Both must give back the link that
    // row describes.
    void optionalFieldsThroughARecord()
    {
        QFETCH(int, row);
        const SavedLink sent = OptionalFieldCases::link(row);
        SyncRecord r(SyncCodec::kRecordType, {SyncCodec::kZoneName, kId});
        SyncCodec::fillLink(r, sent);
        const std::optional<SavedLink> received = SyncCodec::decodeLink(r);
        QVERIFY(received);
        OptionalFieldCases::verifySame(*received, row);
        // The payload path has no record around it, so no kind or updatedAt field can carry a
        // value here.
        const std::optional<SavedLink> fromPayload = SyncCodec::linkFromPayload(SyncCodec::linkPayload(sent));
        QVERIFY(fromPayload);
        OptionalFieldCases::verifySame(*fromPayload, row);
    }

    // A change time with a fraction of a second travels as whole seconds and comes back exactly so.
    void fractionsAreDroppedOnTheWay()
    {
        SavedLink l = link();
        // The .700 is dropped, not rounded: the expected time below keeps :00 rather than moving
        // to the next second.
        l.updatedAt = QDateTime::fromString("2025-03-01T09:30:00.700Z", Qt::ISODateWithMs);
        const QByteArray payload = SyncCodec::linkPayload(l);
        // Checked on the raw bytes, so the written text itself has no fraction, and not only the
        // time it decodes to.
        QVERIFY(payload.contains(R"("updatedAt":"2025-03-01T09:30:00Z")"));
        const auto back = SyncCodec::linkFromPayload(payload);
        QVERIFY(back);
        QCOMPARE(*back->updatedAt, QDateTime::fromString("2025-03-01T09:30:00Z", Qt::ISODate));

        SyncedSettings s;
        s.changedAt = *l.updatedAt;
        // Settings go through the same truncation: a changedAt with a fraction reads back equal to
        // the truncated link time.
        QCOMPARE(SyncedSettings::fromPayload(s.toPayload())->changedAt, *back->updatedAt);
    }

    // A received link is read only from bytes that decode, and only when its id names the record.
    void decodeLink_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("payload");
        QTest::addColumn<bool>("decodes");
        // The good payload comes from the codec itself, so each failing row differs from a
        // decodable record in one thing only.
        const QByteArray good = SyncCodec::linkPayload(link());
        QTest::newRow("good") << kId << QVariant(good) << true;
        QTest::newRow("no payload") << kId << QVariant() << false;
        // Same JSON, but stored as a QString: the payload must be a QByteArray in the record for
        // the link to be read.
        QTest::newRow("payload is text") << kId << QVariant(QString::fromUtf8(good)) << false;
        QTest::newRow("not json") << kId << QVariant(QByteArray("not json")) << false;
        // Valid JSON, but an array rather than an object.
        QTest::newRow("array") << kId << QVariant(QByteArray("[]")) << false;
        // Has id, url, folder and savedAt but no title; one missing required member refuses the
        // whole link.
        QTest::newRow("no title") << kId
                                  << QVariant(
                                         QByteArray(R"({"id":")" + kId.toLatin1() +
                                                    R"(","url":"u","folder":"F","savedAt":"2025-03-01T08:00:00Z"})"))
                                  << false;
        // Every member is present, but a savedAt in year zero is refused.
        QTest::newRow("year zero") << kId
                                   << QVariant(QByteArray(R"({"id":")" + kId.toLatin1() +
                                                          R"(","url":"u","title":"t","folder":"F",)"
                                                          R"("savedAt":"0000-03-01T08:00:00Z"})"))
                                   << false;
        // A good payload under another record's name is refused: the id inside must name the
        // record it sits in.
        QTest::newRow("other record's name")
            << QStringLiteral("11111111-2222-3333-4444-555555555555") << QVariant(good) << false;
        // The name is compared with case: the lower-case form of the same id does not match.
        QTest::newRow("lower-case name") << kId.toLower() << QVariant(good) << false;
    }
    void decodeLink()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, payload);
        QFETCH(bool, decodes);
        // Only whether decoding succeeded is compared here; linkRecordFields checks what a good
        // decode holds.
        QCOMPARE(bool(SyncCodec::decodeLink(record(name, payload))), decodes);
    }

    // Every one of the nine settings members survives the trip.
    void settingsRoundTrip()
    {
        const auto s = SyncedSettings::fromPayload(kFullSettings);
        QVERIFY(s);
        QCOMPARE(s->siteMoves.value("a.example"), QStringList({"Dev", "Cooking"}));
        QCOMPARE(s->changedAt, QDateTime::fromString("2025-03-01T09:30:00Z", Qt::ISODate));
        // Encoding and decoding again gives an equal value, so toPayload writes back every member
        // fromPayload reads.
        QCOMPARE(SyncedSettings::fromPayload(s->toPayload()), s);
        // The settings record is named "settings"; decodeSettings reads its payload to the same
        // value fromPayload gave.
        QCOMPARE(SyncCodec::decodeSettings(record("settings", s->toPayload())), s);
    }

    // A settings payload is taken whole or not at all: a missing member or a wrong type rejects it.
    void settingsRejected_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("decodes");
        // An unknown member is ignored: the payload still decodes.
        QTest::newRow("extra member") << QByteArray(kFullSettings).replace("{\"custom", "{\"x\":1,\"custom") << true;
        QTest::newRow("no avoidFolders") << QByteArray(kFullSettings).replace(R"("avoidFolders":["Misc"],)", "")
                                         << false;
        // changedAt is required like the other eight members.
        QTest::newRow("no changedAt") << QByteArray(kFullSettings).replace(R"(,"changedAt":"2025-03-01T09:30:00Z")", "")
                                      << false;
        QTest::newRow("number in list") << QByteArray(kFullSettings).replace(R"(["Misc"])", "[1]") << false;
        // folderRenames given as an array where an object of names is required.
        QTest::newRow("map as list") << QByteArray(kFullSettings).replace(R"({"Dev":"Code"})", R"(["Code"])") << false;
        QTest::newRow("text for site list")
            << QByteArray(kFullSettings).replace(R"(["Dev","Cooking"])", R"("Dev")") << false;
        // A fraction in changedAt is refused on reading, while fractionsAreDroppedOnTheWay shows
        // that toPayload never writes one.
        QTest::newRow("fractional date") << QByteArray(kFullSettings).replace("30:00Z", "30:00.5Z") << false;
        // null in place of a list is a wrong type, not an empty list.
        QTest::newRow("null member") << QByteArray(kFullSettings).replace(R"(["Misc"])", "null") << false;
        QTest::newRow("not an object") << QByteArray("[]") << false;
    }
    void settingsRejected()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, decodes);
        QCOMPARE(bool(SyncedSettings::fromPayload(payload)), decodes);
    }

    // The engine file needs "systemFields"; "state" is optional, and anything malformed reads as nothing.
    void metaFile_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("hasState");
        // An empty systemFields object is enough for a valid file; with no state, hasState is
        // false.
        QTest::newRow("empty fields") << QByteArray(R"({"systemFields":{}})") << true << false;
        QTest::newRow("state and fields")
            << QByteArray(R"({"state":{"t":1},"systemFields":{"settings":"AAE="}})") << true << true;
        // A null state reads as no state, whereas a number there refuses the whole file.
        QTest::newRow("null state") << QByteArray(R"({"state":null,"systemFields":{}})") << true << false;
        // Without systemFields the file is refused, even though its state is fine.
        QTest::newRow("only state") << QByteArray(R"({"state":{"t":1}})") << false << false;
        QTest::newRow("state not an object") << QByteArray(R"({"state":3,"systemFields":{}})") << false << false;
        // Field values must be valid Base64 text; "@@@" does not decode.
        QTest::newRow("bad base64") << QByteArray(R"({"systemFields":{"a":"@@@"}})") << false << false;
        QTest::newRow("field not text") << QByteArray(R"({"systemFields":{"a":1}})") << false << false;
        QTest::newRow("not json") << QByteArray("{") << false << false;
    }
    void metaFile()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(bool, hasState);
        const auto meta = SyncMeta::fromJson(json);
        QCOMPARE(bool(meta), decodes);
        // A refused file leaves nothing more to check.
        if (!meta)
            return;
        QCOMPARE(bool(meta->state), hasState);
        // A decoded meta written out and read again is equal, so toJson keeps everything fromJson
        // accepted.
        QCOMPARE(SyncMeta::fromJson(meta->toJson()), meta);
    }

    // A meta without state writes no "state" key, and the archived fields travel as Base64.
    void metaWritesBase64()
    {
        SyncMeta meta;
        // The two bytes 0x00 and 0x01 give "AAE=" in Base64, ending with one padding character.
        meta.systemFields.insert("settings", QByteArray("\x00\x01", 2));
        const QJsonObject o = QJsonDocument::fromJson(meta.toJson()).object();
        QVERIFY(!o.contains("state"));
        QCOMPARE(o.value("systemFields").toObject().value("settings").toString(), QStringLiteral("AAE="));
    }

    // The whole file is byte for byte what the JSON writer makes of it, members in its order, the fields of records
    // archived as they went (made bytes only now) beside bytes read back; and it reads back as the same.
    void metaIsWhatTheJsonWriterGives()
    {
        // Holds a quote, a non-ASCII letter and a newline, so names, keys and values all need JSON
        // escaping.
        const QString odd = QString::fromUtf16(u"\"caf\u00e9\"\n");
        SyncMeta meta;
        // state is arbitrary JSON to SyncMeta and is written back exactly as given.
        meta.state = QJsonObject{{"v", 1}, {"records", QJsonObject{{kId, QJsonArray{3, "tag", 0}}}}};
        // A raw insert holds bytes as read back; no held tag comes with them, as the heldTag(kId)
        // check below shows.
        meta.systemFields.insert(kId, "{\"v\":1}");
        meta.systemFields.insert(odd, QByteArray("\x00\xff", 2));
        // The record's name and its change tag both contain escapable text.
        SyncRecord sent = record(QStringLiteral("A") + odd, QByteArray("x"));
        sent.setChangeTag(odd);
        meta.systemFields.archive(sent);
        meta.systemFields.archive(record(QStringLiteral("settings"), {}));
        meta.refusedSaves.insert(kId, "Your cloud storage is full.");
        meta.refusedDeletes.insert(odd, odd);
        QJsonObject fields;
        // Builds the expected systemFields object: each stored value as Latin-1 Base64 text under
        // its name, raw inserts and archived records alike.
        for (const QString& name : meta.systemFields.keys())
            fields.insert(name, QString::fromLatin1(meta.systemFields.value(name).toBase64()));
        QCOMPARE(meta.systemFields.value("settings"), record(QStringLiteral("settings"), {}).encodeSystemFields());
        QCOMPARE(meta.systemFields.value(sent.name()), sent.encodeSystemFields());
        // restore() of an archived record equals decoding its system fields, so type, zone, name
        // and tag all come back.
        QVERIFY(meta.systemFields.restore(sent.name()) == SyncRecord::fromSystemFields(sent.encodeSystemFields()));
        // heldTag gives the archived record's change tag. The raw insert under kId holds none,
        // even though its bytes are JSON.
        QVERIFY(meta.systemFields.heldTag(sent.name()) && *meta.systemFields.heldTag(sent.name()) == odd);
        QVERIFY(!meta.systemFields.heldTag(kId));
        // QJsonObject keeps its members sorted by key, so the expected bytes list refusedDeletes,
        // refusedSaves, state and systemFields in that order, and toJson must write them the same
        // way.
        const QJsonObject whole{{"state", *meta.state},
                                {"systemFields", fields},
                                {"refusedSaves", QJsonObject{{kId, "Your cloud storage is full."}}},
                                {"refusedDeletes", QJsonObject{{odd, odd}}}};
        QCOMPARE(meta.toJson(), QJsonDocument(whole).toJson(QJsonDocument::Compact));
        QCOMPARE(SyncMeta::fromJson(meta.toJson()), meta);
    }

    // The storage engine writes its state straight: byte for byte what the JSON writer makes of the same state,
    // for a fresh engine and for one restored with stamps, files read and changes waiting, texts of every kind.
    void storageStateIsWhatTheJsonWriterGives_data()
    {
        QTest::addColumn<QJsonObject>("saved");
        // Holds a quote, accented letters, a newline and a backslash; it is used below as a
        // seen-file key, a tag, a zone and a name.
        const QString odd = QString::fromUtf16(u"\"caf\u00e9\"\n\u00fc\\");
        const QString location = QStringLiteral("http://alice@127.0.0.1:8080/dav/Brambin/");
        // An empty object stands for no saved state, and the test passes nullopt to the backend
        // for it.
        QTest::newRow("fresh") << QJsonObject();
        QTest::newRow("restored") << QJsonObject{
            {"v", 1},
            {"location", location},
            {"writer", "0123456789abcdef"},
            {"nextFile", 12},
            {"clock", qint64(9'007'199'254'740'000)},
            {"folder", true},
            {"seen", QJsonObject{{"links-0123456789abcdef-000011.jsonl", "\"5e1-63f\""}, {odd, ""}}},
            {"records", QJsonObject{{kId, QJsonArray{3, odd, 0}}, {"settings", QJsonArray{41, "0a", 1}}}},
            {"pending", QJsonArray{QJsonObject{{"kind", "save"}, {"zone", "Brambin"}, {"name", kId}},
                                   QJsonObject{{"kind", "delete"}, {"zone", odd}, {"name", odd}}}},
            {"pendingDb", QJsonArray{QJsonObject{{"kind", "save"}, {"zone", "Brambin"}},
                                     QJsonObject{{"kind", "delete"}, {"zone", odd}}}}};
    }
    void storageStateIsWhatTheJsonWriterGives()
    {
        QFETCH(QJsonObject, saved);
        const QString location = QStringLiteral("http://alice@127.0.0.1:8080/dav/Brambin/");
        // The factory makes no storage. This test only builds the backend and reads its state, so
        // no job needs one.
        auto worker = std::make_shared<StorageWorker>([] { return std::unique_ptr<SyncStorage>(); });
        const auto backend = std::make_shared<StorageBackend>(
            worker, location, saved.isEmpty() ? std::nullopt : std::optional<QJsonObject>(saved), nullptr);
        // For the fresh row this covers the state a new backend starts with; for the restored row,
        // the state built from saved.
        QCOMPARE(backend->stateJson(), QJsonDocument(backend->state()).toJson(QJsonDocument::Compact));
        if (!saved.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(backend->stateJson()).object(), saved);
    }

    // A sync file's lines are byte for byte what the JSON writer makes of them, whatever the texts hold, and
    // read back as written; fields of other kinds and dates that cannot be stored are left out.
    void segmentLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("A page worth keeping");
        QTest::newRow("quotes and backslashes") << QStringLiteral("say \"hi\" \\ C:\\path /slash");
        QTest::newRow("controls") << QString::fromUtf16(u"tab\tline\nret\rbell\u0007del\u007f\b\f\u001f");
        QTest::newRow("non-ASCII") << QString::fromUtf16(u"caf\u00e9 \u4e2d\u6587 \u2028 \U0001F600");
        // Unpaired surrogates: the expected bytes come from QJsonDocument itself, so whatever it
        // writes for them is what encode must write.
        QTest::newRow("lone surrogates") << QStringLiteral("a") + QChar(0xD800) + u'b' + QChar(0xDC00);
        // A null text leaves the deletion with an empty zone, name and type, so it is not read
        // back.
        QTest::newRow("empty") << QString();
    }
    void segmentLines()
    {
        QFETCH(QString, text);
        SyncRecord saved(SyncCodec::kRecordType, {SyncCodec::kZoneName, kId});
        saved.setValue(QStringLiteral("kind"), text);
        // The text's UTF-8 followed by 0x00 0xFF is not valid UTF-8, so it must travel as Base64.
        saved.setValue(QStringLiteral("payload"), text.toUtf8() + QByteArray("\x00\xff", 2));
        saved.setValue(QStringLiteral("updatedAt"), kSaved);
        // The field name is built from the text, so field names need the same escaping as values.
        saved.setValue(QStringLiteral("note ") + text, text);
        saved.setValue(QStringLiteral("count"), 7);
        // An int and an invalid date have no kind in the file format and are left out of "f", as
        // the loop below shows.
        saved.setValue(QStringLiteral("never"), QDateTime());
        // The deletion's type, zone and name are all the row's text.
        SyncRecord gone(text, {text, text});
        // The first clock is one more than 2^53, the first integer a double cannot hold, and the
        // decoded clock must match it exactly. The second entry is a deletion whose tag is the
        // text.
        const QList<SegmentEntry> entries{{9'007'199'254'740'993, QStringLiteral("t1"), saved, false},
                                          {2, text, gone, true}};

        QJsonArray fields;
        // Expected fields follow the record's field order and mark each value "b" for Base64
        // bytes, "d" for an ISO date or "s" for text; any other type, or an invalid date, gets no
        // entry.
        for (const auto& [name, value] : saved.fields()) {
            if (value.typeId() == QMetaType::QByteArray)
                fields.append(QJsonArray{name, "b", QString::fromLatin1(value.toByteArray().toBase64())});
            else if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
                fields.append(QJsonArray{name, "d", value.toDateTime().toString(Qt::ISODate)});
            else if (value.typeId() == QMetaType::QString)
                fields.append(QJsonArray{name, "s", value.toString()});
        }
        // Expected file: a head line, one line per entry, and an end line giving the entry count,
        // 2 here. Each line is compact JSON ended by a newline.
        const QList<QJsonObject> lines{{{"format", "brambin-sync-segment"}, {"v", 1}, {"writer", "0123456789abcdef"}},
                                       {{"l", entries[0].clock},
                                        {"t", "t1"},
                                        {"z", saved.id().zone},
                                        {"n", kId},
                                        {"y", saved.type()},
                                        {"f", fields}},
                                       {{"l", 2}, {"t", text}, {"z", text}, {"n", text}, {"y", text}, {"x", true}},
                                       {{"end", 2}}};
        QByteArray expected;
        for (const QJsonObject& line : lines)
            expected += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
        QCOMPARE(SyncSegment::encode(QStringLiteral("0123456789abcdef"), entries), expected);
        // A file made in pieces, a batch at a time, is the same file.
        QCOMPARE(SyncSegment::encodeHead(QStringLiteral("0123456789abcdef")) + SyncSegment::encodeLines({entries[0]}) +
                     SyncSegment::encodeLines({entries[1]}) + SyncSegment::encodeEnd(2),
                 expected);
        // Records sent together carry their version's tag as their change tag and take their clocks in turn.
        SyncRecord savedSent = saved;
        savedSent.setChangeTag(QStringLiteral("t1"));
        SyncRecord goneSent = gone;
        goneSent.setChangeTag(text);
        // encodeSent gives the saved record the starting clock and the deleted record that clock +
        // 1, each with its change tag as the line's tag.
        QCOMPARE(SyncSegment::encodeSent(entries[0].clock, {savedSent}, {goneSent}),
                 SyncSegment::encodeLines({{entries[0].clock, QStringLiteral("t1"), savedSent, false},
                                           {entries[0].clock + 1, text, goneSent, true}}));

        // What a peer reads; the name and type of a deletion must not be empty to be read at all.
        const auto back = SyncSegment::decode(expected);
        QVERIFY(back);
        // An empty text leaves the deletion with no name or type, so only the save is read back.
        QCOMPARE(back->size(), text.isEmpty() ? 1 : 2);
        QCOMPARE(back->at(0).clock, entries[0].clock);
        // Of the six fields set, four come back: kind, payload, updatedAt and the note; the int
        // and the invalid date were never written.
        QCOMPARE(back->at(0).record.fields().size(), 4);
        QCOMPARE(back->at(0).record.value(QStringLiteral("payload")), saved.value(QStringLiteral("payload")));
        QCOMPARE(back->at(0).record.value(QStringLiteral("kind")).toString(), text);
    }

    // Bytes go as Base64 with its padding, whatever their length leaves over and whatever their values.
    void bytesFieldsAsTheJsonWriterGives()
    {
        QByteArray every;
        // Every byte value once, from 255 down to 0.
        for (int b = 255; b >= 0; --b)
            every.append(char(b));
        // Lengths 0, 1, 2, 3, 4, 256 and 254 leave remainders 0, 1, 2, 0, 1, 1 and 2 when divided
        // by 3, so every Base64 padding case appears.
        for (const QByteArray& bytes : {QByteArray(), QByteArray(1, '\xff'), QByteArray("\x00\xfb", 2),
                                        QByteArray("\xfb\xef\xbe"), QByteArray("abcd"), every, every.left(254)}) {
            SyncRecord saved(SyncCodec::kRecordType, {SyncCodec::kZoneName, kId});
            saved.setValue(QStringLiteral("payload"), bytes);
            saved.setChangeTag(QStringLiteral("t1"));
            QJsonArray fields;
            fields.append(QJsonArray{"payload", "b", QString::fromLatin1(bytes.toBase64())});
            const QJsonObject line{{"l", 5},   {"t", "t1"},         {"z", saved.id().zone},
                                   {"n", kId}, {"y", saved.type()}, {"f", fields}};
            // encodeSent alone writes one entry line, with no head or end; its members come in
            // QJsonObject's sorted key order.
            QCOMPARE(SyncSegment::encodeSent(5, {saved}, {}),
                     QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
            // The line is wrapped in a head and an end with count 1 to make a whole file for
            // decode.
            const auto back = SyncSegment::decode(SyncSegment::encodeHead(QStringLiteral("w")) +
                                                  SyncSegment::encodeSent(5, {saved}, {}) + SyncSegment::encodeEnd(1));
            QVERIFY(back && back->size() == 1);
            QCOMPARE(back->at(0).record.value(QStringLiteral("payload")).toByteArray(), bytes);
        }
    }

    // A line reads the same whatever white space stands between its members, as JSON does: each row also read
    // with a space after its brace, then a line no different to a JSON reader. Rows cover lines as written, odd
    // numbers, escapes, bytes beyond ASCII, members missing, repeated or unknown, and fields that do not read.
    void linesReadAlikeWhateverTheirSpacing_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("reads");
        SyncRecord saved(SyncCodec::kRecordType, {SyncCodec::kZoneName, kId});
        SyncCodec::fillLink(saved, link());
        SyncRecord gone(SyncCodec::kRecordType, {SyncCodec::kZoneName, kId});
        // chopped(1) removes the newline encodeLines ends each line with, so rows can add text
        // after the closing brace.
        const QByteArray written = SyncSegment::encodeLines({{41, QStringLiteral("7f3a9c"), saved, false}}).chopped(1);
        const QByteArray deletion = SyncSegment::encodeLines({{42, QStringLiteral("7f3a9d"), gone, true}}).chopped(1);
        const auto with = [&](const QByteArray& from, const QByteArray& to) {
            return QByteArray(written).replace(from, to);
        };
        QTest::newRow("as written") << written << true;
        QTest::newRow("deletion as written") << deletion << true;
        // A false deletion flag, or a text value in its place, still reads; these rows test only
        // that the line is read.
        QTest::newRow("deletion that says false") << QByteArray(deletion).replace("true", "false") << true;
        QTest::newRow("deletion that says yes") << QByteArray(deletion).replace("true", "\"yes\"") << true;
        // Worked: the text before "l" is the opening brace and the "f" member, since "f" sorts
        // first; it is replaced by an empty field list.
        QTest::newRow("no fields") << with(written.left(written.indexOf("\"l\"")), "{\"f\":[],") << true;
        QTest::newRow("clock 0") << with("\"l\":41", "\"l\":0") << true;
        QTest::newRow("clock of 18 digits") << with("\"l\":41", "\"l\":999999999999999999") << true;
        // 19 digits is the largest qint64, 9223372036854775807; the 20-digit row above it still
        // reads as well.
        QTest::newRow("clock of 19 digits") << with("\"l\":41", "\"l\":9223372036854775807") << true;
        QTest::newRow("clock of 20 digits") << with("\"l\":41", "\"l\":99999999999999999999") << true;
        // A leading zero is not valid JSON number syntax, so the line is refused.
        QTest::newRow("clock with leading zero") << with("\"l\":41", "\"l\":041") << false;
        // A fraction and an exponent are valid JSON numbers, and the line reads.
        QTest::newRow("clock with fraction") << with("\"l\":41", "\"l\":41.5") << true;
        QTest::newRow("clock with exponent") << with("\"l\":41", "\"l\":4e1") << true;
        // A negative clock is refused, while -0 reads.
        QTest::newRow("negative clock") << with("\"l\":41", "\"l\":-1") << false;
        QTest::newRow("clock -0") << with("\"l\":41", "\"l\":-0") << true;
        QTest::newRow("clock as text") << with("\"l\":41", "\"l\":\"41\"") << false;
        QTest::newRow("no clock") << with("\"l\":41,", "") << false;
        QTest::newRow("escape in tag") << with("7f3a9c", "7f\\u0033a\\\"9c") << true;
        QTest::newRow("slash escape in name") << with("\"n\":\"", "\"n\":\"\\/") << true;
        QTest::newRow("accent in zone") << with("\"z\":\"", "\"z\":\"\xc3\xa9") << true;
        // The lead byte of a two-byte UTF-8 sequence with nothing after it makes the line
        // unreadable.
        QTest::newRow("broken UTF-8 in zone") << with("\"z\":\"", "\"z\":\"\xc3") << false;
        // A raw tab inside a string still reads.
        QTest::newRow("control in type") << with("\"y\":\"", "\"y\":\"\t") << true;
        QTest::newRow("delete character in name") << with("\"n\":\"", "\"n\":\"\x7f") << true;
        // An empty name refuses the line, the same rule that drops r300 in longFileReadsInOrder.
        QTest::newRow("empty name") << with(("\"n\":\"" + kId + "\"").toLatin1(), "\"n\":\"\"") << false;
        // The tag and the type are required; the zone is not, and a zone that is a number does not
        // refuse the line.
        QTest::newRow("no tag") << with(",\"t\":\"7f3a9c\"", "") << false;
        QTest::newRow("no zone") << with(",\"z\":\"Brambin\"", "") << true;
        QTest::newRow("zone not text") << with("\"z\":\"Brambin\"", "\"z\":7") << true;
        QTest::newRow("no type") << with(",\"y\":\"BrambinItem\"", "") << false;
        QTest::newRow("unknown member") << with("\"l\":41", "\"l\":41,\"q\":[1,{}]") << true;
        // A repeated member reads; both readings must agree on the clock they keep, which is
        // compared below.
        QTest::newRow("repeated member") << with("\"l\":41", "\"l\":41,\"l\":43") << true;
        // Rows from here to "fields an object" spoil one field or the field list, and the line is
        // still read.
        QTest::newRow("field of unknown kind") << with("\"kind\",\"s\"", "\"kind\",\"q\"") << true;
        QTest::newRow("field without name") << with("\"kind\",", "\"\",") << true;
        QTest::newRow("field of four") << with("\"link\"]", "\"link\",\"more\"]") << true;
        QTest::newRow("field value a number") << with("\"link\"]", "5]") << true;
        QTest::newRow("bad Base64") << with("\"b\",\"", "\"b\",\"@@") << true;
        // Worked: the payload field becomes "YQ", which has no padding, and a new field "p2" takes
        // the rest of the original payload value.
        QTest::newRow("Base64 without padding") << with("\"b\",\"", "\"b\",\"YQ\"],[\"p2\",\"b\",\"") << true;
        QTest::newRow("bad date") << with("\"d\",\"", "\"d\",\"x") << true;
        QTest::newRow("fields an object") << with(written.left(written.indexOf("\"l\"")), "{\"f\":{},") << true;
        // Text after the closing brace refuses the line, but a trailing carriage return, as a CRLF
        // ending leaves, is accepted.
        QTest::newRow("trailing text") << written + "x" << false;
        QTest::newRow("carriage return") << written + "\r" << true;
        QTest::newRow("array") << QByteArray("[1]") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void linesReadAlikeWhateverTheirSpacing()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, reads);
        // Wraps one line into a whole file: a head, the line with its newline, and an end with
        // count 1. A file that fails to decode and a file that gives no entries both become
        // nullopt.
        const auto read = [](const QByteArray& entryLine) {
            const QByteArray file = SyncSegment::encodeHead(QStringLiteral("0123456789abcdef")) + entryLine + '\n' +
                                    SyncSegment::encodeEnd(1);
            const std::optional<QList<SegmentEntry>> entries = SyncSegment::decode(file);
            return entries && !entries->isEmpty() ? std::optional(entries->first()) : std::nullopt;
        };
        const std::optional<SegmentEntry> entry = read(line);
        // Lines that do not start with a brace, such as "[1]" or an empty line, are read unchanged
        // for the spaced form.
        const std::optional<SegmentEntry> spaced = read(line.startsWith('{') ? "{ " + line.mid(1) : line);
        QCOMPARE(bool(entry), reads);
        QCOMPARE(bool(spaced), reads);
        if (!entry)
            return;
        QCOMPARE(entry->clock, spaced->clock);
        QCOMPARE(entry->tag, spaced->tag);
        QCOMPARE(entry->deleted, spaced->deleted);
        QCOMPARE(entry->record, spaced->record);
        // Zone nullness is compared on its own, which separates an absent zone from an empty one.
        QCOMPARE(entry->record.id().zone.isNull(), spaced->record.id().zone.isNull());
    }

    // A long file reads back whole and in its order; a line that does not read is left out wherever it falls.
    void longFileReadsInOrder()
    {
        QList<SegmentEntry> entries;
        // 450 entries named r0 to r449, with clocks 1 to 450 and their index as payload.
        for (int i = 0; i < 450; ++i) {
            SyncRecord record(QStringLiteral("BrambinItem"), {QStringLiteral("Brambin"), QStringLiteral("r%1").arg(i)});
            record.setValue(QStringLiteral("payload"), QByteArray::number(i));
            entries.append({i + 1, QStringLiteral("t%1").arg(i), record, false});
        }
        QByteArray file = SyncSegment::encode(QStringLiteral("0123456789abcdef"), entries);
        // Blanks the name of r300, the 301st entry; only that line must drop out.
        file.replace("\"n\":\"r300\"", "\"n\":\"\"");
        const auto back = SyncSegment::decode(file);
        QVERIFY(back);
        QCOMPARE(back->size(), 449);
        for (qsizetype i = 0; i < back->size(); ++i) {
            // Worked: index 299 is r299 with clock 300; index 300 skips ahead to r301 with clock
            // 302.
            const int n = int(i < 300 ? i : i + 1);
            QCOMPARE(back->at(i).record.name(), QStringLiteral("r%1").arg(n));
            QCOMPARE(back->at(i).clock, n + 1);
            QCOMPARE(back->at(i).record.value(QStringLiteral("payload")).toByteArray(), QByteArray::number(n));
        }
    }

    // A link's record name is its id in capitals without braces, the text peers name it by.
    void recordNames_data()
    {
        QTest::addColumn<QUuid>("id");
        // The null id, all zeros, must still print and parse back.
        QTest::newRow("null") << QUuid();
        // Braces in the source text do not matter, because toString without braces is the form
        // compared.
        QTest::newRow("every digit") << QUuid::fromString(QStringLiteral("{01234567-89ab-cdef-fedc-ba9876543210}"));
        QTest::newRow("all ones") << QUuid::fromString(QStringLiteral("ffffffff-ffff-ffff-ffff-ffffffffffff"));
        // A fresh id on each run.
        QTest::newRow("random") << QUuid::createUuid();
    }
    void recordNames()
    {
        QFETCH(QUuid, id);
        const QString name = SavedLink::idText(id);
        QCOMPARE(name, id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(SavedLink::parseId(name), std::optional<QUuid>(id));
    }

    // The names sync tools give the copies of a file they could not place are read as conflicted copies in any
    // case; our own files and anything else in the folder are told apart from them.
    void fileNamesClassified_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // The enum values are carried as ints so they fit a test column.
        const int segment = int(SyncSegment::NameKind::Segment);
        const int copy = int(SyncSegment::NameKind::ConflictedCopy);
        const int other = int(SyncSegment::NameKind::Other);
        // Our own name for this writer and number 7; the other rows change this form by additions
        // or alterations.
        const QString ours = SyncSegment::fileName(QStringLiteral("0123456789abcdef"), 7);
        QTest::newRow("ours") << ours << segment;
        // Copies named by two sync tools' different styles; the word "conflict" is matched in any
        // letter case.
        QTest::newRow("Syncthing") << QStringLiteral(
                                          "links-0123456789abcdef-000007.sync-conflict-20260201-101500-ABC.jsonl")
                                   << copy;
        QTest::newRow("Dropbox") << QStringLiteral(
                                        "links-0123456789abcdef-000007 (Ada's conflicted copy 2026-02-01).jsonl")
                                 << copy;
        QTest::newRow("capitalised") << QStringLiteral("links-0123456789abcdef-000007 (Conflict 2026-02-01).jsonl")
                                     << copy;
        QTest::newRow("all capitals") << QStringLiteral("links-0123456789abcdef-000007 (CONFLICT).jsonl") << copy;
        // A leading dot makes the name Other even though it carries a conflict mark.
        QTest::newRow("hidden copy") << QStringLiteral(".links-0123456789abcdef-000007 (Conflict).jsonl") << other;
        QTest::newRow("another file's copy") << QStringLiteral("notes (Conflict 2026-02-01).txt") << other;
        // The writer part must be lower-case hex, and the number must have six digits.
        QTest::newRow("capital writer") << QStringLiteral("links-0123456789ABCDEF-000007.jsonl") << other;
        QTest::newRow("short number") << QStringLiteral("links-0123456789abcdef-07.jsonl") << other;
    }
    void fileNamesClassified()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(SyncSegment::classify(name)), kind);
    }

    // Names read from a folder: only the 36-character form names a link, its digits in either case.
    void idTextsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("capitals") << QStringLiteral("01234567-89AB-CDEF-FEDC-BA9876543210") << true;
        QTest::newRow("small letters") << QStringLiteral("01234567-89ab-cdef-fedc-ba9876543210") << true;
        QTest::newRow("mixed") << QStringLiteral("0A1b2C3d-4E5f-6A7b-8C9d-0E1F2a3B4c5D") << true;
        // Braces are refused here, although QUuid::fromString accepts them.
        QTest::newRow("braces") << QStringLiteral("{01234567-89AB-CDEF-FEDC-BA9876543210}") << false;
        QTest::newRow("one short") << QStringLiteral("01234567-89AB-CDEF-FEDC-BA987654321") << false;
        QTest::newRow("one long") << QStringLiteral("01234567-89AB-CDEF-FEDC-BA98765432100") << false;
        QTest::newRow("not hex") << QStringLiteral("01234567-89AB-CDEF-FEDC-BA987654321G") << false;
        QTest::newRow("dash moved") << QStringLiteral("0123456-789AB-CDEF-FEDC-BA9876543210") << false;
        QTest::newRow("no dashes") << QStringLiteral("0123456789ABCDEFFEDCBA98765432100000") << false;
        // A full-width digit is a digit, but not an ASCII hex digit.
        QTest::newRow("wide digit") << QStringLiteral("01234567-89AB-CDEF-FEDC-BA987654321\uFF10") << false;
        // '@' stands just before 'A' in ASCII and is refused.
        QTest::newRow("digit past F") << QStringLiteral("01234567-89AB-CDEF-FEDC-BA987654321@") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void idTextsRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QUuid> id = SavedLink::parseId(text);
        QCOMPARE(id.has_value(), valid);
        // QUuid::fromString accepts either case, so the parsed id is compared with the text's
        // value, not with its spelling.
        if (valid)
            QCOMPARE(*id, QUuid::fromString(text));
    }

    // Jobs given to the storage's worker one after the other run one after the other, even when the first
    // waits for an answer in an event loop of its own; their answers come back in the same order.
    void workerJobsNeverOverlap()
    {
        auto steps = std::make_shared<QStringList>();
        auto lock = std::make_shared<QMutex>();
        // The three jobs are expected to share one storage: its listing counter must give "begin
        // 1", "begin 2" and "begin 3".
        StorageWorker worker([steps, lock] { return std::make_unique<WaitingStorage>(steps, lock); });
        QStringList answers;
        for (int job = 1; job <= 3; ++job) {
            // Each job answers its own number when list() gives the success alternative and its
            // negative otherwise; the answer callback appends it to answers.
            worker.run<int>([job](SyncStorage& storage) { return storage.list().index() == 0 ? job : -job; },
                            [&answers](int answer) { answers.append(QString::number(answer)); });
        }
        // QTRY_COMPARE keeps processing events until the answers match or its timeout passes, so
        // answers delivered through the event loop can arrive.
        QTRY_COMPARE(answers, QStringList({"1", "2", "3"}));
        // Locks before reading steps, because the storage writes them under this same mutex.
        const QMutexLocker guard(lock.get());
        QCOMPARE(*steps, QStringList({"begin 1", "end 1", "begin 2", "end 2", "begin 3", "end 3"}));
    }

    // Jobs on different lanes run at the same time, each lane with a storage of its own; the jobs of one lane
    // keep their order.
    void lanesGoSideBySide()
    {
        constexpr int kLanes = StorageWorker::kLanes;
        // made counts storages the factory builds and begun counts lane jobs started; they are
        // atomics because lane threads update them at the same time.
        auto made = std::make_shared<std::atomic<int>>(0);
        auto begun = std::make_shared<std::atomic<int>>(0);
        StorageWorker worker([made] {
            ++*made;
            return std::make_unique<WaitingStorage>(std::make_shared<QStringList>(), std::make_shared<QMutex>());
        });
        QStringList answers;
        for (int lane = 0; lane < kLanes; ++lane) {
            worker.runOnLane<bool>(
                lane,
                [begun](SyncStorage&) {
                    // Waits for the other lanes' jobs to begin too, which one thread alone never sees.
                    ++*begun;
                    const QDeadlineTimer deadline(5000);
                    // Polls every millisecond for up to 5 seconds. If the lanes ran one after
                    // another, the first job would wait out the deadline and answer false.
                    while (*begun < kLanes && !deadline.hasExpired())
                        QThread::msleep(1);
                    return *begun == kLanes;
                },
                [&answers, lane](bool together) { answers.append(QStringLiteral("%1 %2").arg(lane).arg(together)); });
        }
        // A second job on lane 1 must answer after lane 1's first job, the one that waits for all
        // lanes.
        worker.runOnLane<bool>(
            1, [](SyncStorage&) { return true; }, [&answers](bool) { answers.append(QStringLiteral("1 after")); });
        // One answer per lane, plus the extra lane-1 answer.
        QTRY_COMPARE(answers.size(), kLanes + 1);
        for (int lane = 0; lane < kLanes; ++lane)
            QVERIFY2(answers.contains(QStringLiteral("%1 1").arg(lane)), qPrintable(answers.join(u',')));
        QCOMPARE_GT(answers.indexOf(QStringLiteral("1 after")), answers.indexOf(QStringLiteral("1 1")));
        // Exactly one storage per lane: the extra lane-1 job uses lane 1's storage rather than a
        // new one.
        QCOMPARE(made->load(), kLanes);
    }

    // Archived system fields restore the record's identity and change tag, never its contents; bytes from
    // elsewhere restore nothing.
    void systemFieldsArchive()
    {
        SyncRecord r = record(kId, QByteArray("x"));
        r.setChangeTag("7");
        // System fields are compact JSON of the version, type, zone, name and tag only; the
        // payload "x" is not among them.
        QCOMPARE(
            r.encodeSystemFields(),
            QJsonDocument(QJsonObject{{"v", 1}, {"type", r.type()}, {"zone", r.id().zone}, {"name", kId}, {"tag", "7"}})
                .toJson(QJsonDocument::Compact));
        const auto back = SyncRecord::fromSystemFields(r.encodeSystemFields());
        QVERIFY(back);
        QCOMPARE(back->id(), r.id());
        QCOMPARE(back->type(), r.type());
        QCOMPARE(back->changeTag(), QStringLiteral("7"));
        // The restored record has no fields at all.
        QVERIFY(back->fields().isEmpty());
        QVERIFY(!SyncRecord::fromSystemFields("garbage"));
        // Well-formed fields with a version other than 1, here 9, are refused.
        QVERIFY(!SyncRecord::fromSystemFields(R"({"v":9,"type":"T","zone":"Z","name":"n","tag":""})"));
    }

    // The archive keeps, for every name, what was archived last: a record's system fields or bytes read back,
    // each record with its own type and zone, whatever came before it. Checked against a plain map of the bytes
    // each step leaves. A step is "archive NAME TYPE ZONE TAG", "insert NAME BYTES", "remove NAME" or "clear";
    // "new NAME TYPE ZONE TAG" archives unless that version is held already ("-" for an empty tag, which is
    // never held), as asking heldTag() and then archiving would.
    void archiveAgainstMap_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("records of several kinds") << QStringList{"archive a Link Links 1", "archive b Note Links 2",
                                                                 "archive c Link Other 3", "archive d Link Links 4"};
        QTest::newRow("read back, then archived over") << QStringList{"insert a x", "archive a Link Links 1"};
        QTest::newRow("archived, then read back over") << QStringList{"archive a Link Links 1", "insert a x"};
        QTest::newRow("archived again with a new tag and kind")
            << QStringList{"archive a Link Links 1", "archive a Note Links 2"};
        QTest::newRow("removed from either")
            << QStringList{"archive a Link Links 1", "insert b x", "remove a", "remove b", "archive c Link Links 3"};
        QTest::newRow("kinds after a clear") << QStringList{"archive a Note Other 1", "clear", "archive b Link Links 2",
                                                            "archive c Note Other 3", "archive d Link Links 4"};
        QTest::newRow("new: unknown, then held, then another version")
            << QStringList{"new a Link Links 1", "new a Note Links 1", "new a Note Links 2", "new b Link Links 2"};
        QTest::newRow("new over an archived version")
            << QStringList{"archive a Link Links 1", "new a Note Other 1", "new a Note Other 3"};
        QTest::newRow("new over bytes read back, twice")
            << QStringList{"insert a x", "new a Link Links 1", "new a Note Links 1", "insert b y"};
        QTest::newRow("new with empty tags: always taken")
            << QStringList{"new a Link Links -", "new a Note Links -", "archive b Link Links -", "new b Note Other -"};
        QTest::newRow("new after a removal and a clear")
            << QStringList{"new a Link Links 1", "remove a", "new a Note Links 1", "clear", "new a Link Links 1"};
    }
    void archiveAgainstMap()
    {
        QFETCH(QStringList, steps);
        SyncArchive archive;
        // Reserves room before any step; the steps never use more than the four names a to d.
        archive.reserve(8);
        // expected models the bytes stored per name. heldTags models the tag held per name, which
        // is absent after an insert, a remove or a clear.
        QMap<QString, QByteArray> expected;
        QMap<QString, QString> heldTags;
        for (const QString& step : std::as_const(steps)) {
            const QStringList word = step.split(u' ');
            const QString& name = word.value(1);
            if (word.at(0) == "archive" || word.at(0) == "new") {
                // "-" stands for the empty tag.
                const QString tag = word.at(4) == "-" ? QString() : word.at(4);
                // Word 1 is the name, word 2 the type and word 3 the zone.
                SyncRecord r(word.at(2), {word.at(3), name});
                r.setChangeTag(tag);
                if (word.at(0) == "new") {
                    // A record counts as held only when its tag is non-empty and equals the tag
                    // last archived under that name. Worked: after "new a Link Links 1", "new a
                    // Note Links 1" is held despite its other type, so archiveNew returns false
                    // and a keeps Link's bytes.
                    const bool held = !tag.isEmpty() && heldTags.contains(name) && heldTags.value(name) == tag;
                    QCOMPARE(archive.archiveNew(r), !held);
                    if (held)
                        continue;
                } else {
                    archive.archive(r);
                }
                expected.insert(name, r.encodeSystemFields());
                heldTags.insert(name, tag);
            } else if (word.at(0) == "insert") {
                archive.insert(name, word.at(2).toUtf8());
                expected.insert(name, word.at(2).toUtf8());
                // Bytes inserted directly drop any held tag for the name, so a later "new" with
                // the old tag is archived again.
                heldTags.remove(name);
            } else if (word.at(0) == "remove") {
                archive.remove(name);
                expected.remove(name);
                heldTags.remove(name);
            } else {
                archive.clear();
                expected.clear();
                heldTags.clear();
            }
        }
        QCOMPARE(archive.size(), expected.size());
        // QMap gives its keys sorted, so archive.keys() must come in the same sorted order.
        QCOMPARE(archive.keys(), expected.keys());
        for (const QString& name : QStringList{"a", "b", "c", "d"}) {
            QCOMPARE(archive.contains(name), expected.contains(name));
            QCOMPARE(archive.value(name), expected.value(name));
            // restore() must agree with decoding the expected bytes, also for names that are
            // absent or that hold bytes which are not system fields.
            QVERIFY(archive.restore(name) == SyncRecord::fromSystemFields(expected.value(name)));
            const QString* held = archive.heldTag(name);
            QCOMPARE(held != nullptr, heldTags.contains(name));
            if (held)
                QCOMPARE(*held, heldTags.value(name));
        }
        QMap<QString, QByteArray> visited;
        QStringList order;
        // forEachSorted must visit names in sorted order, each once with its current bytes.
        archive.forEachSorted([&](const QString& name, const QByteArray& bytes) {
            order.append(name);
            visited.insert(name, bytes);
        });
        QCOMPARE(order, expected.keys());
        QCOMPARE(visited, expected);
    }
};

// Runs the cases under a QCoreApplication without a GUI, which provides the event loop that the
// QTRY_ macros spin.
QTEST_GUILESS_MAIN(TestSyncFormats)
#include "TestSyncFormats.moc"
