#include "sync/SyncMeta.h"

#include <QJsonDocument>

namespace {

QJsonObject textMap(const QMap<QString, QString>& map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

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
    QJsonObject fields;
    for (auto it = systemFields.begin(); it != systemFields.end(); ++it)
        fields.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    QJsonObject o;
    if (state)
        o.insert(QStringLiteral("state"), *state);
    o.insert(QStringLiteral("systemFields"), fields);
    if (!refusedSaves.isEmpty())
        o.insert(QStringLiteral("refusedSaves"), textMap(refusedSaves));
    if (!refusedDeletes.isEmpty())
        o.insert(QStringLiteral("refusedDeletes"), textMap(refusedDeletes));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<SyncMeta> SyncMeta::fromJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue fields = o.value(QLatin1String("systemFields"));
    const QJsonValue state = o.value(QLatin1String("state"));
    if (!fields.isObject() || !(state.isUndefined() || state.isNull() || state.isObject()))
        return std::nullopt;
    SyncMeta meta;
    if (state.isObject())
        meta.state = state.toObject();
    const QJsonObject map = fields.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        auto decoded =
            QByteArray::fromBase64Encoding(it.value().toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        meta.systemFields.insert(it.key(), *decoded);
    }
    meta.refusedSaves = textMap(o.value(QLatin1String("refusedSaves")));
    meta.refusedDeletes = textMap(o.value(QLatin1String("refusedDeletes")));
    return meta;
}
