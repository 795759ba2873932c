#include "filing/LocalModel.h"

#include <QPointer>
#include <QTimer>

namespace {

const QString kUnavailable = QStringLiteral("No local model is chosen.");
const QString kTextProperty = QStringLiteral("text");

// A server's free text cannot be told from chatter or a refusal ("Sure! I'd file it under Travel.", "I'm sorry,
// but I can't help with that."), which would then be kept as a summary or taken for a category. So a plain-text
// request too asks for its answer as the one text of a JSON object, and an answer that is not that object fails
// like any other.
const GenerationSchema& textSchema()
{
    static const GenerationSchema schema = *GenerationSchema::build(DynamicSchema::object(
        QStringLiteral("Answer"), {}, {{kTextProperty, QStringLiteral("The answer"), DynamicSchema::text()}}));
    return schema;
}

} // namespace

LocalModel::LocalModel(LoopbackHttp& http, QObject* parent) : QObject(parent), m_http(http) {}

void LocalModel::use(const std::optional<ModelServerApi::Server>& server, const QString& model)
{
    const bool was = isAvailable();
    const bool same = m_server == server && m_model == model;
    m_server = server;
    m_model = model;
    if (!same || was != isAvailable())
        emit availabilityChanged();
}

void LocalModel::setLooking(bool looking)
{
    if (m_looking == looking)
        return;
    m_looking = looking;
    if (!isAvailable())
        emit availabilityChanged();
}

void LocalModel::respond(const ModelSession& session, const QString& prompt, const GenerationOptions& options,
                         TextHandler done)
{
    respond(session, prompt, textSchema(), false, options,
            [done = std::move(done)](ModelReply<GeneratedContent> reply) {
                if (!reply.ok())
                    done(ModelReply<QString>::failure(reply.error));
                else
                    done(ModelReply<QString>::answer(reply.value->text(kTextProperty).value_or(QString())));
            });
}

void LocalModel::respond(const ModelSession& session, const QString& prompt, const GenerationSchema& schema,
                         bool includeSchemaInPrompt, const GenerationOptions& options, ContentHandler done)
{
    enqueue({session, prompt, options, schema, includeSchemaInPrompt,
             [schema, done = std::move(done)](ModelReply<QString> text) {
                 if (!text.ok())
                     done(ModelReply<GeneratedContent>::failure(text.error));
                 else
                     done(ModelServerApi::content(*text.value, schema));
             }});
}

void LocalModel::enqueue(Pending pending)
{
    m_queue.push_back(std::move(pending));
    // Later, so a handler never runs inside the call that asked.
    if (!m_sending) {
        m_sending = true;
        QTimer::singleShot(0, this, &LocalModel::sendNext);
    }
}

void LocalModel::sendNext()
{
    if (m_queue.empty()) {
        m_sending = false;
        return;
    }
    m_sending = true;
    const Pending& next = m_queue.front();
    if (!isAvailable()) {
        std::function<void(ModelReply<QString>)> done = std::move(m_queue.front().done);
        m_queue.pop_front();
        done(ModelReply<QString>::failure(kUnavailable));
        QTimer::singleShot(0, this, &LocalModel::sendNext);
        return;
    }
    const ModelServerApi::Dialect dialect = m_server->dialect;
    const QByteArray body = ModelServerApi::chatBody(dialect, m_model, next.session, next.prompt, next.options,
                                                     next.schema ? &*next.schema : nullptr, next.includeSchema);
    const QPointer<LocalModel> self(this);
    m_http.send(m_server->base, ModelServerApi::chatPath(dialect), body, kAnswerTimeout,
                [self, dialect](LoopbackHttp::Reply reply) {
                    if (!self || self->m_queue.empty())
                        return;
                    std::function<void(ModelReply<QString>)> done = std::move(self->m_queue.front().done);
                    self->m_queue.pop_front();
                    ModelReply<QString> answer = ModelReply<QString>::failure(reply.error);
                    if (reply.error.isEmpty() && (reply.status < 200 || reply.status > 299)) {
                        // An error page is no answer, whatever it holds: the status says what happened, and the
                        // server's own words, when it sends some, say why.
                        const QString why = ModelServerApi::errorText(reply.body);
                        answer = ModelReply<QString>::failure(
                            why.isEmpty()
                                ? QStringLiteral("The model server answered %1.").arg(reply.status)
                                : QStringLiteral("The model server answered %1: %2").arg(reply.status).arg(why));
                    } else if (reply.error.isEmpty()) {
                        answer = ModelServerApi::chatText(dialect, reply.body);
                    }
                    if (reply.unreachable)
                        emit self->serverLost();
                    done(std::move(answer));
                    if (self)
                        self->sendNext();
                });
}
