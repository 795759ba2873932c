#include "store/LibraryCodec.h"
#include "support/OptionalFieldCases.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <limits>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC);

// What the general-purpose JSON classes make of the links: the layout and the reading the library file
// must match.
QByteArray reference(const QList<SavedLink>& links)
{
    QJsonArray array;
    for (const SavedLink& link : links)
        array.append(link.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

std::optional<SavedLink> referenceDecodeOne(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isObject() ? SavedLink::fromJson(document.object()) : std::nullopt;
}

std::optional<QList<SavedLink>> referenceDecode(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return std::nullopt;
    QList<SavedLink> links;
    for (const QJsonValue& value : document.array()) {
        auto link = value.isObject() ? SavedLink::fromJson(value.toObject()) : std::nullopt;
        if (!link)
            return std::nullopt;
        links.append(*link);
    }
    return links;
}

SavedLink fullLink(const QString& text)
{
    SavedLink link = SavedLink::make("https://a.example/" + text, text, "Dev " + text, kNow.addMSecs(250));
    link.openedAt = kNow.addSecs(5);
    link.note = text;
    link.source = "Firefox";
    link.sourceID = "org.mozilla.firefox";
    link.archivedAt = kNow.addSecs(6);
    link.pin = std::numeric_limits<qint64>::min();
    link.summary = text + text;
    link.noFit = false;
    link.updatedAt = kNow.addSecs(7);
    return link;
}

const QString kAwkward = QString::fromUtf16(u"q\"b\\s/\b\f\n\r\t\x01\x1f\x7f é € \u2028 \U0001F600 ") + QChar(0xD800) +
                         QStringLiteral("x") + QChar(0xDC00);

// A device with room for a fixed number of bytes, like a disk that fills up: a write that does not fit
// stores what fits and answers -1.
class FullDevice final : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : m_room(room) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (size > m_room) {
            m_room = 0;
            return -1;
        }
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

} // namespace

class TestLibraryCodec : public QObject
{
    Q_OBJECT
private slots:
    // The library file and a link's compact line are byte for byte what QJsonDocument writes, also for escapes,
    // emoji and broken surrogates, and the file survives reading back.
    void encodingMatchesJsonLayout()
    {
        QCOMPARE(LibraryCodec::encodeLinks({}), reference({}));
        SavedLink plain = SavedLink::make("u", "", "Inbox", kNow);
        plain.pin = std::numeric_limits<qint64>::max();
        plain.noFit = true;
        const QList<SavedLink> links = {fullLink(kAwkward), plain, fullLink("plain")};
        const QByteArray bytes = LibraryCodec::encodeLinks(links);
        QCOMPARE(bytes, reference(links));
        for (const SavedLink& link : links)
            QCOMPARE(LibraryCodec::encodeLinkCompact(link),
                     QJsonDocument(link.toJson()).toJson(QJsonDocument::Compact));
        const auto back = LibraryCodec::decodeLinks(bytes);
        QVERIFY(back);
        QCOMPARE(back->size(), 3);
        QCOMPARE(back->at(0).title, kAwkward);
        QCOMPARE(back->at(1), plain);
        QCOMPARE(back->at(2).savedAt, kNow); // sub-second parts are not kept
    }

    // A text that starts with a byte order mark reads back with it: readers drop a mark written as bytes at the
    // start of a text, so the writer escapes it there (found by fuzzing a summary that began with one).
    void leadingByteOrderMarkSurvives()
    {
        SavedLink link = SavedLink::make("https://example.com/", QStringLiteral("\uFEFFcaf\u00e9"), "Inbox", kNow);
        link.summary = QStringLiteral("\uFEFF\U0001F600 and more");
        const QByteArray bytes = LibraryCodec::encodeLinks({link});
        const auto back = LibraryCodec::decodeLinks(bytes);
        QVERIFY(back);
        QCOMPARE(back->size(), 1);
        QCOMPARE(back->at(0), link);
        QCOMPARE(QJsonDocument::fromJson(bytes).array().at(0).toObject().value("summary").toString(), link.summary);
    }

    // Texts read share their memory, yet each link's text changes alone: a change to one, in place or by a
    // letter, leaves the others as read, and a text left alone once the other links are gone still grows and
    // shrinks as any text does.
    void textsReadChangeAlone()
    {
        QList<SavedLink> written;
        for (int i = 0; i < 600; ++i) {
            SavedLink link = SavedLink::make(QStringLiteral("https://a.example/%1").arg(i),
                                             QStringLiteral("Title %1 über").arg(i), "Dev", kNow);
            link.summary = QString(i % 7 * 40, QLatin1Char('s')) + QString::number(i);
            written.append(link);
        }
        written[3].note = QString(5000, u'n'); // longer than the texts that share
        std::optional<QList<SavedLink>> read = LibraryCodec::decodeLinks(LibraryCodec::encodeLinks(written));
        QVERIFY(read);
        QCOMPARE(*read, written);
        QList<SavedLink>& links = *read;
        links[0].title.append(QStringLiteral(" and more"));
        links[1].url[0] = u'H';
        links[2].summary->truncate(1);
        links[3].note->replace(0, 1, QStringLiteral("N"));
        QCOMPARE(links.at(0).title, QStringLiteral("Title 0 über and more"));
        QCOMPARE(links.at(1).url, QStringLiteral("Https://a.example/1"));
        QCOMPARE(*links.at(2).summary, QStringLiteral("s"));
        QCOMPARE(links.at(3).note->left(2), QStringLiteral("Nn"));
        for (qsizetype i = 4; i < links.size(); ++i)
            QCOMPARE(links.at(i), written.at(i));

        // The last text of its neighbourhood, changed where it lies and again after the list is gone.
        QString title = links.at(300).title;
        QString url = links.at(599).url;
        links.clear();
        title.append(QString(100, u'x'));
        title.prepend(QStringLiteral("<"));
        url.chop(3);
        url.append(QString(40'000, u'y'));
        QCOMPARE(title, QStringLiteral("<Title 300 über") + QString(100, u'x'));
        QCOMPARE(url, QStringLiteral("https://a.example/") + QString(40'000, u'y'));
        QCOMPARE(title.utf16()[title.size()], u'\0');
    }

    // The library file writes each optional field as the JSON writer does and reads it back as it was: absent
    // apart from empty, zero and false.
    void optionalFieldsRoundTrip_data() { OptionalFieldCases::addRows(); }
    void optionalFieldsRoundTrip()
    {
        QFETCH(int, row);
        const QList<SavedLink> links{OptionalFieldCases::link(row)};
        const QByteArray file = LibraryCodec::encodeLinks(links);
        QCOMPARE(file, reference(links));
        const std::optional<QList<SavedLink>> read = LibraryCodec::decodeLinks(file);
        QVERIFY(read && read->size() == 1);
        OptionalFieldCases::verifySame(read->first(), row);
    }

    // Whatever the input, reading agrees with the general JSON reader followed by the record rules; so does
    // reading what stands inside the brackets as one link on its own.
    void decodingAgreesWithJsonReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray head =
            R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","url":"https://a.example/","folder":"Inbox",)"
            R"("savedAt":"2026-01-31T09:05:00Z",)";
        auto one = [&](const QByteArray& rest) { return "[" + head + rest + "}]"; };
        QTest::newRow("compact") << one(R"("title":"t")");
        QTest::newRow("whitespace everywhere") << QByteArray(" \r\n\t[ \n") + head + "\"title\" :\t\"t\" } \n] \n";
        QTest::newRow("empty array") << QByteArray("[]");
        // moc misreads backslashes inside raw strings, so this row is spelled with ordinary escapes.
        QTest::newRow("escapes") << one("\"title\":\"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u20ac\\ud83d\\ude00\"");
        QTest::newRow("lone surrogate escape") << one(R"("title":"\ud800x")");
        QTest::newRow("raw utf-8") << one("\"title\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"");
        QTest::newRow("invalid utf-8") << one("\"title\":\"\xff\"");
        QTest::newRow("overlong utf-8") << one("\"title\":\"\xc3\xa9\xc0\xaf\"");
        QTest::newRow("utf-8 surrogate") << one("\"title\":\"\xc3\xa9\xed\xa0\x80\"");
        QTest::newRow("cut utf-8 sequence") << one("\"title\":\"\xe2\x82\"");
        QTest::newRow("byte order mark in text") << one("\"title\":\"\xef\xbb\xbf\xc3\xa9\"");
        QTest::newRow("byte order mark after escape") << one("\"title\":\"\\n\xef\xbb\xbf\xc3\xa9\"");
        QTest::newRow("byte order mark before escape") << one("\"title\":\"\xef\xbb\xbf\\n\"");
        QTest::newRow("raw control") << one("\"title\":\"a\tb\"");
        QTest::newRow("every optional") << one(
            R"("title":"t","openedAt":"2026-01-31T09:05:01Z","note":"n","source":"s","sourceID":"i",)"
            R"("archivedAt":"2026-01-31T10:05:00+01:00","pin":-42,"summary":"m","noFit":true,)"
            R"("updatedAt":"2026-02-01T00:00:00Z")");
        QTest::newRow("nulls") << one(R"("title":"t","note":null,"noFit":null,"pin":null)");
        QTest::newRow("null title") << one(R"("title":null)");
        QTest::newRow("no title") << ("[" + head.chopped(1) + "}]");
        QTest::newRow("unknown members") << one(R"("title":"t","x":{"y":[1,2,{"z":null}]},"w":-1.5e3)");
        QTest::newRow("repeated member") << one(R"("title":"t","title":"u")");
        QTest::newRow("pin 5.0") << one(R"("title":"t","pin":5.0)");
        QTest::newRow("pin 1e2") << one(R"("title":"t","pin":1e2)");
        QTest::newRow("pin largest") << one(R"("title":"t","pin":9223372036854775807)");
        QTest::newRow("pin too large") << one(R"("title":"t","pin":9223372036854775808)");
        QTest::newRow("pin of 40 digits") << one(R"("title":"t","pin":-9999999999999999999999999999999999999999)");
        QTest::newRow("pin fraction") << one(R"("title":"t","pin":1.5)");
        QTest::newRow("pin -0") << one(R"("title":"t","pin":-0)");
        QTest::newRow("pin leading zero") << one(R"("title":"t","pin":007)");
        QTest::newRow("pin then letters") << one(R"("title":"t","pin":12x)");
        QTest::newRow("pin text") << one(R"("title":"t","pin":"1")");
        QTest::newRow("noFit number") << one(R"("title":"t","noFit":0)");
        QTest::newRow("fractional date") << one(R"("title":"t","openedAt":"2026-01-31T09:05:01.5Z")");
        QTest::newRow("year 10000") << one(R"("title":"t","openedAt":"9999-12-31T23:30:00-01:00")");
        QTest::newRow("lower-case id") << QByteArray(one(R"("title":"t")")).replace("0F8FAD5B", "0f8fad5b");
        QTest::newRow("bad id") << QByteArray(one(R"("title":"t")")).replace("0F8FAD5B", "0F8FAD5G");
        QTest::newRow("mixed-case id") << QByteArray(one(R"("title":"t")")).replace("0F8FAD5B", "0f8FaD5b");
        QTest::newRow("id dash moved") << QByteArray(one(R"("title":"t")")).replace("5B-D9", "5BD-9");
        QTest::newRow("id in braces") << QByteArray(one(R"("title":"t")"))
                                             .replace("0F8FAD5B-D9CB-469F-A165-70867728950E",
                                                      "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
        QTest::newRow("byte order mark") << "\xef\xbb\xbf" + one(R"("title":"t")");
        QTest::newRow("trailing comma") << "[" + head + "\"title\":\"t\"},]";
        QTest::newRow("trailing text") << one(R"("title":"t")") + "x";
        QTest::newRow("object") << QByteArray("{}");
        QTest::newRow("array of numbers") << QByteArray("[1]");
        QTest::newRow("truncated") << one(R"("title":"t")").chopped(2);
        QTest::newRow("empty") << QByteArray();
    }
    void decodingAgreesWithJsonReader()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(LibraryCodec::decodeLinks(bytes), referenceDecode(bytes));
        const QByteArray trimmed = bytes.trimmed();
        const QByteArray inner = trimmed.startsWith('[') ? trimmed.mid(1, trimmed.size() - 2) : bytes;
        QCOMPARE(LibraryCodec::decodeLink(inner), referenceDecodeOne(inner));
    }

    // A device that refuses bytes part way through (a full disk) makes the write report failure, wherever
    // in the file it happens.
    // The reader hands back a link's bytes only when they are exactly what the writer would write for the
    // decoded link, so a write that reuses them writes the same file as one that encodes everything; any
    // other layout (a hand-edited or foreign file) is left for the writer to encode.
    void piecesOnlyWhereTheWriterAgrees_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("as written") << QByteArray() << QByteArray();
        QTest::newRow("id in lower case") << QByteArray("\"id\": \"0F8F") << QByteArray("\"id\": \"0f8f");
        QTest::newRow("members out of order")
            << QByteArray("\"folder\": \"Dev\",\n        \"id\": \"0F8FAD5B-D9CB-469F-A165-70867728950E\"")
            << QByteArray("\"id\": \"0F8FAD5B-D9CB-469F-A165-70867728950E\",\n        \"folder\": \"Dev\"");
        QTest::newRow("space before a colon") << QByteArray("\"url\":") << QByteArray("\"url\" :");
        QTest::newRow("no line breaks") << QByteArray("\n        \"url\"") << QByteArray(" \"url\"");
        QTest::newRow("carriage returns") << QByteArray("\n    }") << QByteArray("\r\n    }");
        QTest::newRow("escaped slash") << QByteArray("https://") << QByteArray("https:\\/\\/");
        QTest::newRow("escaped letter") << QByteArray("\"title\": \"T") << QByteArray("\"title\": \"\\u0054");
        QTest::newRow("null member") << QByteArray("\"savedAt\"") << QByteArray("\"note\": null,\n        \"savedAt\"");
        QTest::newRow("date with an offset")
            << QByteArray("2026-01-30T10:00:00Z") << QByteArray("2026-01-30T10:00:00+00:00");
        QTest::newRow("negative zero pin")
            << QByteArray("\"savedAt\"") << QByteArray("\"pin\": -0,\n        \"savedAt\"");
        QTest::newRow("byte order mark") << QByteArray("\"title\": \"T") << QByteArray("\"title\": \"\xEF\xBB\xBFT");
    }
    void piecesOnlyWhereTheWriterAgrees()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        SavedLink edited = SavedLink::make("https://a.example/x", "Title é", "Dev", kNow);
        edited.id = QUuid("0F8FAD5B-D9CB-469F-A165-70867728950E");
        edited.savedAt = QDateTime::fromSecsSinceEpoch(1769767200, Qt::UTC); // 2026-01-30T10:00:00Z
        SavedLink plain = SavedLink::make("https://b.example/", "Plain", "Reading", kNow);
        plain.summary = QStringLiteral("A line with \"quotes\" and a tab\t, über.");
        QByteArray bytes = LibraryCodec::encodeLinks({plain, edited, plain});
        const qsizetype second = bytes.lastIndexOf("    {", bytes.indexOf("0F8FAD5B"));
        if (!from.isEmpty()) {
            const qsizetype at = bytes.indexOf(from, std::max<qsizetype>(0, second));
            QVERIFY(at >= 0);
            bytes.replace(at, from.size(), to);
        }
        QList<QByteArrayView> pieces;
        const std::optional<QList<SavedLink>> links = LibraryCodec::decodeLinks(bytes, &pieces);
        QVERIFY(links);
        QCOMPARE(pieces.size(), 3);
        for (qsizetype i = 0; i < 3; ++i) {
            if (!pieces.at(i).isEmpty())
                QCOMPARE(pieces.at(i).toByteArray(), LibraryCodec::encodeLink(links->at(i)));
        }
        QVERIFY(!pieces.at(0).isEmpty());
        QCOMPARE(pieces.at(1).isEmpty(), !from.isEmpty());
    }

    void writeReportsAFailingDevice_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("nothing") << qint64(0);
        QTest::newRow("inside the first link") << qint64(100);
        QTest::newRow("after the first chunk") << qint64(1 << 20);
        QTest::newRow("all but the last byte") << qint64(-1);
    }
    void writeReportsAFailingDevice()
    {
        QFETCH(qint64, room);
        QList<QByteArray> encoded;
        for (int i = 0; i < 3000; ++i) {
            SavedLink link =
                SavedLink::make("https://a.example/" + QString::number(i), QString(300, 't'), "Inbox", kNow);
            encoded.append(LibraryCodec::encodeLink(link));
        }
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        QVERIFY(LibraryCodec::writeLinks(encoded, whole));
        FullDevice device(room >= 0 ? room : whole.size() - 1);
        device.open(QIODevice::WriteOnly);
        QVERIFY(!LibraryCodec::writeLinks(encoded, device));
    }

    // Deletion records read back as written; anything but an object of dates is unreadable.
    void tombstones()
    {
        const Tombstones records = {{"0F8FAD5B-D9CB-469F-A165-70867728950E", kNow}, {"anything", kNow.addDays(1)}};
        const QByteArray bytes = LibraryCodec::encodeTombstones(records);
        QVERIFY(bytes.startsWith("{\n    \""));
        QCOMPARE(LibraryCodec::decodeTombstones(bytes), records);
        QCOMPARE(LibraryCodec::encodeTombstones({}), QByteArray("{\n}\n"));
        QCOMPARE(LibraryCodec::decodeTombstones("{}"), Tombstones());
        for (const char* bad : {R"({"a":null})", R"({"a":"2026-01-31"})", R"({"a":1})", "[]", "", "{"})
            QVERIFY2(!LibraryCodec::decodeTombstones(bad), bad);
    }
};

QTEST_GUILESS_MAIN(TestLibraryCodec)
#include "TestLibraryCodec.moc"
