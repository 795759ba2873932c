#pragma once

#include "base/Scheduler.h"
#include "filing/LocalModel.h"
#include "filing/ModelServerApi.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <array>
#include <chrono>
#include <optional>

class Defaults;

// Finds the model servers running on this computer and hands LocalModel the chosen model. It asks the usual
// loopback addresses (Ollama's 11434, llama-server's 8080, LM Studio's 1234) for their model lists, or only the
// address stored under "modelServer" when there is one, which must be on this computer. The model is the one
// stored under "localModel" when a server offers it, else the first one found. Nothing is downloaded or
// installed: only the lists the servers already have are read.
//
// A look ends only on definite answers: a list, nobody listening, or a server that answered as no model server.
// An address that is slow to answer (a busy machine, a server still loading its model) is asked again soon with
// more time, in the same API, so a running server is neither missed nor spoken to in the API it did not answer.
// An address whose server answered as no model server (a WebDAV or web server answering 401 or 404) is left alone
// until the user asks again (look()). Looks come soon after start and after a failure, further apart while
// nothing changes (up to kLookEvery), and every few seconds while something waits for a model.
class LocalModelFinder : public QObject
{
    Q_OBJECT
public:
    // How long each try of an address waits for its list; after the last, the address counts as not answering.
    static constexpr std::array<std::chrono::milliseconds, 4> kProbeTimeouts{
        std::chrono::milliseconds(2'000), std::chrono::milliseconds(5'000), std::chrono::milliseconds(15'000),
        std::chrono::milliseconds(30'000)};
    static constexpr std::chrono::milliseconds kProbeTimeout = kProbeTimeouts.front();
    // The pause before an address that did not answer is tried again.
    static constexpr std::chrono::milliseconds kRetryPause{1'000};
    // The first pause between looks after start, a change or a failure; it doubles up to kLookEvery.
    static constexpr std::chrono::milliseconds kLookSoon{2'000};
    static constexpr std::chrono::milliseconds kLookEvery{60'000};
    // Between looks while something waits for a model.
    static constexpr std::chrono::milliseconds kLookWhileWaiting{2'000};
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

    // The user asks (the AI settings open, "modelServer" changed): every address is asked now, those that
    // answered as no model server too. While a look is under way, the next one comes right after it.
    void look();
    // While `waiter` waits (the AI settings shown, a summary waiting for a model), looks come every
    // kLookWhileWaiting; the first at once. A waiter that is destroyed waits no more.
    void setWaiting(QObject* waiter, bool waiting);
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
    enum class Asker
    {
        User,   // look(): the user asks, or Brambin starts
        Routine // on schedule, after a failure, for a waiter
    };
    void lookFor(Asker asker);
    void probe(const ModelServerApi::Server& server, bool otherDialectToo, int slot, int attempt);
    void settle();
    void apply();
    void scheduleNext(std::chrono::milliseconds delay);

    LoopbackHttp& m_http;
    LocalModel& m_model;
    Defaults& m_defaults;
    Scheduler& m_scheduler;
    Scheduler::Id m_timer = 0;
    QList<std::optional<Found>> m_answers; // one slot per address asked, in order
    QList<Found> m_found;
    std::optional<QString> m_refused;
    QSet<QUrl> m_notModelServers; // answered, but as no model server: left alone until the user asks
    QSet<QObject*> m_waiters;
    std::chrono::milliseconds m_pause = kLookSoon; // before the next look while nothing waits
    int m_pending = 0;
    bool m_looked = false;
    bool m_lookAgain = false; // the user asked while a look was under way
    bool m_shown = false;     // the look under way is one someone waits on: the first, or the user's
};
