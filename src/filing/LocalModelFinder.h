#pragma once

#include "base/Scheduler.h"
#include "filing/LocalModel.h"
#include "filing/ModelServerApi.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <optional>

class Defaults;

// Finds the model servers running on this computer and hands LocalModel the chosen model. It asks the usual
// loopback addresses (Ollama's 11434, llama-server's 8080, LM Studio's 1234) for their model lists, or only the
// address stored under "modelServer" when there is one, which must be on this computer. The model is the one
// stored under "localModel" when a server offers it, else the first one found. It looks when asked (at start,
// when the AI settings open), when a request finds the server gone, and every kLookEvery, so the model comes
// and goes with its server. Nothing is downloaded or installed: only the lists the servers already have are read.
class LocalModelFinder : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kProbeTimeout{2'000};
    static constexpr std::chrono::milliseconds kLookEvery{60'000};
    static inline const QString kModelKey = QStringLiteral("localModel");
    static inline const QString kServerKey = QStringLiteral("modelServer");

    // A server that answered with its model list.
    struct Found
    {
        ModelServerApi::Server server;
        QStringList models;
        friend bool operator==(const Found&, const Found&) = default;
    };

    // The addresses asked when "modelServer" holds none, in this order, each with the API tried first.
    static QList<ModelServerApi::Server> usualServers();

    LocalModelFinder(LoopbackHttp& http, LocalModel& model, Defaults& defaults, Scheduler& scheduler,
                     QObject* parent = nullptr);
    ~LocalModelFinder() override;

    // Asks every address now; does nothing while a look is under way.
    void look();
    bool looking() const { return m_pending > 0; }
    bool looked() const { return m_looked; }
    const QList<Found>& found() const { return m_found; }
    // Every model offered, in the order found, each once.
    QStringList models() const;
    // Why the address stored under "modelServer" is not used; nothing when it is fine or absent.
    std::optional<QString> refused() const { return m_refused; }
    // Runs `then` once a look has ended (now, when one has), unless `context` is gone by then.
    void whenLooked(QObject* context, std::function<void()> then);
    // Makes `model` the one used, and remembers it.
    void choose(const QString& model);

    // How a server is named to the user: "Ollama on 127.0.0.1:11434".
    static QString describe(const ModelServerApi::Server& server);

signals:
    // What was found, the choice or the state of looking changed.
    void changed();
    // A look ended.
    void lookEnded();

private:
    void probe(const ModelServerApi::Server& server, bool otherDialectToo, int slot);
    void settle();
    void apply();

    LoopbackHttp& m_http;
    LocalModel& m_model;
    Defaults& m_defaults;
    Scheduler& m_scheduler;
    Scheduler::Id m_timer = 0;
    QList<std::optional<Found>> m_answers; // one slot per address asked, in order
    QList<Found> m_found;
    std::optional<QString> m_refused;
    int m_pending = 0;
    bool m_looked = false;
};
