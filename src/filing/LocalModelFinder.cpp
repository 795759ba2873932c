/*
 * Finds local model servers and picks the model LocalModel answers with. A look probes either the
 * one stored address or the usual loopback ports, all at once; each probe fills its own slot in
 * m_answers, and the last to finish calls settle(), which replaces m_found, lets apply() choose
 * the stored model or else the first one listed, and schedules the next look. A look() asked while
 * one runs is kept in m_lookAgain and started after settle().
 */
#include "filing/LocalModelFinder.h"

#include "base/Defaults.h"

#include <QPointer>
#include <algorithm>

using ModelServerApi::Dialect;
using ModelServerApi::Server;

QList<Server> LocalModelFinder::usualServers()
{
    // Each port is asked first in the dialect given here; probe() asks it the other way when
    // something answers in neither form it expects.
    return {{Dialect::Ollama, QUrl(QStringLiteral("http://127.0.0.1:11434"))},
            {Dialect::OpenAI, QUrl(QStringLiteral("http://127.0.0.1:8080"))},
            {Dialect::OpenAI, QUrl(QStringLiteral("http://127.0.0.1:1234"))}};
}

LocalModelFinder::LocalModelFinder(LoopbackHttp& http, LocalModel& model, Defaults& defaults, Scheduler& scheduler,
                                   QObject* parent)
    : QObject(parent), m_http(http), m_model(model), m_defaults(defaults), m_scheduler(scheduler)
{
    connect(&m_model, &LocalModel::serverLost, this, [this] {
        // The server went away while in use: it may be restarting, so look now and soon after.
        m_pause = kLookSoon;
        lookFor(Asker::Routine);
    });
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == kServerKey)
            look();
        else if (key == kModelKey)
            apply();
    });
    scheduleNext(kLookEvery);
}

LocalModelFinder::~LocalModelFinder()
{
    m_scheduler.cancel(m_timer);
}

void LocalModelFinder::look()
{
    // Forgetting the addresses that answered in neither dialect lets a look the user asks for try
    // them again.
    m_notModelServers.clear();
    if (looking())
        m_lookAgain = true;
    else
        lookFor(Asker::User);
}

void LocalModelFinder::setWaiting(QObject* waiter, bool waiting)
{
    if (!waiting) {
        if (m_waiters.remove(waiter))
            disconnect(waiter, &QObject::destroyed, this, nullptr);
        return;
    }
    if (m_waiters.contains(waiter))
        return;
    m_waiters.insert(waiter);
    // A waiter destroyed without setWaiting(false) is dropped here, so it cannot keep looks on the
    // kLookWhileWaiting rhythm.
    connect(waiter, &QObject::destroyed, this, [this, waiter] { m_waiters.remove(waiter); });
    lookFor(Asker::Routine);
}

void LocalModelFinder::lookFor(Asker asker)
{
    if (looking())
        return;
    m_scheduler.cancel(std::exchange(m_timer, 0));
    QList<Server> servers;
    m_refused.reset();
    // A stored address replaces the usual ports entirely; when refusal() objects to it, nothing is
    // probed and the look settles at once with nothing found, m_refused keeping refusal()'s
    // result.
    if (const auto stored = m_defaults.stringValue(kServerKey); stored && !stored->trimmed().isEmpty()) {
        const QString typed = stored->trimmed();
        const QUrl address(typed);
        m_refused = ModelServerApi::refusal(address, typed);
        if (!m_refused)
            servers = {{Dialect::Ollama, address}};
    } else {
        servers = usualServers();
    }
    servers.removeIf([this](const Server& server) { return m_notModelServers.contains(server.base); });
    // One empty slot per server, filled by the probe at that index, so m_found keeps this order
    // whatever order the replies arrive in.
    m_answers = QList<std::optional<Found>>(servers.size());
    // The first look ever is shown too, so the settings read as getting ready until something is
    // known.
    m_shown = asker == Asker::User || !m_looked;
    if (servers.isEmpty()) {
        settle();
        return;
    }
    m_pending = int(servers.size());
    // Only a look someone waits on shows: one every few seconds would make the settings flicker.
    if (m_shown) {
        m_model.setLooking(true);
        emit changed();
    }
    for (int i = 0; i < servers.size(); ++i)
        probe(servers.at(i), true, i, 0);
}

