#include "base/Defaults.h"
#include "feedback/AppInfo.h"
#include "feedback/FeedbackForm.h"
#include "feedback/SystemFacts.h"
#include "store/SavedLink.h"
#include "support/FakeScheduler.h"
#include "support/FixtureServer.h"
#include "support/StoreHarness.h"
#include "support/TestDirs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>

Q_DECLARE_METATYPE(FeedbackForm::Fields)

namespace {

class FakeSystemFacts final : public SystemFacts
{
public:
    QString systemName() const override { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); }
    QString modelName() const override { return model; }
    QString architecture() const override { return QStringLiteral("x86_64"); }
    QString distribution() const override { return QStringLiteral("Debian GNU/Linux"); }
    QString desktop() const override { return currentDesktop; }

    QString model = QStringLiteral("ThinkPad X1 Carbon Gen 11");
    QString currentDesktop = QStringLiteral("GNOME");
};

QList<SavedLink> linksFrom(const QStringList& sources)
{
    QList<SavedLink> links;
    for (const QString& source : sources) {
        SavedLink link;
        link.url = QStringLiteral("https://example.com/") + QString::number(links.size());
        link.source = source;
        links.append(link);
    }
    links.append(SavedLink()); // a link without a source adds nothing
    return links;
}

QStringList labels(const QList<FeedbackForm::Detail>& details)
{
    QStringList out;
    for (const FeedbackForm::Detail& detail : details)
        out << detail.label;
    return out;
}

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestFeedbackForm : public QObject
{
    Q_OBJECT

    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
    QNetworkAccessManager m_network;
    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<TestDir> m_dir;
    std::unique_ptr<FeedbackSender> m_sender;

    void sendAndWait(FeedbackForm& form)
    {
        form.send();
        QVERIFY(form.sending());
        QVERIFY(QTest::qWaitFor([&] { return !form.sending(); }, 10'000));
    }

private slots:
    void init()
    {
        m_server = std::make_unique<FixtureServer>();
        m_dir = std::make_unique<TestDir>();
        m_sender = std::make_unique<FeedbackSender>(
            m_network, m_scheduler, FeedbackSender::Options{m_server->url("/api/feedback"), m_dir->file("outbox")});
    }

    void cleanup()
    {
        m_sender.reset();
        m_server.reset();
        m_dir.reset();
    }

    // The details state this machine's facts in a fixed order; the sources line lists the distinct sources
    // besides agents in code-point order, at most four, and is left out when none remain.
    void details_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QVariant>("aiSorting");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("lines");
        const QString app = QStringLiteral("Brambin ") + AppInfo::version();
        const QString os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        const QString machine = QStringLiteral("ThinkPad X1 Carbon Gen 11 · x86_64");
        QTest::newRow("capitals first")
            << QStringList{"Safari", "Arc", "AI assistant", "chrome", "Zen", "Arc"} << QVariant()
            << "ThinkPad X1 Carbon Gen 11"
            << QStringList{app, os, machine, "Arc, Safari, Zen, chrome", "AI sorting on", "Shortcut Ctrl+D"};
        QTest::newRow("only agents") << QStringList{"AI assistant"} << QVariant(false) << "ThinkPad X1 Carbon Gen 11"
                                     << QStringList{app, os, machine, "AI sorting off", "Shortcut Ctrl+D"};
        QTest::newRow("first four")
            << QStringList{"Firefox", "Brave", "Edge", "Chrome", "Vivaldi"} << QVariant("no")
            << "ThinkPad X1 Carbon Gen 11"
            << QStringList{app, os, machine, "Brave, Chrome, Edge, Firefox", "AI sorting on", "Shortcut Ctrl+D"};
        // Without a model name the machine is named by its distribution and desktop.
        QTest::newRow("no model name") << QStringList{} << QVariant(true) << ""
                                       << QStringList{app, os, "Debian GNU/Linux · GNOME · x86_64", "AI sorting on",
                                                      "Shortcut Ctrl+D"};
    }
    void details()
    {
        QFETCH(QStringList, sources);
        QFETCH(QVariant, aiSorting);
        QFETCH(QString, model);
        QFETCH(QStringList, lines);
        Defaults defaults;
        if (aiSorting.isValid())
            defaults.setValue("aiSorting", aiSorting);
        FakeSystemFacts facts;
        facts.model = model;
        const QList<FeedbackForm::Detail> details =
            FeedbackForm::collectDetails(linksFrom(sources), QStringLiteral("Ctrl+D"), defaults, facts);
        QCOMPARE(labels(details), lines);
        for (const FeedbackForm::Detail& detail : details)
            QVERIFY(detail.on);
    }

    // No model and no desktop named: the distribution alone; nothing at all: the architecture alone.
    void machineWithoutNames()
    {
        FakeSystemFacts facts;
        facts.model.clear();
        facts.currentDesktop.clear();
        QCOMPARE(FeedbackForm::machineLine(facts), QStringLiteral("Debian GNU/Linux · x86_64"));
    }

    // The store's own links, setting and shortcut feed the details; the shortcut is named in this desktop's
    // keys.
    void detailsOfStore()
    {
        StoreHarness harness;
        SavedLink link = StoreHarness::link("Docs", "Inbox");
        link.source = QStringLiteral("Firefox");
        harness.writeLinks({link});
        FakeSystemFacts facts;
        const LinkStore& store = harness.open();
        const QStringList lines =
            labels(FeedbackForm::collectDetails(store, *harness.capture, harness.defaults, facts));
        QCOMPARE(lines.mid(3), (QStringList{"Firefox", "AI sorting on", "Shortcut Ctrl+D"}));
    }

    // The message carries exactly the members of its kind: empty texts and lists are present, the reply
    // address only while asked for and trimmed of blanks, titles as typed, and a review's "publish" is what
    // may be published rather than the switch.
    void message_data()
    {
        QTest::addColumn<FeedbackForm::Fields>("fields");
        QTest::addColumn<QJsonObject>("expected");
        const QString app = QStringLiteral("Brambin ") + AppInfo::version();

        FeedbackForm::Fields empty;
        empty.title = QStringLiteral("  Crash on start  ");
        empty.details = {FeedbackForm::Detail("Brambin 1.1", false)};
        empty.otherEmail = QStringLiteral("me@example.com");
        QJsonObject bug = json(R"({"kind":"bug","title":"  Crash on start  ","body":"","details":[],"images":[]})");
        bug.insert("app", app);
        QTest::newRow("bug, all empty") << empty << bug;

        FeedbackForm::Fields idea;
        idea.kind = FeedbackKind::idea;
        idea.title = QStringLiteral("Tags");
        idea.text = QStringLiteral("Let me tag links.\n");
        idea.details = {FeedbackForm::Detail("a"), FeedbackForm::Detail("b", false), FeedbackForm::Detail("c")};
        idea.shots = {{QUuid::createUuid(), QByteArray("\xff\xd8\xff", 3)}, {QUuid::createUuid(), "ab"}};
        idea.useOther = true;
        idea.otherEmail = QStringLiteral(" \tme@example.com\n \t");
        QJsonObject ideaJson = json(R"({"kind":"idea","title":"Tags","body":"Let me tag links.\n",
            "details":["a","c"],"images":["/9j/","YWI="],"replyTo":"me@example.com\n"})");
        ideaJson.insert("app", app);
        QTest::newRow("idea with everything") << idea << ideaJson;

        FeedbackForm::Fields blankReply;
        blankReply.useOther = true;
        blankReply.otherEmail = QStringLiteral("   ");
        QJsonObject blankJson = json(R"({"kind":"bug","title":"","body":"","details":[],"images":[],"replyTo":""})");
        blankJson.insert("app", app);
        QTest::newRow("blank reply address") << blankReply << blankJson;

        const auto review = [&](int rating, bool publish, bool published) {
            FeedbackForm::Fields fields;
            fields.kind = FeedbackKind::review;
            fields.title = QStringLiteral("ignored");
            fields.details = {FeedbackForm::Detail("ignored")};
            fields.rating = rating;
            fields.publish = publish;
            fields.quote = QStringLiteral("Tidy.");
            fields.name = QStringLiteral(" Ann ");
            fields.show = QStringLiteral("short");
            QJsonObject expected{{"kind", "review"}, {"app", app}};
            expected.insert("review", QJsonObject{{"rating", rating},
                                                  {"quote", "Tidy."},
                                                  {"name", " Ann "},
                                                  {"role", ""},
                                                  {"show", "short"},
                                                  {"publish", published}});
            return std::pair{fields, expected};
        };
        for (const auto& [rating, publish, published] : {std::tuple{5, true, true},
                                                         {4, true, true},
                                                         {3, true, false},
                                                         {1, true, false},
                                                         {0, true, true},
                                                         {5, false, false}}) {
            const auto [fields, expected] = review(rating, publish, published);
            QTest::addRow("review %d, switch %s", rating, publish ? "on" : "off") << fields << expected;
        }
    }
    void message()
    {
        QFETCH(FeedbackForm::Fields, fields);
        QFETCH(QJsonObject, expected);
        FeedbackForm form(*m_sender);
        form.fields = fields;
        QCOMPARE(form.message(), expected);
    }

    // Each answer of the service ends the sending state as the user should see it: a thank-you of the kind
    // shown when the answer arrives, the offline text, or the failure with everything still entered.
    void outcomes_data()
    {
        QTest::addColumn<FeedbackKind>("kind");
        QTest::addColumn<int>("rating");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("sentMessage");
        QTest::addColumn<QString>("error");
        QTest::newRow("bug sent") << FeedbackKind::bug << 0 << 200 << QByteArray()
                                  << "A person reads every report. You'll hear back within 2 business days."
                                  << QString();
        QTest::newRow("idea sent") << FeedbackKind::idea << 0 << 200 << QByteArray()
                                   << "We keep a list and build what comes up most. We'll email you when it ships."
                                   << QString();
        QTest::newRow("public review") << FeedbackKind::review << 5 << 200 << QByteArray()
                                       << "We'll let you know if it goes up on orvane.com." << QString();
        QTest::newRow("private review") << FeedbackKind::review << 3 << 200 << QByteArray()
                                        << "Your review came straight to us, and we'll write back to you." << QString();
        QTest::newRow("queued") << FeedbackKind::bug << 0 << 503 << QByteArray() << FeedbackForm::kQueuedText
                                << QString();
        QTest::newRow("refused") << FeedbackKind::idea << 0 << 400 << QByteArray(R"({"error":"Too long."})")
                                 << QString() << "Too long.";
    }
    void outcomes()
    {
        QFETCH(FeedbackKind, kind);
        QFETCH(int, rating);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, sentMessage);
        QFETCH(QString, error);
        FixtureServer::Response response;
        response.status = status;
        response.body = body;
        m_server->serve("/api/feedback", response);
        FeedbackForm form(*m_sender);
        form.fields.kind = kind;
        form.fields.rating = rating;
        form.fields.title = QStringLiteral("Crash");

        sendAndWait(form);

        QCOMPARE(form.sentMessage().value_or(QString()), sentMessage);
        QCOMPARE(form.error().value_or(QString()), error);
        QCOMPARE(form.fields.title, QStringLiteral("Crash"));
    }

    // A refused message can be sent again; the next attempt clears the old error while it runs.
    void failedCanRetry()
    {
        FixtureServer::Response refused;
        refused.status = 400;
        refused.body = R"({"error":"Try later."})";
        m_server->serve("/api/feedback", refused);
        FeedbackForm form(*m_sender);
        sendAndWait(form);
        QCOMPARE(form.error(), std::optional<QString>("Try later."));

        m_server->serve("/api/feedback", QByteArray(), "application/json");
        form.send();
        QVERIFY(!form.error());
        QVERIFY(QTest::qWaitFor([&] { return !form.sending(); }, 10'000));
        QVERIFY(form.sentMessage());
        QCOMPARE(m_server->requests().size(), 2);
    }

    // The message is fixed when sending starts; a second press while it runs sends nothing, and the thank-you
    // follows the kind shown when the answer arrives.
    void sendingIsOneMessage()
    {
        FixtureServer::Response held;
        held.stallAfter = 0;
        m_server->serve("/api/feedback", held);
        FeedbackForm form(*m_sender);
        form.fields.title = QStringLiteral("First");
        form.send();
        form.fields.title = QStringLiteral("Changed");
        form.fields.kind = FeedbackKind::idea;
        form.send();
        QVERIFY(QTest::qWaitFor([&] { return m_server->requests().size() == 1; }, 10'000));
        m_server->sendMore();
        QVERIFY(QTest::qWaitFor([&] { return !form.sending(); }, 10'000));
        QCOMPARE(m_server->requests().size(), 1);
        const QJsonObject sent = QJsonDocument::fromJson(m_server->requests().first().body).object();
        QCOMPARE(sent.value("title").toString(), QStringLiteral("First"));
        QCOMPARE(sent.value("kind").toString(), QStringLiteral("bug"));
        QCOMPARE(*form.sentMessage(),
                 QStringLiteral("We keep a list and build what comes up most. We'll email you when it ships."));
    }

    // Kinds are made only from their exact raw values.
    void kindsFromRawValues()
    {
        QCOMPARE(feedbackKind("review"), std::optional(FeedbackKind::review));
        QCOMPARE(feedbackKind("Bug"), std::nullopt);
        QCOMPARE(feedbackKind("feature"), std::nullopt);
        QCOMPARE(rawValue(FeedbackKind::idea), QStringLiteral("idea"));
        QCOMPARE(AppInfo::version(), QStringLiteral("1.1"));
    }
};

QTEST_GUILESS_MAIN(TestFeedbackForm)
#include "TestFeedbackForm.moc"
