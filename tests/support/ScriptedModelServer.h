#pragma once

#include "support/FixtureServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <functional>

// A local model server for tests, on a real loopback socket: it lists its models and answers chat requests in
// Ollama's API (/api/tags, /api/chat) and in the OpenAI-compatible one (/v1/models, /v1/chat/completions). What
// the model says is scripted: `answer` is given each chat request's parsed body and returns the message text
// (a guided answer being JSON text), or `respond` replaces the whole HTTP answer. Every request is recorded by
// the fixture server underneath. With `delay` set, each chat answer is held that long before it is sent.
class ScriptedModelServer : public FixtureServer
{
public:
    QStringList models = {QStringLiteral("llama3.2"), QStringLiteral("qwen2.5:3b")};
    std::function<QString(const QJsonObject& request)> answer;
    // Replaces the chat answer of both APIs when set: refusals, errors, broken bodies, silence.
    std::function<std::optional<Response>(const QJsonObject& request)> respond;
    int delayMs = 0;
    int chats = 0;
    // The next this many model lists get no answer at all, as from a server too busy to answer in time.
    int unansweredLists = 0;

    explicit ScriptedModelServer(QObject* parent = nullptr) : FixtureServer(parent)
    {
        script("/api/tags", [this](const Request&) {
            QJsonArray list;
            for (const QString& name : std::as_const(models))
                list.append(QJsonObject{{"name", name}, {"model", name}, {"size", 2019393189}});
            return modelList(QJsonObject{{"models", list}});
        });
        script("/v1/models", [this](const Request&) {
            QJsonArray list;
            for (const QString& name : std::as_const(models))
                list.append(QJsonObject{{"id", name}, {"object", "model"}, {"owned_by", "local"}});
            return modelList(QJsonObject{{"object", "list"}, {"data", list}});
        });
        script("/api/chat", [this](const Request& request) { return chat(request, true); });
        script("/v1/chat/completions", [this](const Request& request) { return chat(request, false); });
    }

    // Serves only the given API, as llama-server (OpenAI) or a bare Ollama would.
    void onlyOpenAI()
    {
        script("/api/tags", [](const Request&) { return notFound(); });
    }

    static Response json(const QJsonObject& object, int status = 200)
    {
        Response response;
        response.status = status;
        response.headers = {{"Content-Type", "application/json"}};
        response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
        return response;
    }
    static Response notFound()
    {
        Response response;
        response.status = 404;
        response.body = "404 page not found";
        return response;
    }
    // The chat requests received, parsed.
    QList<QJsonObject> chatRequests() const
    {
        QList<QJsonObject> out;
        for (const Request& request : requests())
            if (request.path == "/api/chat" || request.path == "/v1/chat/completions")
                out << QJsonDocument::fromJson(request.body).object();
        return out;
    }
    // The system and user messages of a chat request.
    static QString system(const QJsonObject& request) { return message(request, QStringLiteral("system")); }
    static QString user(const QJsonObject& request) { return message(request, QStringLiteral("user")); }

private:
    static QString message(const QJsonObject& request, const QString& role)
    {
        for (const QJsonValue& m : request.value("messages").toArray())
            if (m.toObject().value("role").toString() == role)
                return m.toObject().value("content").toString();
        return {};
    }

    Response modelList(const QJsonObject& list)
    {
        if (unansweredLists > 0) {
            --unansweredLists;
            Response silent;
            silent.silent = true;
            return silent;
        }
        return json(list);
    }

    Response chat(const Request& request, bool ollama)
    {
        ++chats;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        Response response;
        if (auto replaced = respond ? respond(body) : std::nullopt) {
            response = *replaced;
        } else {
            const QString text = answer ? answer(body) : QString();
            const QJsonObject message{{"role", "assistant"}, {"content", text}};
            response =
                ollama ? json(QJsonObject{{"model", body.value("model")},
                                          {"message", message},
                                          {"done", true},
                                          {"done_reason", "stop"}})
                       : json(QJsonObject{
                             {"object", "chat.completion"},
                             {"choices",
                              QJsonArray{QJsonObject{{"index", 0}, {"message", message}, {"finish_reason", "stop"}}}}});
        }
        if (delayMs > 0 && !response.silent && !response.raw) {
            response.stallAfter = 0;
            QTimer::singleShot(delayMs, this, [this] { sendMore(); });
        }
        return response;
    }
};
