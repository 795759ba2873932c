/*
 * Tests Previews, which queues link fetches through a Source and records each outcome with a
 * timestamp. It writes thumbnails into an image directory and keeps the index as JSON. HeldSource
 * captures every fetch so a test decides when and how each one finishes, and FakeClock makes
 * record ages exact. init gives each test a fresh TestDir, an empty HeldSource and the default
 * preview setting. make builds a Previews over the data and cache/previews folders, and the tests
 * check what was queued, recorded, written and signalled.
 */
#include "base/Defaults.h"
#include "previews/Previews.h"
#include "support/FakeClock.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Holds every fetch until the test finishes it.
class HeldSource final : public Previews::Source
{
public:
    // Keeps the address with its completion callback, so finish can complete fetches later and in
    // any order.
    struct Call
    {
        QString address;
        std::function<void(Previews::Outcome)> done;
    };
    QList<Call> calls;

    // Never calls done itself, so the fetch stays running until finish is called, which lets tests
    // watch the queue limit.
    void fetch(const QString& address, QObject*, std::function<void(Previews::Outcome)> done) override
    {
        calls << Call{address, std::move(done)};
    }
    void title(const QString&, QObject*, std::function<void(std::optional<QString>)> done) override
    {
        done(QStringLiteral("A title"));
    }
    QStringList addresses() const
    {
        QStringList list;
        for (const Call& c : calls)
            list << c.address;
        return list;
    }
    // index is the position in calls, that is the order in which fetches were started, and that
    // entry must exist.
    void finish(int index, Previews::Outcome outcome) { calls[index].done(std::move(outcome)); }
};

} // namespace

class TestPreviews : public QObject
{
    Q_OBJECT

    FakeClock m_clock;
    Defaults m_defaults;
    HeldSource m_source;
    std::unique_ptr<TestDir> m_dir;

    // Using the same folders each time lets a second instance read back what the first wrote.
    std::unique_ptr<Previews> make()
    {
        return std::make_unique<Previews>(m_source, m_defaults, m_clock, m_dir->file(QStringLiteral("data")),
                                          m_dir->file(QStringLiteral("cache/previews")));
    }
    // Dates the record ageSeconds before the fake now; for example 604800 makes a record exactly
    // one week old.
    Previews::Info record(bool image, qint64 ageSeconds, std::optional<QString> text = std::nullopt) const
    {
        return {image, std::move(text), m_clock.now().addSecs(-ageSeconds)};
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestDir>();
        m_source.calls.clear();
        // Removing the setting restores the default, which the other tests rely on being on, since
        // they queue fetches without setting it.
        m_defaults.remove(QStringLiteral("linkPreviews"));
    }

