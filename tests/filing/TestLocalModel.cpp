#include "base/Defaults.h"
#include "filing/LocalModel.h"
#include "filing/LocalModelFinder.h"
#include "filing/Sorter.h"
#include "store/FolderSettings.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "support/PassTime.h"
#include "support/ScriptedModelServer.h"
#include "support/TestDirs.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace std::chrono_literals;
using ModelServerApi::Dialect;

namespace {

const QString kSentence = QStringLiteral("A shop that sells vintage film cameras and lenses.");

// Waits on the real event loop for an answer over real sockets; the limit only ends a wait that never ends.
template <typename Predicate> bool arrives(Predicate done)
{
    return QTest::qWaitFor(done, 20'000);
}

Sorter::Context context(const QStringList& folders)
{
    Sorter::Context c;
    c.folders = folders;
    c.allowNew = true;
    for (const QString& folder : folders)
        c.notes.insert(folder, FolderSettings::builtInNotes.value(folder));
    return c;
}

QString json(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The model of a well-behaved server: describes the page, picks `pick`, says it fits, writes a summary.
QString wellBehaved(const QJsonObject& request, const QString& pick)
{
    const QString system = ScriptedModelServer::system(request);
    if (system.startsWith("You read a saved web page"))
        return json({{"summary", kSentence}, {"kind", "Product for sale"}, {"subject", "Cameras"}});
    if (system.startsWith("You file a saved web page"))
        return json({{"folder", pick}});
    if (system.startsWith("You check whether"))
        return json({{"belongs", true}});
    return json({{"text", kSentence}});
}

// A plain-text answer as a server gives it: the text as the one property of a JSON object.
QString plainAnswer(const QString& text)
{
    return json({{"text", text}});
}

// The shape a chat request asks its answer to take, in either API.
QJsonObject answerSchema(Dialect dialect, const QJsonObject& request)
{
    return dialect == Dialect::Ollama
               ? request.value("format").toObject()
               : request.value("response_format").toObject().value("json_schema").toObject().value("schema").toObject();
}

} // namespace

Q_DECLARE_METATYPE(Dialect)

class TestLocalModel : public QObject
{
    Q_OBJECT

    FakeClock m_clock;
    std::unique_ptr<FakeScheduler> m_scheduler;
    std::unique_ptr<LoopbackHttp> m_http;
    std::unique_ptr<LocalModel> m_model;
    std::unique_ptr<ScriptedModelServer> m_server;

    void useServer(Dialect dialect, const QString& model = QStringLiteral("llama3.2"))
    {
        m_model->use(ModelServerApi::Server{dialect, QUrl(m_server->url(""))}, model);
    }
    Sorter::Answer decide(const Tab& tab, const Sorter::Context& c)
    {
        std::optional<Sorter::Answer> answer;
        Sorter::folder(tab, c, {m_model.get(), {}}, true, [&](Sorter::Answer a) { answer = a; });
        if (!arrives([&] { return answer.has_value(); }))
            return {Sorter::Result::created(QStringLiteral("no answer")), std::nullopt};
        return *answer;
    }

private slots:
    void init()
    {
        m_scheduler = std::make_unique<FakeScheduler>(m_clock);
        m_http = std::make_unique<LoopbackHttp>(*m_scheduler);
        m_model = std::make_unique<LocalModel>(*m_http);
        m_server = std::make_unique<ScriptedModelServer>();
    }
    void cleanup()
    {
        m_model.reset();
        m_http.reset();
        m_server.reset();
        m_scheduler.reset();
    }

    // Only this computer may hear what a page says: loopback addresses and Unix sockets are used, anything
    // else is refused with its reason before a byte is sent.
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("used");
        QTest::newRow("127.0.0.1") << "http://127.0.0.1:11434" << true;
        QTest::newRow("other 127/8") << "http://127.3.4.5:8080" << true;
        QTest::newRow("::1") << "http://[::1]:1234" << true;
        QTest::newRow("localhost") << "http://localhost:11434" << true;
        QTest::newRow("unix socket") << "unix:/run/ollama/ollama.sock" << true;
        QTest::newRow("lan") << "http://192.168.1.20:11434" << false;
        QTest::newRow("public name") << "http://models.example.com:11434" << false;
        QTest::newRow("all interfaces") << "http://0.0.0.0:11434" << false;
        QTest::newRow("mapped v4 outside") << "http://[::ffff:10.0.0.1]:11434" << false;
        QTest::newRow("https") << "https://127.0.0.1:11434" << false;
        QTest::newRow("relative socket") << "unix:ollama.sock" << false;
        QTest::newRow("with password") << "http://me:secret@127.0.0.1:11434" << false;
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, used);
        const auto refusal = ModelServerApi::refusal(QUrl(address));
        QCOMPARE(!refusal.has_value(), used);
        if (refusal)
            QVERIFY(!refusal->isEmpty());

        // A refused address gets no connection: the request fails with the reason.
        if (!used && address.startsWith("http://192.168")) {
            m_model->use(ModelServerApi::Server{Dialect::Ollama, QUrl(address)}, "llama3.2");
            std::optional<ModelReply<QString>> reply;
            m_model->respond({}, "Hi", {}, [&](ModelReply<QString> r) { reply = r; });
            QVERIFY(arrives([&] { return reply.has_value(); }));
            QCOMPARE(reply->error, *refusal);
        }
    }

