#include "sync/SyncMeta.h"

#include <QJsonDocument>

QByteArray SyncMeta::toJson() const
{
    QJsonObject fields;
    for (auto it = systemFields.begin(); it != systemFields.end(); ++it)
        fields.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    QJsonObject o;
    if (state)
        o.insert(QStringLiteral("state"), *state);
    o.insert(QStringLiteral("systemFields"), fields);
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
    return meta;
}