    // Thumbnail names are the first 12 bytes of the address's SHA-256, in lower-case hexadecimal.
    void imageFileName()
    {
        QCOMPARE(Previews::imageFileName(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea414140de.jpg"));
    }

    // A request is queued only when it is due: previews on, http(s) as written, no thumbnail, no fresh record.
    void requestRules_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("recordAge"); // -1: no record
        QTest::addColumn<bool>("recordHasImage");
        QTest::addColumn<bool>("previewsOn");
        QTest::addColumn<bool>("queued");
        QTest::newRow("new address") << "https://example.com/a" << -1 << false << true << true;
        QTest::newRow("previews off") << "https://example.com/a" << -1 << false << false << false;
        // The scheme must be lower-case http or https as written, so a capitalised scheme is not
        // queued.
        QTest::newRow("capital scheme") << "HTTPS://example.com/a" << -1 << false << true << false;
        QTest::newRow("ftp") << "ftp://example.com/a" << -1 << false << true << false;
        // The space in the host makes the address invalid.
        QTest::newRow("not an address") << "http://exa mple.com/" << -1 << false << true << false;
        // A record without an image is due again at exactly 604800 seconds, and one second less is
        // still fresh.
        QTest::newRow("failed just under a week ago") << "https://example.com/a" << 604'799 << false << true << false;
        QTest::newRow("failed a week ago") << "https://example.com/a" << 604'800 << false << true << true;
        // A record with an image is never fetched again, however old.
        QTest::newRow("has image, years old") << "https://example.com/a" << 99'999'999 << true << true << false;
    }
    void requestRules()
    {
        QFETCH(QString, address);
        QFETCH(int, recordAge);
        QFETCH(bool, recordHasImage);
        QFETCH(bool, previewsOn);
        QFETCH(bool, queued);
        // The index is seeded before make because Previews reads it when constructed.
        if (recordAge >= 0)
            m_dir->write(QStringLiteral("data/previews.json"),
                         Previews::encodeIndex({{address, record(recordHasImage, recordAge)}}));
        m_defaults.setValue(QStringLiteral("linkPreviews"), previewsOn);
        auto previews = make();
        // The spy is attached before request so the single loadingChanged emission is caught.
        QSignalSpy loading(previews.get(), &Previews::loadingChanged);
        previews->request(address);
        QCOMPARE(m_source.addresses(), queued ? QStringList{address} : QStringList{});
        QCOMPARE(previews->isLoading(address), queued);
        QCOMPARE(loading.size(), queued ? 1 : 0);
    }

    // At most three fetches run; the rest wait in request order, and an address is never queued twice.
    void queueRunsThreeAtATime()
    {
        auto previews = make();
        const QStringList addresses = {"https://a.test/", "https://b.test/", "https://c.test/", "https://d.test/",
                                       "https://e.test/"};
        for (const QString& a : addresses)
            previews->request(a);
        // Requesting a running address and a waiting one again adds nothing to the started list or
        // the queue.
        previews->request(addresses[0]);
        previews->request(addresses[4]);
        // Only the first three are started, yet all five report loading, waiting ones included.
        QCOMPARE(m_source.addresses(), addresses.mid(0, 3));
        for (const QString& a : addresses)
            QVERIFY(previews->isLoading(a));

        // Finishing b, the second running fetch, starts d and clears b's loading state.
        m_source.finish(1, {});
        QCOMPARE(m_source.addresses(), addresses.mid(0, 4));
        QVERIFY(!previews->isLoading(addresses[1]));
        // Finishing a and c frees two slots, so e starts and each address has been fetched once.
        m_source.finish(0, {});
        m_source.finish(2, {});
        QCOMPARE(m_source.addresses(), addresses);
    }

    // A finished fetch is recorded and written at once: the thumbnail file first, then the index.
    void completionIsRecorded()
    {
        auto previews = make();
        QSignalSpy replaced(previews.get(), &Previews::imageReplaced);
        const QString withImage = QStringLiteral("https://a.test/");
        const QString without = QStringLiteral("https://b.test/");
        previews->request(withImage);
        previews->request(without);
        // The clock moves before finishing, so records carry the completion time rather than the
        // request time.
        m_clock.advance(5s);
        m_source.finish(0, {QByteArray("JPEG"), QStringLiteral("Owls")});
        m_source.finish(1, {std::nullopt, QStringLiteral("Bats")});

        const Previews::InfoMap expected = {{withImage, {true, QStringLiteral("Owls"), m_clock.now()}},
                                            {without, {false, QStringLiteral("Bats"), m_clock.now()}}};
        QCOMPARE(previews->info(), expected);
        // imageReplaced fires only for the outcome that brought a thumbnail.
        QCOMPARE(replaced.size(), 1);
        QVERIFY(previews->imageFile(withImage));
        QFile thumbnail(*previews->imageFile(withImage));
        QVERIFY(thumbnail.open(QIODevice::ReadOnly));
        QCOMPARE(thumbnail.readAll(), QByteArray("JPEG"));
        QVERIFY(!previews->imageFile(without));
        QCOMPARE(Previews::decodeIndex(m_dir->read(QStringLiteral("data/previews.json"))), expected);
        // A fresh instance on the same folders reads the written index back unchanged.
        QCOMPARE(make()->info(), expected);

        // A later failure replaces the record whole, text included.
        m_clock.advance(std::chrono::seconds(Previews::kRetryAfterSeconds));
        previews->request(without);
        m_source.finish(2, {});
        QCOMPARE(previews->info().value(without), (Previews::Info{false, std::nullopt, m_clock.now()}));
    }

    // A thumbnail that could not be written does not count, so the address is tried again after a week.
    void unwrittenThumbnailDoesNotCount()
    {
        auto previews = make();
        const QString address = QStringLiteral("https://a.test/");
        // A directory sitting at the thumbnail's path makes the file write fail.
        QVERIFY(QDir().mkpath(previews->imageDir() + QLatin1Char('/') + Previews::imageFileName(address)));
        previews->request(address);
        m_source.finish(0, {QByteArray("JPEG"), std::nullopt});
        QCOMPARE(previews->info().value(address).image, false);
        QVERIFY(!previews->imageFile(address));
    }

    // Clearing forgets everything at once; a fetch still running records its outcome afterwards.
    void clearDuringFetch()
    {
        auto previews = make();
        previews->request(QStringLiteral("https://a.test/"));
        // a finishes first, so there is a thumbnail and an index on disk to clear, while b is left
        // running.
        m_source.finish(0, {QByteArray("JPEG"), std::nullopt});
        previews->request(QStringLiteral("https://b.test/"));
        QSignalSpy cleared(previews.get(), &Previews::cleared);
        previews->clear();
        QCOMPARE(cleared.size(), 1);
        QVERIFY(previews->info().isEmpty());
        // clear removes the index file and empties the image directory, not only the in-memory
        // map.
        QVERIFY(!QFile::exists(previews->indexPath()));
        QVERIFY(QDir(previews->imageDir()).isEmpty());
        QVERIFY(previews->isLoading(QStringLiteral("https://b.test/")));

        // b finishes after the clear, so the new index holds b alone and a stays forgotten.
        m_source.finish(1, {std::nullopt, QStringLiteral("B")});
        QCOMPARE(Previews::decodeIndex(m_dir->read(QStringLiteral("data/previews.json")))->keys(),
                 QStringList{QStringLiteral("https://b.test/")});
    }

    // The index reads back what was written; one bad record makes the whole file unreadable, not half-read.
    void indexDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("records"); // -1: refused
        QTest::newRow("two records") << QByteArray(
                                            R"({"a":{"image":true,"at":1.5},"b":{"image":false,"at":0,"text":"t"}})")
                                     << 2;
        // Unknown members are ignored, and a null text counts as no text.
        QTest::newRow("unknown member") << QByteArray(R"({"a":{"image":true,"at":1,"size":3}})") << 1;
        QTest::newRow("null text") << QByteArray(R"({"a":{"image":false,"at":1,"text":null}})") << 1;
        QTest::newRow("empty") << QByteArray("{}") << 0;
        // One record lacking at refuses the whole file even though record a is valid.
        QTest::newRow("no at") << QByteArray(R"({"a":{"image":true,"at":1},"b":{"image":true}})") << -1;
        QTest::newRow("no image") << QByteArray(R"({"a":{"at":1}})") << -1;
        QTest::newRow("text a number") << QByteArray(R"({"a":{"image":true,"at":1,"text":5}})") << -1;
        QTest::newRow("huge at") << QByteArray(R"({"a":{"image":true,"at":1e300}})") << -1;
        QTest::newRow("array") << QByteArray("[]") << -1;
        QTest::newRow("not json") << QByteArray("{\"a\":") << -1;
    }
    void indexDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, records);
        const auto decoded = Previews::decodeIndex(json);
        QCOMPARE(decoded ? int(decoded->size()) : -1, records);
        // A decoded map must come back unchanged after an encode and decode round trip.
        if (decoded)
            QCOMPARE(Previews::decodeIndex(Previews::encodeIndex(*decoded)), decoded);
        m_dir->write(QStringLiteral("data/previews.json"), json);
        // A refused file leaves Previews starting with no records rather than failing.
        QCOMPARE(int(make()->info().size()), std::max(records, 0));
    }

    // The index counts seconds from the start of 2001, with fractions.
    void indexTimeBase()
    {
        // One and a half seconds past the base instant, so at must be written as 1.5.
        const QDateTime at = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC);
        const QByteArray json = Previews::encodeIndex({{QStringLiteral("a"), {true, std::nullopt, at}}});
        // Keys come out in alphabetical order, at before image, and text is left out when there is
        // none.
        QCOMPARE(json, QByteArray(R"({"a":{"at":1.5,"image":true}})"));
    }
};

QTEST_GUILESS_MAIN(TestPreviews)
#include "TestPreviews.moc"
