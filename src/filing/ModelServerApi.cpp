/*
 * Builds the JSON that local model servers are sent and reads what they send back, for both the
 * Ollama and the OpenAI dialect. Request bodies and schemas are written as text through Members
 * and quoted() rather than through QJsonObject, so members stay in the order they are added.
 * Answers are parsed with QJsonDocument and checked against the shape expected. refusal() decides
 * which addresses may be used, and modelNames() reads a model list. chatBody() writes a request,
 * and chatText() and then content() turn the answer into text and into values that match a schema.
 */
#include "filing/ModelServerApi.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ModelServerApi {

namespace {

// A JSON string literal of `text`.
QByteArray quoted(const QString& text)
{
    // The text is wrapped in a one-element array so QJsonDocument does the escaping; the brackets
    // are then cut off. For example, a"b gives ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Objects written member by member, in the order they are added: a schema's property order is the order the
// model writes them in, which QJsonObject (sorted by name) would lose.
class Members
{
public:
    // `json` is appended as it stands, so it must already be valid JSON text. Each add returns the
    // object so calls can be chained, and a comma goes before every member but the first.
    Members& add(const char* name, const QByteArray& json)
    {
        m_text += (m_text.isEmpty() ? "" : ",") + quoted(QString::fromLatin1(name)) + ':' + json;
        return *this;
    }
    Members& add(const QString& name, const QByteArray& json)
    {
        m_text += (m_text.isEmpty() ? "" : ",") + quoted(name) + ':' + json;
        return *this;
    }
    QByteArray object() const { return '{' + m_text + '}'; }

private:
    QByteArray m_text;
};

// Writes a JSON array of strings in the list's order; an empty list gives [].
QByteArray array(const QStringList& texts)
{
    QByteArray out;
    for (const QString& text : texts)
        out += (out.isEmpty() ? "" : ",") + quoted(text);
    return '[' + out + ']';
}

QByteArray schemaOf(const DynamicSchema& schema, const QString& description)
{
    Members members;
    switch (schema.type) {
    // An object lists every property's own schema under "properties" and names the non-optional
    // ones under "required", which is [] when all are optional. "additionalProperties" false keeps
    // a server from letting the model add members of its own.
    case DynamicSchema::Type::Object: {
        members.add("type", "\"object\"");
        if (!schema.name.isEmpty())
            members.add("title", quoted(schema.name));
        Members properties;
        QStringList required;
        for (const SchemaProperty& property : schema.properties) {
            // Each property's description is passed down, so it takes the place of its schema's
            // own description.
            properties.add(property.name, schemaOf(property.schema, property.description));
            if (!property.isOptional)
                required << property.name;
        }
        members.add("properties", properties.object()).add("required", array(required));
        members.add("additionalProperties", "false");
        break;
    }
    // A choice is a string limited to its choices, e.g.
    // {"type":"string","enum":["Recipe","Other"]}.
    case DynamicSchema::Type::Choice:
        members.add("type", "\"string\"");
        if (!schema.name.isEmpty())
            members.add("title", quoted(schema.name));
        members.add("enum", array(schema.choices));
        break;
    case DynamicSchema::Type::Text:
        members.add("type", "\"string\"");
        break;
    case DynamicSchema::Type::Boolean:
        members.add("type", "\"boolean\"");
        break;
    }
    // A property's own description first, else the schema's.
    const QString said = description.isEmpty() ? schema.description : description;
    if (!said.isEmpty())
        members.add("description", quoted(said));
    return members.object();
}

QByteArray number(double value)
{
    // Uses the same one-element-array trick as quoted(), so the number is written the way
    // QJsonDocument writes it, e.g. 0.7 as 0.7.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// The value of `property` in `object` as `schema` wants it, or nothing.
std::optional<QVariant> valueOf(const QJsonValue& value, const DynamicSchema& schema)
{
    switch (schema.type) {
    case DynamicSchema::Type::Text:
        if (value.isString())
            return value.toString();
        return std::nullopt;
    case DynamicSchema::Type::Choice:
        if (value.isString() && schema.choices.contains(value.toString()))
            return value.toString();
        return std::nullopt;
    case DynamicSchema::Type::Boolean:
        if (value.isBool())
            return value.toBool();
        return std::nullopt;
    // Only the schema's properties are read, so extra members in the answer are ignored. An
    // optional property that is absent is skipped, but one that is present and of the wrong type
    // fails the whole object, just as a missing required one does.
    case DynamicSchema::Type::Object: {
        if (!value.isObject())
            return std::nullopt;
        QVariantMap values;
        const QJsonObject object = value.toObject();
        for (const SchemaProperty& property : schema.properties) {
            if (!object.contains(property.name)) {
                if (property.isOptional)
                    continue;
                return std::nullopt;
            }
            const auto inner = valueOf(object.value(property.name), property.schema);
            if (!inner)
                return std::nullopt;
            values.insert(property.name, *inner);
        }
        return values;
    }
    }
    // Reached only for a type value that no case above names.
    return std::nullopt;
}

// Reads both error forms. For an error object without a string "message", a general text is given
// instead. Any other "error" value, or none, gives an empty string.
QString errorOf(const QJsonObject& object)
{
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isString())
        return error.toString();
    if (error.isObject())
        return error.toObject().value(QStringLiteral("message")).toString(QStringLiteral("The server sent an error."));
    return {};
}

bool loopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Any other name fails here: it does not parse as an address, so the QHostAddress is null.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// The checks run in order, and only the first one that fails is reported: whether the address
// parses, then for "unix:" an absolute path, then plain http, a loopback host and no user info. An
// https address is refused by the scheme check.
std::optional<QString> refusal(const QUrl& address, const QString& typed)
{
    // An address that does not parse has no text of its own left: what the user typed is quoted instead.
    if (!address.isValid() || address.isEmpty()) {
        const QString text = typed.isEmpty() ? address.toString() : typed;
        QString reason = QStringLiteral("“%1” is not an address.").arg(text);
        // The hint is added only when the text shows neither a scheme nor "unix:".
        if (!text.contains(QLatin1String("://")) && !text.startsWith(QLatin1String("unix:")))
            reason += QStringLiteral(" Start it with http://, as in http://127.0.0.1:11434.");
        return reason;
    }
    if (address.scheme() == QLatin1String("unix")) {
        if (!address.path().startsWith(u'/'))
            return QStringLiteral("A Unix socket needs an absolute path, such as unix:/run/ollama.sock.");
        return std::nullopt;
    }
    if (address.scheme() != QLatin1String("http"))
        return QStringLiteral("Brambin talks to model servers over plain http:// on this computer only.");
    if (!loopback(address.host()))
        return QStringLiteral("%1 is not on this computer. Brambin uses only a model server on 127.0.0.1, ::1 or a "
                              "Unix socket, so that nothing a page says leaves the computer.")
            .arg(address.host());
    if (!address.userInfo().isEmpty())
        return QStringLiteral("The address may not carry a user name or password.");
    return std::nullopt;
}

QByteArray modelsPath(Dialect dialect)
{
    return dialect == Dialect::Ollama ? "/api/tags" : "/v1/models";
}

QByteArray chatPath(Dialect dialect)
{
    return dialect == Dialect::Ollama ? "/api/chat" : "/v1/chat/completions";
}

// Ollama lists {"models":[{"name":…}]}, and the OpenAI API lists {"data":[{"id":…}]}. Entries with
// no name, or that are not objects, are skipped, and repeats are kept once. An empty array still
// counts as a list and gives an empty one; only a body of another shape gives nothing.
std::optional<QStringList> modelNames(Dialect dialect, const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue list =
        document.object().value(dialect == Dialect::Ollama ? QLatin1String("models") : QLatin1String("data"));
    if (!list.isArray())
        return std::nullopt;
    const QLatin1String key = dialect == Dialect::Ollama ? QLatin1String("name") : QLatin1String("id");
    QStringList names;
    for (const QJsonValue& entry : list.toArray()) {
        const QString name = entry.toObject().value(key).toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QByteArray jsonSchema(const DynamicSchema& root)
{
    return schemaOf(root, {});
}

QByteArray chatBody(Dialect dialect, const QString& model, const ModelSession& session, const QString& prompt,
                    const GenerationOptions& options, const GenerationSchema* schema, bool includeSchema)
{
    // The schema is written once and used both in the prompt and as the dialect's format field.
    const QByteArray schemaJson = schema ? jsonSchema(schema->root()) : QByteArray();
    QString user = prompt;
    if (schema && includeSchema)
        user += QStringLiteral("\n\nAnswer with JSON that follows this schema:\n") + QString::fromUtf8(schemaJson);
    QByteArray messages;
    // The system message and its comma come first only when there are instructions, so the
    // messages array is never left with a stray comma.
    if (!session.instructions.isEmpty())
        messages += Members().add("role", "\"system\"").add("content", quoted(session.instructions)).object() + ',';
    messages += Members().add("role", "\"user\"").add("content", quoted(user)).object();

    Members body;
    body.add("model", quoted(model)).add("messages", '[' + messages + ']').add("stream", "false");
    const bool greedy = options.sampling == GenerationOptions::Sampling::Greedy;
    // For Ollama the sampling settings go in an "options" object, which is sent even when empty,
    // as {}.
    if (dialect == Dialect::Ollama) {
        if (schema)
            body.add("format", schemaJson);
        Members settings;
        if (greedy)
            settings.add("top_k", "1");
        if (options.temperature)
            settings.add("temperature", number(*options.temperature));
        if (options.maximumResponseTokens)
            settings.add("num_predict", QByteArray::number(*options.maximumResponseTokens));
        body.add("options", settings.object());
    } else {
        // A given temperature wins over greedy sampling, which sets 0 only when no temperature is
        // given.
        if (options.temperature)
            body.add("temperature", number(*options.temperature));
        else if (greedy)
            body.add("temperature", "0");
        if (options.maximumResponseTokens)
            body.add("max_tokens", QByteArray::number(*options.maximumResponseTokens));
        if (schema) {
            QString name = schema->root().name;
            // Every character outside letters, digits, '_' and '-' becomes '_', so "Page summary"
            // is sent as "Page_summary"; an empty name becomes "answer".
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
            body.add("response_format",
                     Members()
                         .add("type", "\"json_schema\"")
                         .add("json_schema", Members()
                                                 .add("name", quoted(name.isEmpty() ? QStringLiteral("answer") : name))
                                                 .add("strict", "true")
                                                 .add("schema", schemaJson)
                                                 .object())
                         .object());
        }
    }
    return body.object();
}

QString errorText(const QByteArray& body)
{
    // A body that is not a JSON object says nothing, so the text is empty.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? errorOf(document.object()) : QString();
}

ModelReply<QString> chatText(Dialect dialect, const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return ModelReply<QString>::failure(QStringLiteral("The server's answer is not JSON."));
    const QJsonObject object = document.object();
    // An error the server sent is reported before the message is looked for.
    if (const QString error = errorOf(object); !error.isEmpty())
        return ModelReply<QString>::failure(error);
    QJsonObject message;
    if (dialect == Dialect::Ollama) {
        message = object.value(QStringLiteral("message")).toObject();
    } else {
        // Only the first choice is read. A missing choices array gives an empty object here, so
        // the answer ends as one that carries no text.
        const QJsonObject choice = object.value(QStringLiteral("choices")).toArray().at(0).toObject();
        message = choice.value(QStringLiteral("message")).toObject();
        const QJsonValue refusal = message.value(QStringLiteral("refusal"));
        if (refusal.isString() && !refusal.toString().isEmpty())
            return ModelReply<QString>::failure(QStringLiteral("The model declined: ") + refusal.toString());
        // A content filter stop with no refusal text still counts as the model declining.
        if (choice.value(QStringLiteral("finish_reason")).toString() == QLatin1String("content_filter"))
            return ModelReply<QString>::failure(QStringLiteral("The model declined."));
    }
    const QJsonValue content = message.value(QStringLiteral("content"));
    if (!content.isString())
        return ModelReply<QString>::failure(QStringLiteral("The answer carries no text."));
    return ModelReply<QString>::answer(content.toString());
}

ModelReply<GeneratedContent> content(const QString& text, const GenerationSchema& schema)
{
    // Surrounding white space is trimmed before parsing. The root schema must be an object, and
    // any other root type fails like a malformed answer.
    const QJsonDocument document = QJsonDocument::fromJson(text.trimmed().toUtf8());
    const auto values = document.isObject() && schema.root().type == DynamicSchema::Type::Object
                            ? valueOf(document.object(), schema.root())
                            : std::nullopt;
    if (!values)
        return ModelReply<GeneratedContent>::failure(QStringLiteral("The answer does not follow its schema."));
    return ModelReply<GeneratedContent>::answer(GeneratedContent(values->toMap()));
}

} // namespace ModelServerApi
