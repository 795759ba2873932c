#include "sync/SyncCodec.h"

#include "store/LibraryCodec.h"

namespace SyncCodec {

namespace {

std::optional<QByteArray> payloadOf(const SyncRecord& record)
{
    const QVariant payload = record.value(kPayloadField);
    if (payload.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return payload.toByteArray();
}

void fill(SyncRecord& record, const QString& kind, const QByteArray& payload, const QDateTime& updatedAt)
{
    record.reserveFields(record.fields().size() + 3);
    record.setValue(kKindField, kind);
    record.setValue(kPayloadField, payload);
    record.setValue(kUpdatedAtField, updatedAt);
}

} // namespace

QDateTime changeTime(const SavedLink& link)
{
    return link.updatedAt.value_or(link.savedAt);
}

QByteArray linkPayload(const SavedLink& link)
{
    // What QJsonDocument writes of link.toJson(), written straight: a first sync builds one for every link.
    // The record keeps it until it is sent and answered, so the room left over for the worst case of its texts
    // is given back (in place) for the next payloads to use instead of fresh memory.
    QByteArray payload = LibraryCodec::encodeLinkCompact(link);
    payload.squeeze();
    return payload;
}

std::optional<SavedLink> linkFromPayload(const QByteArray& payload)
{
    return LibraryCodec::decodeLink(payload);
}

void fillLink(SyncRecord& record, const SavedLink& link)
{
    fill(record, QStringLiteral("link"), linkPayload(link), changeTime(link));
}

void fillSettings(SyncRecord& record, const SyncedSettings& settings)
{
    fill(record, kSettingsName, settings.toPayload(), settings.changedAt);
}

std::optional<SavedLink> decodeLink(const SyncRecord& record)
{
    const auto payload = payloadOf(record);
    if (!payload)
        return std::nullopt;
    auto link = linkFromPayload(*payload);
    if (!link || SavedLink::idText(link->id) != record.name())
        return std::nullopt;
    return link;
}

std::optional<SyncedSettings> decodeSettings(const SyncRecord& record)
{
    const auto payload = payloadOf(record);
    if (!payload)
        return std::nullopt;
    return SyncedSettings::fromPayload(*payload);
}

} // namespace SyncCodec
