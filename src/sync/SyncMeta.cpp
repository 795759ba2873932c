/*
 * Writes and reads the sync engine's saved state as one JSON object. toJson() builds the bytes by
 * hand with members in sorted key order, taking the backend state from `stateJson` when it is set
 * and otherwise serializing `state`. fromJson() parses with QJsonDocument and rebuilds the struct,
 * decoding each system field from Base64. It fills only `state`, never `stateJson`. stateObject()
 * gives the parsed state from whichever form holds it, and the local helpers write and read the
 * two refusal maps.
 */
#include "sync/SyncMeta.h"

#include "base/JsonText.h"

#include <QJsonDocument>

namespace {

// `"name":{...},` with the map's entries as members; a map's order is the sorted order of a JSON object's.
template <typename Value, typename AppendValue>
void appendMap(QByteArray& out, const char* name, const QMap<QString, Value>& map, AppendValue appendValue)
{
    // `name` must already be the quoted key with its colon, as the callers pass it.
    out.append(name);
    out.append('{');
    for (auto it = map.begin(); it != map.end(); ++it) {
        // A comma goes before every entry but the first, so an empty map writes `{}`.
        if (it != map.begin())
            out.append(',');
        JsonText::appendString(out, it.key());
        out.append(':');
        appendValue(out, it.value());
    }
    out.append('}');
}

void appendText(QByteArray& out, const QString& text)
{
    JsonText::appendString(out, text);
}

// A value that is not an object gives an empty map. Any non-text member empties the whole map, so
// a bad refusal list is dropped rather than failing the read.
QMap<QString, QString> textMap(const QJsonValue& value)
{
    QMap<QString, QString> map;
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return {};
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

} // namespace

QByteArray SyncMeta::toJson() const
{
    // Written straight, members in sorted order as QJsonDocument writes them: a synced library has a record of
    // system fields per link, and the file is written at the end of every check that changed anything.
    const QByteArray stateBytes = !stateJson.isEmpty() ? stateJson
                                  : state              ? QJsonDocument(*state).toJson(QJsonDocument::Compact)
                                                       : QByteArray();
    // Room for the system fields of records as this engine archives them: a link's take about 160 bytes.
    const qsizetype size = 64 + stateBytes.size() + systemFields.size() * 200;
    QByteArray out;
    out.reserve(size);
    out.append('{');
    // Keys come out alphabetically: refusedDeletes, refusedSaves, state, systemFields. Because
    // systemFields is always written last, each optional member can end with its own comma.
    if (!refusedDeletes.isEmpty()) {
        appendMap(out, "\"refusedDeletes\":", refusedDeletes, appendText);
        out.append(',');
    }
    if (!refusedSaves.isEmpty()) {
        appendMap(out, "\"refusedSaves\":", refusedSaves, appendText);
        out.append(',');
    }
    // No state writes no member, and fromJson() then reads the state back as none.
    if (!stateBytes.isEmpty()) {
        out.append("\"state\":");
        out.append(stateBytes);
        out.append(',');
    }
    out.append("\"systemFields\":{");
    bool first = true;
    // Names stay sorted. The values are raw bytes, so Base64 lets them stand as JSON strings.
    systemFields.forEachSorted([&out, &first](const QString& name, const QByteArray& bytes) {
        if (!first)
            out.append(',');
        first = false;
        JsonText::appendString(out, name);
        out.append(":\"");
        out.append(bytes.toBase64());
        out.append('"');
    });
    out.append('}');
    out.append('}');
    return out;
}

std::optional<QJsonObject> SyncMeta::stateObject() const
{
    // `stateJson` wins over `state`, as in toJson(). A `stateJson` that does not parse as an
    // object gives an empty object, not nothing.
    if (stateJson.isEmpty())
        return state;
    return QJsonDocument::fromJson(stateJson).object();
}

std::optional<SyncMeta> SyncMeta::fromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Unparsable bytes or a top-level array reject the whole file.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue fields = o.value(QLatin1String("systemFields"));
    const QJsonValue state = o.value(QLatin1String("state"));
    // Any other type for "state", or a missing or non-object "systemFields", rejects the file.
    if (!fields.isObject() || !(state.isUndefined() || state.isNull() || state.isObject()))
        return std::nullopt;
    SyncMeta meta;
    // An absent or null state leaves `state` unset, the never-run case.
    if (state.isObject())
        meta.state = state.toObject();
    const QJsonObject map = fields.toObject();
    meta.systemFields.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        // With AbortOnBase64DecodingErrors a bad character fails the decode, and one bad entry
        // rejects the whole file.
        auto decoded =
            QByteArray::fromBase64Encoding(it.value().toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        meta.systemFields.insert(it.key(), *decoded);
    }
    // Missing refusal members read as empty maps.
    meta.refusedSaves = textMap(o.value(QLatin1String("refusedSaves")));
    meta.refusedDeletes = textMap(o.value(QLatin1String("refusedDeletes")));
    return meta;
}
