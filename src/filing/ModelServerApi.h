#pragma once

#include "filing/LanguageModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// What a local model server is told and answers, for the two ways such servers speak: Ollama's own API and the
// chat API that llama.cpp's llama-server, LM Studio, LocalAI (and Ollama itself) share with OpenAI. Pure: no
// sockets here; LocalModel moves the bytes.
namespace ModelServerApi {

enum class Dialect
{
    Ollama, // GET /api/tags, POST /api/chat
    OpenAI  // GET /v1/models, POST /v1/chat/completions
};

// A server found on this computer: where it listens and how it speaks.
struct Server
{
    Dialect dialect = Dialect::Ollama;
    QUrl base; // "http://127.0.0.1:11434", or "unix:/path/to/socket"
    friend bool operator==(const Server&, const Server&) = default;
};

// Why `address` may not be used, or nothing when it may: only this computer's loopback addresses (127.0.0.0/8,
// ::1, "localhost") over plain HTTP, or a Unix socket ("unix:" and an absolute path). Whatever a page says goes
// to the model, so a server anywhere else would carry the user's pages off the computer.
std::optional<QString> refusal(const QUrl& address, const QString& typed = {});

// The path of the model list and of a chat request.
QByteArray modelsPath(Dialect dialect);
QByteArray chatPath(Dialect dialect);

// The names in a model list, in the server's order; nothing when the body is not such a list.
std::optional<QStringList> modelNames(Dialect dialect, const QByteArray& body);

// A JSON schema of `root`, with the properties of every object in their given order (the order a model writes
// them in), every non-optional property required and no other property allowed.
QByteArray jsonSchema(const DynamicSchema& root);

// The body of one chat request: the session's instructions as the system message (none when empty), the prompt
// (followed by the schema when `includeSchema`), no streaming. Greedy sampling is top_k 1 for Ollama and
// temperature 0 for the OpenAI API, which has no top_k; a given temperature and token limit are sent as given.
// `schema`: the answer's shape (Ollama's "format", OpenAI's "response_format"); none for plain text.
QByteArray chatBody(Dialect dialect, const QString& model, const ModelSession& session, const QString& prompt,
                    const GenerationOptions& options, const GenerationSchema* schema, bool includeSchema);

// The text a chat answer carries, or why there is none: an error the server sent, a refusal, or a body that is
// not a chat answer.
ModelReply<QString> chatText(Dialect dialect, const QByteArray& body);
// What an answer's body says went wrong ({"error": "…"} or {"error": {"message": "…"}}); empty when it says
// nothing.
QString errorText(const QByteArray& body);

// The guided answer in `text`, read against `schema`: every required property present with a value of its type
// (a choice among its choices). Anything else is a malformed answer and fails.
ModelReply<GeneratedContent> content(const QString& text, const GenerationSchema& schema);

} // namespace ModelServerApi
