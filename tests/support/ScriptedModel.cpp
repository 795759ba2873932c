/*
 * Answers each respond call with the oldest scripted reply. The call records the request first,
 * then turns the reply into a ModelReply of the asked kind, and deliver hands it back later from
 * the event loop. A reply of the other kind becomes a failure.
 */
#include "support/ScriptedModel.h"

void ScriptedModel::answerText(const QString& text)
{
    m_replies.append({text, std::nullopt, {}});
}

void ScriptedModel::answerContent(const QVariantMap& values)
{
    m_replies.append({std::nullopt, values, {}});
}

void ScriptedModel::fail(const QString& message)
{
    m_replies.append({std::nullopt, std::nullopt, message});
}

ScriptedModel::Reply ScriptedModel::takeReply()
{
    // An empty queue yields a failure, so an extra request is still recorded and answered.
    if (m_replies.isEmpty())
        return {std::nullopt, std::nullopt, QStringLiteral("no scripted reply left")};
    return m_replies.takeFirst();
}

void ScriptedModel::respond(const ModelSession& session, const QString& prompt, const GenerationOptions& options,
                            TextHandler done)
{
    requests.append({session, prompt, std::nullopt, false, options});
    Reply reply = takeReply();
    // A guided answer given to a plain request reads as a type error, like any other failure.
    auto result = reply.text
                      ? ModelReply<QString>::answer(*reply.text)
                      : ModelReply<QString>::failure(reply.error.isEmpty() ? QStringLiteral("not text") : reply.error);
    deliver(std::move(result), std::move(done));
}

void ScriptedModel::respond(const ModelSession& session, const QString& prompt, const GenerationSchema& schema,
                            bool includeSchemaInPrompt, const GenerationOptions& options, ContentHandler done)
{
    requests.append({session, prompt, schema, includeSchemaInPrompt, options});
    Reply reply = takeReply();
    // A text reply, or one without content, fails here with "not structured" unless it carries its
    // own error message.
    auto result = reply.content ? ModelReply<GeneratedContent>::answer(GeneratedContent(*reply.content))
                                : ModelReply<GeneratedContent>::failure(
                                      reply.error.isEmpty() ? QStringLiteral("not structured") : reply.error);
    deliver(std::move(result), std::move(done));
}