    // The schema goes out as JSON Schema with its properties in their own order (the order the model writes
    // them), every property required and nothing else allowed.
    void schemaJson()
    {
        const auto schema = GenerationSchema::build(
            DynamicSchema::object("Page", {},
                                  {{"summary", "One sentence", DynamicSchema::text()},
                                   {"kind", "What kind", DynamicSchema::choice("Kind", {}, {"Recipe", "Other"})},
                                   {"belongs", "Fits?", DynamicSchema::boolean(), true}}));
        QVERIFY(schema);
        QCOMPARE(
            ModelServerApi::jsonSchema(schema->root()),
            QByteArray(R"({"type":"object","title":"Page","properties":{)"
                       R"("summary":{"type":"string","description":"One sentence"},)"
                       R"("kind":{"type":"string","title":"Kind","enum":["Recipe","Other"],"description":"What kind"},)"
                       R"("belongs":{"type":"boolean","description":"Fits?"}},)"
                       R"("required":["summary","kind"],"additionalProperties":false})"));
    }

    // One whole filing decision against the server, in each API: the requests carry the instructions, the
    // prompt followed by the schema, the schema as structured output and greedy options with no temperature or
    // token limit of their own; the answers give the picked folder and the cleaned summary.
    void filingRequests_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::newRow("ollama") << Dialect::Ollama;
        QTest::newRow("openai") << Dialect::OpenAI;
    }
    void filingRequests()
    {
        QFETCH(Dialect, dialect);
        useServer(dialect);
        m_server->answer = [](const QJsonObject& request) { return wellBehaved(request, "Shopping"); };
        const Tab tab{"https://www.lenses.example/shop", "Lens shop"};
        const Sorter::Answer answer = decide(tab, context({"Dev", "Shopping", "Other"}));
        QCOMPARE(answer.result, Sorter::Result::existing("Shopping"));
        QCOMPARE(answer.summary.value_or(QString()), kSentence);

        const QList<QJsonObject> requests = m_server->chatRequests();
        QCOMPARE(requests.size(), 3);
        const QString chatPath = dialect == Dialect::Ollama ? "/api/chat" : "/v1/chat/completions";
        for (const auto& request : m_server->requests())
            QCOMPARE(QString::fromLatin1(request.path), chatPath);
        for (const QJsonObject& request : requests) {
            QCOMPARE(request.value("model").toString(), QStringLiteral("llama3.2"));
            QCOMPARE(request.value("stream"), QJsonValue(false));
            if (dialect == Dialect::Ollama) {
                QCOMPARE(request.value("options").toObject(), (QJsonObject{{"top_k", 1}}));
                QVERIFY(request.value("format").isObject());
            } else {
                QCOMPARE(request.value("temperature"), QJsonValue(0));
                QVERIFY(!request.contains("max_tokens") && !request.contains("top_k"));
                QCOMPARE(request.value("response_format").toObject().value("type").toString(),
                         QStringLiteral("json_schema"));
            }
        }
        const auto schemaOf = [dialect](const QJsonObject& request) { return answerSchema(dialect, request); };

        const QJsonObject describe = requests.at(0);
        QCOMPARE(ScriptedModelServer::system(describe),
                 QStringLiteral("You read a saved web page and describe it plainly. Base it on the page text, not on "
                                "single words in the title."));
        QCOMPARE(ScriptedModelServer::user(describe).section("\n\n", 0, 0),
                 QStringLiteral("Title: Lens shop\nSite: lenses.example\nURL: https://www.lenses.example/shop"));
        QVERIFY(ScriptedModelServer::user(describe).startsWith(
            "Title: Lens shop\nSite: lenses.example\nURL: https://www.lenses.example/shop\n\nAnswer with JSON that "
            "follows this schema:\n"));
        const QJsonObject pageSchema = schemaOf(describe);
        QCOMPARE(pageSchema.value("required").toArray(), (QJsonArray{"summary", "kind", "subject"}));
        QCOMPARE(pageSchema.value("properties").toObject().value("kind").toObject().value("enum").toArray().size(), 15);

        const QJsonObject filing = requests.at(1);
        QVERIFY(ScriptedModelServer::system(filing).endsWith(
            "Folders:\n- Dev: programming, code repositories, developer docs, APIs, tools for engineers\n- Shopping: "
            "products to buy, stores, deals\n- Other: anything that clearly fits none of the other folders"));
        QVERIFY(ScriptedModelServer::user(filing).startsWith("Page: Lens shop (lenses.example)\nSummary: " + kSentence +
                                                             "\nKind: Product for sale\nCategory: Cameras"));
        QCOMPARE(schemaOf(filing).value("properties").toObject().value("folder").toObject().value("enum").toArray(),
                 (QJsonArray{"Dev", "Shopping", "Other", "None of these"}));

        const QJsonObject fit = requests.at(2);
        QVERIFY(ScriptedModelServer::user(fit).startsWith(
            "Folder: Shopping (products to buy, stores, deals)\nPage: " + kSentence + "\nPage category: Cameras"));
        QCOMPARE(schemaOf(fit).value("properties").toObject().keys(), QStringList{"belongs"});
    }

    // A summary on its own is one plain-text request: the title and site lines, greedy, its text asked for as the
    // one property of a JSON answer.
    void summaryRequest_data() { filingRequests_data(); }
    void summaryRequest()
    {
        QFETCH(Dialect, dialect);
        useServer(dialect);
        m_server->answer = [](const QJsonObject&) { return plainAnswer("  " + kSentence + "\n"); };
        std::optional<std::optional<QString>> summary;
        Sorter::summary({"https://www.lenses.example/shop", "Lens shop"}, {m_model.get(), {}},
                        [&](std::optional<QString> s) { summary = s; });
        QVERIFY(arrives([&] { return summary.has_value(); }));
        QCOMPARE(summary->value_or(QString()), kSentence);
        const QJsonObject request = m_server->chatRequests().value(0);
        QCOMPARE(ScriptedModelServer::user(request), QStringLiteral("Title: Lens shop\nSite: lenses.example"));
        QCOMPARE(answerSchema(dialect, request).value("required").toArray(), QJsonArray{"text"});
    }

    // A refusal or chatter in place of the JSON asked for is no answer, on either API and in every request:
    // the decision ends in the keyword rule's folder with no summary (the chatter is neither kept as a summary
    // nor shown to the model as the page's category), and a summary on its own is none.
    void chatterIsNoAnswer_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("chatter");
        for (const char* call : {"describe", "file", "summary"}) {
            for (const char* chatter : {"I'm sorry, but I can't help with that.", "Sure! I'd file it under Travel.",
                                        "Here is the JSON you asked for: it is about lenses."}) {
                QTest::addRow("ollama, %s, %.12s", call, chatter) << Dialect::Ollama << call << chatter;
                QTest::addRow("openai, %s, %.12s", call, chatter) << Dialect::OpenAI << call << chatter;
            }
        }
    }
    void chatterIsNoAnswer()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, call);
        QFETCH(QString, chatter);
        useServer(dialect);
        m_server->answer = [&](const QJsonObject& request) {
            const QString system = ScriptedModelServer::system(request);
            const bool filing = system.startsWith("You file") || system.startsWith("You check");
            if (call == "summary" || (call == "file") == filing)
                return chatter;
            return wellBehaved(request, "Shopping");
        };
        const Tab tab{"https://www.youtube.com/watch?v=lens", "Lens review"};
        if (call == "summary") {
            std::optional<std::optional<QString>> summary;
            Sorter::summary(tab, {m_model.get(), {}}, [&](std::optional<QString> s) { summary = s; });
            QVERIFY(arrives([&] { return summary.has_value(); }));
            QCOMPARE(*summary, std::nullopt);
            return;
        }
        const Sorter::Answer answer = decide(tab, context({"Dev", "Shopping", "Video", "Travel", "Other"}));
        QCOMPARE(answer, (Sorter::Answer{Sorter::Result::existing("Video"), std::nullopt}));
        for (const QJsonObject& request : m_server->chatRequests())
            QVERIFY2(!ScriptedModelServer::user(request).contains(chatter),
                     qPrintable(ScriptedModelServer::user(request)));
    }

    // Whatever goes wrong with the server, the decision ends in the keyword rule's folder without a summary,
    // and never in a folder the model named outside the choices.
    void failures_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("failure");
        for (const char* failure : {"refusal", "not json", "outside the choices", "missing property", "wrong type",
                                    "server error", "broken http", "time-out", "server gone"}) {
            QTest::addRow("ollama, %s", failure) << Dialect::Ollama << QString::fromLatin1(failure);
            QTest::addRow("openai, %s", failure) << Dialect::OpenAI << QString::fromLatin1(failure);
        }
    }
    void failures()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, failure);
        useServer(dialect);
        using Response = FixtureServer::Response;
        // The description succeeds, then the filing request goes wrong.
        m_server->answer = [&](const QJsonObject& request) {
            const QString system = ScriptedModelServer::system(request);
            if (!system.startsWith("You file"))
                return wellBehaved(request, "Shopping");
            if (failure == "not json")
                return QStringLiteral("Shopping, I think.");
            if (failure == "outside the choices")
                return json({{"folder", "Travel"}});
            if (failure == "missing property")
                return json({{"choice", "Shopping"}});
            return json({{"folder", true}});
        };
        m_server->respond = [&](const QJsonObject& request) -> std::optional<Response> {
            if (!ScriptedModelServer::system(request).startsWith("You file"))
                return std::nullopt;
            if (failure == "refusal") {
                if (dialect == Dialect::OpenAI)
                    return ScriptedModelServer::json(
                        {{"choices",
                          QJsonArray{QJsonObject{{"message", QJsonObject{{"role", "assistant"},
                                                                         {"content", QJsonValue::Null},
                                                                         {"refusal", "I can't help with that."}}},
                                                 {"finish_reason", "stop"}}}}});
                return ScriptedModelServer::json({{"error", "model refused"}}, 400);
            }
            if (failure == "server error")
                return ScriptedModelServer::json({{"error", "model 'llama3.2' not found"}}, 500);
            if (failure == "broken http")
                return Response{.status = 200,
                                .headers = {},
                                .body = {},
                                .declaredLength = {},
                                .stallAfter = -1,
                                .silent = false,
                                .raw = QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"mess")};
            if (failure == "time-out") {
                Response silent;
                silent.silent = true;
                QTimer::singleShot(0, [this] { m_scheduler->advance(LocalModel::kAnswerTimeout); });
                return silent;
            }
            if (failure == "server gone") {
                m_server->stop();
                Response silent;
                silent.raw = QByteArray();
                return silent;
            }
            return std::nullopt;
        };
        QSignalSpy lost(m_model.get(), &LocalModel::serverLost);
        const Tab tab{"https://www.youtube.com/watch?v=lens", "Lens review"};
        const Sorter::Answer answer = decide(tab, context({"Dev", "Shopping", "Video", "Other"}));
        QCOMPARE(answer, (Sorter::Answer{Sorter::Result::existing("Video"), std::nullopt}));
        QCOMPARE(m_server->chatRequests().size(), 2);
        if (failure == "server gone") {
            // The next request finds nobody listening, and the finder is told.
            std::optional<ModelReply<QString>> reply;
            m_model->respond({}, "Hi", {}, [&](ModelReply<QString> r) { reply = r; });
            QVERIFY(arrives([&] { return reply.has_value(); }));
            QVERIFY(!reply->ok());
            QVERIFY(lost.size() >= 1);
        }
    }

    // Requests go to the server one at a time, in the order asked, however many are waiting.
    void oneAtATime()
    {
        useServer(Dialect::Ollama);
        int open = 0;
        int most = 0;
        m_server->answer = [&](const QJsonObject& request) {
            most = std::max(most, ++open);
            return plainAnswer(ScriptedModelServer::user(request));
        };
        m_server->delayMs = 30;
        QStringList answers;
        for (int i = 0; i < 4; ++i)
            m_model->respond({}, QString::number(i), {}, [&](ModelReply<QString> r) {
                --open;
                answers << r.value.value_or("failed");
            });
        QCOMPARE(m_model->queued(), 4);
        QVERIFY(arrives([&] { return answers.size() == 4; }));
        QCOMPARE(answers, (QStringList{"0", "1", "2", "3"}));
        QCOMPARE(most, 1);
        QCOMPARE(m_model->queued(), 0);
    }

    // The finder reads the model list in either API, uses the stored model when it is offered (else the
    // first), and the model comes and goes with its server.
    void finder_data()
    {
        QTest::addColumn<bool>("openAIOnly");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        QTest::newRow("ollama, nothing stored") << false << ""
                                                << "llama3.2";
        QTest::newRow("ollama, stored") << false << "qwen2.5:3b"
                                        << "qwen2.5:3b";
        QTest::newRow("openai, stored model gone") << true << "mistral"
                                                   << "llama3.2";
    }
    void finder()
    {
        QFETCH(bool, openAIOnly);
        QFETCH(QString, stored);
        QFETCH(QString, used);
        if (openAIOnly)
            m_server->onlyOpenAI();
        TestDir dirs;
        Defaults defaults(dirs.file("defaults.json"));
        defaults.setValue(LocalModelFinder::kServerKey, m_server->url(""));
        if (!stored.isEmpty())
            defaults.setValue(LocalModelFinder::kModelKey, stored);
        LocalModelFinder finder(*m_http, *m_model, defaults, *m_scheduler);
        QSignalSpy availability(m_model.get(), &LocalModel::availabilityChanged);
        finder.look();
        QVERIFY(finder.looking());
        QCOMPARE(m_model->unavailableReason(), LanguageModel::Unavailable::NotReady);
        QVERIFY(arrives([&] { return finder.looked() && !finder.looking(); }));
        QVERIFY(m_model->isAvailable());
        QCOMPARE(m_model->name(), used);
        QCOMPARE(finder.models(), m_server->models);
        QCOMPARE(m_model->server()->dialect, openAIOnly ? Dialect::OpenAI : Dialect::Ollama);

        finder.choose("qwen2.5:3b");
        QCOMPARE(m_model->name(), QStringLiteral("qwen2.5:3b"));
        QCOMPARE(defaults.stringValue(LocalModelFinder::kModelKey).value_or(QString()), QStringLiteral("qwen2.5:3b"));

        // The server stops: the periodic look finds nothing and the model goes away, then comes back.
        const auto looking = [&] { return finder.looking(); };
        m_server->stop();
        QVERIFY(passTime(*m_scheduler, LocalModelFinder::kLookEvery, looking));
        QVERIFY(!m_model->isAvailable());
        QCOMPARE(m_model->unavailableReason(), LanguageModel::Unavailable::Other);
        QVERIFY(m_server->restart());
        QVERIFY(passTime(*m_scheduler, LocalModelFinder::kLookEvery, looking));
        QVERIFY(m_model->isAvailable());
        QVERIFY(availability.size() >= 3);
    }

    // A server slow to give its model list (a busy machine) is asked again soon with more time, in the same API,
    // and the look ends only then: what waits for the first look (the links waiting at start) finds the model,
    // and each server is spoken to in the API it answered.
    void slowListAskedAgain_data()
    {
        QTest::addColumn<bool>("openAIOnly");
        QTest::newRow("ollama") << false;
        QTest::newRow("openai only") << true;
    }
    void slowListAskedAgain()
    {
        QFETCH(bool, openAIOnly);
        if (openAIOnly)
            m_server->onlyOpenAI();
        m_server->unansweredLists = 1;
        TestDir dirs;
        Defaults defaults(dirs.file("defaults.json"));
        defaults.setValue(LocalModelFinder::kServerKey, m_server->url(""));
        LocalModelFinder finder(*m_http, *m_model, defaults, *m_scheduler);
        std::optional<std::optional<ModelServerApi::Server>> usedWhenLooked;
        finder.whenLooked(this, [&] { usedWhenLooked = m_model->isAvailable() ? m_model->server() : std::nullopt; });
        finder.look();
        const QByteArray slowList = openAIOnly ? "/v1/models" : "/api/tags";
        QVERIFY(arrives([&] {
            return std::ranges::any_of(m_server->requests(), [&](const auto& r) { return r.path == slowList; });
        }));
        m_scheduler->advance(LocalModelFinder::kProbeTimeout);
        // Fake time goes on in small steps while the answers travel over the real sockets.
        QVERIFY(arrives([&] {
            m_scheduler->advance(LocalModelFinder::kRetryPause / 10);
            return usedWhenLooked.has_value();
        }));
        QVERIFY(usedWhenLooked->has_value());
        QCOMPARE((*usedWhenLooked)->dialect, openAIOnly ? Dialect::OpenAI : Dialect::Ollama);
        QCOMPARE(m_model->name(), QStringLiteral("llama3.2"));
    }

    // A server started after Brambin, or started again after a request found it gone, is noticed within seconds,
    // and looks come further apart while nothing changes; while something waits for a model (the AI settings
    // shown, a summary box) they come every few seconds, so a server that stops is noticed as soon.
    void noticedWithinSeconds_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("started after Brambin") << "start";
        QTest::newRow("back after a failure") << "failure";
        QTest::newRow("while something waits") << "waiting";
    }
    void noticedWithinSeconds()
    {
        QFETCH(QString, when);
        TestDir dirs;
        Defaults defaults(dirs.file("defaults.json"));
        defaults.setValue(LocalModelFinder::kServerKey, m_server->url(""));
        LocalModelFinder finder(*m_http, *m_model, defaults, *m_scheduler);
        QObject waiter;
        const auto lookedAfter = [&](std::chrono::milliseconds by) {
            return passTime(*m_scheduler, by, [&] { return finder.looking(); });
        };
        if (when == "failure") {
            finder.look();
            QVERIFY(arrives([&] { return m_model->isAvailable(); }));
            // Quiet for a while: the looks have backed off to once a minute.
            for (int i = 0; i < 8; ++i)
                QVERIFY(lookedAfter(LocalModelFinder::kLookEvery));
            m_server->stop();
            std::optional<ModelReply<QString>> reply;
            m_model->respond({}, "Hi", {}, [&](ModelReply<QString> r) { reply = r; });
            QVERIFY(arrives([&] { return reply.has_value() && !finder.looking() && !m_model->isAvailable(); }));
        } else {
            m_server->stop();
            finder.look();
            QVERIFY(arrives([&] { return finder.looked() && !finder.looking(); }));
            QVERIFY(!m_model->isAvailable());
            if (when == "waiting") {
                for (int i = 0; i < 8; ++i)
                    QVERIFY(lookedAfter(LocalModelFinder::kLookEvery));
                // Waiting starts a look at once, and then one every few seconds.
                finder.setWaiting(&waiter, true);
                QVERIFY(finder.looking());
                QVERIFY(arrives([&] { return !finder.looking(); }));
            }
        }
        QVERIFY(m_server->restart());
        const std::chrono::milliseconds within =
            when == "waiting" ? LocalModelFinder::kLookWhileWaiting : LocalModelFinder::kLookSoon;
        QVERIFY(lookedAfter(within));
        QVERIFY(m_model->isAvailable());
        if (when != "waiting")
            return;
        m_server->stop();
        QVERIFY(lookedAfter(LocalModelFinder::kLookWhileWaiting));
        QVERIFY(!m_model->isAvailable());
    }

    // A server that answers as no model server (a WebDAV or web server on the port, with 401 or 404) is left alone
    // by the looks that follow, waiting or not, until the user asks again.
    void otherServerLeftAlone_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("404") << 404;
    }
    void otherServerLeftAlone()
    {
        QFETCH(int, status);
        FixtureServer other;
        for (const QByteArray path : {"/api/tags", "/v1/models"}) {
            other.script(path, [status](const FixtureServer::Request&) {
                FixtureServer::Response response;
                response.status = status;
                response.headers = {{"WWW-Authenticate", "Basic realm=\"files\""}};
                response.body = "<html>no</html>";
                return response;
            });
        }
        TestDir dirs;
        Defaults defaults(dirs.file("defaults.json"));
        defaults.setValue(LocalModelFinder::kServerKey, other.url(""));
        LocalModelFinder finder(*m_http, *m_model, defaults, *m_scheduler);
        finder.look();
        QVERIFY(arrives([&] { return finder.looked() && !finder.looking(); }));
        QCOMPARE(other.requests().size(), 2);
        QObject waiter;
        finder.setWaiting(&waiter, true);
        QVERIFY(passTime(*m_scheduler, 5 * LocalModelFinder::kLookEvery, [&] { return finder.looking(); }));
        QCOMPARE(other.requests().size(), 2);
        QVERIFY(!m_model->isAvailable());

        finder.look();
        QVERIFY(arrives([&] { return other.requests().size() == 4 && !finder.looking(); }));
    }

    // An address in "modelServer" that is off this computer, or no address at all as typed, is not asked; the
    // finder says why, quoting what was typed.
    void finderRefusesServer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("off this computer") << "http://10.0.0.7:11434"
                                           << "10.0.0.7 is not on this computer";
        QTest::newRow("no scheme") << " 127.0.0.1:11434 "
                                   << "“127.0.0.1:11434” is not an address. Start it with http://, as in "
                                      "http://127.0.0.1:11434.";
    }
    void finderRefusesServer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        TestDir dirs;
        Defaults defaults(dirs.file("defaults.json"));
        defaults.setValue(LocalModelFinder::kServerKey, typed);
        LocalModelFinder finder(*m_http, *m_model, defaults, *m_scheduler);
        finder.look();
        QVERIFY(finder.refused());
        QVERIFY2(finder.refused()->contains(reason), qPrintable(*finder.refused()));
        QVERIFY(!m_model->isAvailable());
        QVERIFY(!finder.looking());
    }

    // A server on a Unix socket answers over HTTP/1.0, chunked or not.
    void unixSocket_data()
    {
        QTest::addColumn<QByteArray>("answer");
        const QByteArray body =
            QJsonDocument(
                QJsonObject{{"message", QJsonObject{{"role", "assistant"}, {"content", plainAnswer("Hello there")}}},
                            {"done", true}})
                .toJson(QJsonDocument::Compact);
        QTest::newRow("plain") << "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n" + body;
        QTest::newRow("chunked") << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                        QByteArray::number(20, 16) + "\r\n" + body.left(20) + "\r\n" +
                                        QByteArray::number(body.size() - 20, 16) + "\r\n" + body.mid(20) +
                                        "\r\n0\r\n\r\n";
    }
    void unixSocket()
    {
        QFETCH(QByteArray, answer);
        TestDir dirs;
        const QString path = dirs.file("model.sock");
        QLocalServer server;
        QVERIFY(server.listen(path));
        QByteArray received;
        connect(&server, &QLocalServer::newConnection, this, [&] {
            QLocalSocket* socket = server.nextPendingConnection();
            connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                received += socket->readAll();
                // The request's body is JSON: it is whole once its closing brace came.
                if (received.contains("\r\n\r\n") && received.endsWith('}')) {
                    socket->write(answer);
                    socket->disconnectFromServer();
                }
            });
        });
        m_model->use(ModelServerApi::Server{Dialect::Ollama, QUrl("unix:" + path)}, "llama3.2");
        std::optional<ModelReply<QString>> reply;
        m_model->respond({}, "Hi", {}, [&](ModelReply<QString> r) { reply = r; });
        QVERIFY(arrives([&] { return reply.has_value(); }));
        QCOMPARE(reply->value.value_or(QString()), QStringLiteral("Hello there"));
        QVERIFY(received.startsWith("POST /api/chat HTTP/1.1\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestLocalModel)
#include "TestLocalModel.moc"
