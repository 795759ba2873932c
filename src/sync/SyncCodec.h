#pragma once

#include "store/SavedLink.h"
#include "sync/SyncRecord.h"
#include "sync/SyncedSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// What sync stores in the cloud: one zone, one record type with the fields "kind", "payload" and
// "updatedAt", links named by their canonical id text and the folder settings in the record "settings".
namespace SyncCodec {

inline const QString kContainerID = QStringLiteral("iCloud.com.orvane.brambin");
inline const QString kZoneName = QStringLiteral("Brambin");
inline const QString kRecordType = QStringLiteral("BrambinItem");
inline const QString kSettingsName = QStringLiteral("settings");

inline const QString kKindField = QStringLiteral("kind");
inline const QString kPayloadField = QStringLiteral("payload");
inline const QString kUpdatedAtField = QStringLiteral("updatedAt");

// The time a link last changed: `updatedAt`, or `savedAt` for a link never stamped.
QDateTime changeTime(const SavedLink& link);

// A link's payload: its compact JSON with ISO 8601 dates, absent optional members left out.
QByteArray linkPayload(const SavedLink& link);
std::optional<SavedLink> linkFromPayload(const QByteArray& payload);

// Sets the three fields, in their fixed order, on a record to send.
void fillLink(SyncRecord& record, const SavedLink& link);
void fillSettings(SyncRecord& record, const SyncedSettings& settings);

// Decodes a received record's "payload". Nothing when the field is missing, is not bytes or does not
// decode; a link is also refused when its id is not the record's name, so one record can never overwrite a
// different link. "kind" and "updatedAt" are never read: the name and the payload's own times decide.
std::optional<SavedLink> decodeLink(const SyncRecord& record);
std::optional<SyncedSettings> decodeSettings(const SyncRecord& record);

} // namespace SyncCodec
