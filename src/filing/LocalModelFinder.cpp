#include "filing/LocalModelFinder.h"

#include "base/Defaults.h"

#include <QPointer>

using ModelServerApi::Dialect;
using ModelServerApi::Server;

QList<Server> LocalModelFinder::usualServers()
{
    return {{Dialect::Ollama, QUrl(QStringLiteral("http://127.0.0.1:11434"))},
            {Dialect::OpenAI, QUrl(QStringLiteral("http://127.0.0.1:8080"))},
            {Dialect::OpenAI, QUrl(QStringLiteral("http://127.0.0.1:1234"))}};
}

LocalModelFinder::LocalModelFinder(LoopbackHttp& http, LocalModel& model, Defaults& defaults, Scheduler& scheduler,
                                   QObject* parent)
    : QObject(parent), m_http(http), m_model(model), m_defaults(defaults), m_scheduler(scheduler)
{
    connect(&m_model, &LocalModel::serverLost, this, &LocalModelFinder::look);
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == kServerKey)
            look();
        else if (key == kModelKey)
            apply();
    });
    const QPointer<LocalModelFinder> self(this);
    m_timer = m_scheduler.every(kLookEvery, [self] {
        if (self)
            self->look();
    });
}

LocalModelFinder::~LocalModelFinder()
{
    m_scheduler.cancel(m_timer);
}

void LocalModelFinder::look()
{
    if (looking())
        return;
    QList<Server> servers;
    m_refused.reset();
    if (const auto stored = m_defaults.stringValue(kServerKey); stored && !stored->trimmed().isEmpty()) {
        const QString typed = stored->trimmed();
        const QUrl address(typed);
        m_refused = ModelServerApi::refusal(address, typed);
        if (!m_refused)
            servers = {{Dialect::Ollama, address}};
    } else {
        servers = usualServers();
    }
    m_answers = QList<std::optional<Found>>(servers.size());
    if (servers.isEmpty()) {
        settle();
        return;
    }
    m_pending = int(servers.size());
    m_model.setLooking(true);
    emit changed();
    for (int i = 0; i < servers.size(); ++i)
        probe(servers.at(i), true, i);
}

void LocalModelFinder::probe(const Server& server, bool otherDialectToo, int slot)
{
    const QPointer<LocalModelFinder> self(this);
    m_http.send(server.base, ModelServerApi::modelsPath(server.dialect), QByteArray(), kProbeTimeout,
                [self, server, otherDialectToo, slot](LoopbackHttp::Reply reply) {
                    if (!self)
                        return;
                    const auto names = reply.error.isEmpty() && reply.status == 200
                                           ? ModelServerApi::modelNames(server.dialect, reply.body)
                                           : std::nullopt;
                    if (names) {
                        self->m_answers[slot] = Found{server, *names};
                    } else if (otherDialectToo && !reply.unreachable) {
                        // Something listens, but not in this dialect: ask it the other way.
                        Server other = server;
                        other.dialect = server.dialect == Dialect::Ollama ? Dialect::OpenAI : Dialect::Ollama;
                        self->probe(other, false, slot);
                        return;
                    }
                    if (--self->m_pending == 0)
                        self->settle();
                });
}

void LocalModelFinder::settle()
{
    m_found.clear();
    for (const std::optional<Found>& answer : std::as_const(m_answers))
        if (answer)
            m_found << *answer;
    m_looked = true;
    m_model.setLooking(false);
    apply();
    emit lookEnded();
}

void LocalModelFinder::whenLooked(QObject* context, std::function<void()> then)
{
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
    const QString where = server.base.scheme() == QLatin1String("unix") ? server.base.path() : server.base.authority();
    return server.dialect == Dialect::Ollama ? QStringLiteral("Ollama on %1").arg(where)
                                             : QStringLiteral("Model server on %1").arg(where);
}