void LocalModelFinder::probe(const Server& server, bool otherDialectToo, int slot, int attempt)
{
    const QPointer<LocalModelFinder> self(this);
    m_http.send(server.base, ModelServerApi::modelsPath(server.dialect), QByteArray(),
                kProbeTimeouts.at(size_t(attempt)),
                [self, server, otherDialectToo, slot, attempt](LoopbackHttp::Reply reply) {
                    if (!self)
                        return;
                    const bool answered = reply.error.isEmpty() && reply.status != 0;
                    const auto names = answered && reply.status == 200
                                           ? ModelServerApi::modelNames(server.dialect, reply.body)
                                           : std::nullopt;
                    // With kProbeTimeouts holding n entries, attempts 0 to n-1 are made, each with
                    // its own time-out.
                    const bool triesLeft = attempt + 1 < int(kProbeTimeouts.size());
                    if (names) {
                        self->m_answers[slot] = Found{server, *names};
                    } else if (reply.unreachable) {
                        // Nobody listens there now.
                    } else if (!answered || reply.status >= 500) {
                        // No answer in time (a busy machine), or a server not ready yet (llama-server answers 503 while
                        // it loads its model): nothing said about what it is, so the same question again soon, with
                        // more time. After the last try the look ends without it, and a later look asks again.
                        if (triesLeft) {
                            // A 5xx reply waits as long as that attempt's time-out before asking
                            // again; a reply with an error or no status waits kRetryPause.
                            const auto pause = answered ? kProbeTimeouts.at(size_t(attempt)) : kRetryPause;
                            self->m_scheduler.after(pause, [self, server, otherDialectToo, slot, attempt] {
                                if (self)
                                    self->probe(server, otherDialectToo, slot, attempt + 1);
                            });
                            return;
                        }
                    } else if (otherDialectToo) {
                        // Something answers, but not in this API: ask it the other way.
                        Server other = server;
                        other.dialect = server.dialect == Dialect::Ollama ? Dialect::OpenAI : Dialect::Ollama;
                        // The slot keeps its one count in m_pending: the other-dialect probe
                        // starts at attempt 0 and decrements m_pending when it ends.
                        self->probe(other, false, slot, 0);
                        return;
                    } else {
                        // It answered but listed no models in either dialect, so later looks skip
                        // this address until look() clears the set.
                        self->m_notModelServers.insert(server.base);
                    }
                    if (--self->m_pending == 0)
                        self->settle();
                });
}

void LocalModelFinder::settle()
{
    // The old list is kept to compare: only a change re-applies the choice after an unshown look,
    // and a change also shortens the next pause.
    const QList<Found> before = m_found;
    m_found.clear();
    for (const std::optional<Found>& answer : std::as_const(m_answers))
        if (answer)
            m_found << *answer;
    m_looked = true;
    m_model.setLooking(false);
    // A server that came or went may be followed by more changes: look again soon.
    if (m_found != before)
        m_pause = kLookSoon;
    // A look nobody waits on and that found what the last one did changes nothing.
    if (m_shown || m_found != before)
        apply();
    emit lookEnded();
    // A look() that came while this one ran starts now, and its own settle() schedules the next
    // look.
    if (std::exchange(m_lookAgain, false)) {
        lookFor(Asker::User);
        return;
    }
    if (!m_waiters.isEmpty()) {
        scheduleNext(kLookWhileWaiting);
    } else {
        scheduleNext(m_pause);
        // Back-off: a change sets m_pause to kLookSoon, then each quiet look doubles it up to
        // kLookEvery; if those were 5 s and 60 s, pauses would run 5, 10, 20, 40, 60 s. While
        // anyone waits, m_pause is not doubled.
        m_pause = std::min(m_pause * 2, kLookEvery);
    }
}

void LocalModelFinder::scheduleNext(std::chrono::milliseconds delay)
{
    m_scheduler.cancel(m_timer);
    const QPointer<LocalModelFinder> self(this);
    m_timer = m_scheduler.after(delay, [self] {
        if (self) {
            self->m_timer = 0;
            self->lookFor(Asker::Routine);
        }
    });
}

void LocalModelFinder::whenLooked(QObject* context, std::function<void()> then)
{
    // Runs `then` at once once a first look has settled; otherwise once, on the next lookEnded,
    // the shared connection letting the slot disconnect itself. If `context` is destroyed first,
    // `then` never runs.
    if (m_looked) {
        then();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &LocalModelFinder::lookEnded, context, [connection, then = std::move(then)] {
        QObject::disconnect(*connection);
        then();
    });
}

QStringList LocalModelFinder::models() const
{
    // Names in server order, each listed once even when several servers offer it.
    QStringList names;
    for (const Found& found : m_found)
        for (const QString& name : found.models)
            if (!names.contains(name))
                names << name;
    return names;
}

void LocalModelFinder::choose(const QString& model)
{
    m_defaults.setValue(kModelKey, model);
}

void LocalModelFinder::apply()
{
    // The stored model wins on the first server that lists it; else the first server with any
    // model gives its first name, and with none found use() gets no server and the model reads as
    // unavailable.
    const QString wanted = m_defaults.stringValue(kModelKey).value_or(QString());
    std::optional<Server> server;
    QString model;
    for (const Found& found : std::as_const(m_found)) {
        if (found.models.contains(wanted)) {
            server = found.server;
            model = wanted;
            break;
        }
    }
    if (!server) {
        for (const Found& found : std::as_const(m_found)) {
            if (!found.models.isEmpty()) {
                server = found.server;
                model = found.models.constFirst();
                break;
            }
        }
    }
    m_model.use(server, model);
    emit changed();
}

QString LocalModelFinder::describe(const Server& server)
{
    // A unix-scheme address shows its path; others show their host and port.
    const QString where = server.base.scheme() == QLatin1String("unix") ? server.base.path() : server.base.authority();
    return server.dialect == Dialect::Ollama ? QStringLiteral("Ollama on %1").arg(where)
                                             : QStringLiteral("Model server on %1").arg(where);
}
