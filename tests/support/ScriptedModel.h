#pragma once

#include "filing/LanguageModel.h"

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

// A language model for tests: records every request (session, prompt, schema, options) and answers from a
// queue of scripted replies, in order, one reply per request. A request that finds the queue empty fails,
// so an unexpected extra request shows up as a failed step. Answers arrive through the event loop, as a
// real model's would; `processUntil` (Settle.h) lets a test run them.
class ScriptedModel final : public QObject, public LanguageModel
{
    Q_OBJECT
public:
    struct Request
    {
        ModelSession session;
        QString prompt;
        std::optional<GenerationSchema> schema; // absent for plain-text requests
        bool includeSchemaInPrompt = false;
        GenerationOptions options;
    };

    using QObject::QObject;

    bool available = true;
    Unavailable reason = Unavailable::Other; // while not available
    QString modelName;                       // what name() answers
    QList<Request> requests;

    // Queue a plain-text answer, a guided answer, or a failure of the next request.
    void answerText(const QString& text);
    void answerContent(const QVariantMap& values);
    void fail(const QString& message = QStringLiteral("scripted failure"));

    qsizetype queued() const { return m_replies.size(); }
    qsizetype inFlight() const { return m_inFlight; }

    bool isAvailable() const override { return available; }
    Unavailable unavailableReason() const override { return reason; }
    QString name() const override { return modelName; }
    void respond(const ModelSession& session, const QString& prompt, const GenerationOptions& options,
                 TextHandler done) override;
    void respond(const ModelSession& session, const QString& prompt, const GenerationSchema& schema,
                 bool includeSchemaInPrompt, const GenerationOptions& options, ContentHandler done) override;

private:
    struct Reply
    {
        std::optional<QString> text;
        std::optional<QVariantMap> content;
        QString error;
    };
    Reply takeReply();
    // Hands `reply` to `done` from the event loop, as a model working elsewhere would.
    template <typename T, typename Handler> void deliver(ModelReply<T> reply, Handler done)
    {
        ++m_inFlight;
        QMetaObject::invokeMethod(
            this,
            [this, reply = std::move(reply), done = std::move(done)] {
                --m_inFlight;
                done(reply);
            },
            Qt::QueuedConnection);
    }

    QList<Reply> m_replies;
    qsizetype m_inFlight = 0;
};
