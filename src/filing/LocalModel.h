#pragma once

#include "filing/LanguageModel.h"
#include "filing/LoopbackHttp.h"
#include "filing/ModelServerApi.h"

#include <QObject>
#include <chrono>
#include <deque>
#include <optional>

// The language model of this platform: a model served on this computer by a local model server (Ollama,
// llama.cpp's llama-server, LM Studio, LocalAI), which LocalModelFinder finds. Requests wait in one queue and
// go to the server one at a time, each with a time-out; a refusal, an answer that does not follow its schema
// (a plain-text request's answer too comes as JSON, its text the one property), a time-out or a server that
// went away fails the request, and the filing road then takes its keyword rule.
// There is one model configuration, so both ModelSetup values use it.
class LocalModel final : public QObject, public LanguageModel
{
    Q_OBJECT
public:
    // A model on the CPU of a small machine takes its time; a server that holds a request longer has hung.
    static constexpr std::chrono::milliseconds kAnswerTimeout{120'000};

    explicit LocalModel(LoopbackHttp& http, QObject* parent = nullptr);

    // The server and model that answer from now on; none, or an empty model, makes the model unavailable.
    // Requests already queued go to the new choice.
    void use(const std::optional<ModelServerApi::Server>& server, const QString& model);
    // While the finder looks and nothing is chosen yet, the model reads as getting ready.
    void setLooking(bool looking);

    const std::optional<ModelServerApi::Server>& server() const { return m_server; }
    const QString& modelName() const { return m_model; }
    // Requests waiting, the one in flight included.
    qsizetype queued() const { return qsizetype(m_queue.size()); }

    bool isAvailable() const override { return m_server && !m_model.isEmpty(); }
    QString name() const override { return m_model; }
    Unavailable unavailableReason() const override { return m_looking ? Unavailable::NotReady : Unavailable::Other; }

    void respond(const ModelSession& session, const QString& prompt, const GenerationOptions& options,
                 TextHandler done) override;
    void respond(const ModelSession& session, const QString& prompt, const GenerationSchema& schema,
                 bool includeSchemaInPrompt, const GenerationOptions& options, ContentHandler done) override;

signals:
    void availabilityChanged();
    // A request found nothing listening at the server's address: it stopped or went away.
    void serverLost();

private:
    struct Pending
    {
        ModelSession session;
        QString prompt;
        GenerationOptions options;
        std::optional<GenerationSchema> schema;
        bool includeSchema = false;
        // Given the server's answer text, or the reason there is none.
        std::function<void(ModelReply<QString>)> done;
    };
    void enqueue(Pending pending);
    void sendNext();

    LoopbackHttp& m_http;
    std::optional<ModelServerApi::Server> m_server;
    QString m_model;
    bool m_looking = false;
    std::deque<Pending> m_queue;
    bool m_sending = false;
};
