#pragma once

#include "sync/SyncArchive.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

// The sync engine's memory between launches, kept in sync-engine.json beside the library: the backend's own
// saved state (change tokens, pending changes) and, per record known to be on the server, its archived
// system fields, so that the next save of that record is an update rather than a conflict.
struct SyncMeta
{
    std::optional<QJsonObject> state; // none: the engine has never run on this machine
    // The state as the backend wrote it (a compact JSON object), kept and written in place of `state` when set.
    QByteArray stateJson;
    SyncArchive systemFields;
    // Record saves and deletions the server refused for a reason the engine does not retry by itself
    // (storage full, record too large), by record name, with the problem shown for them. They go again at
    // every check until they succeed, so a refusal is never forgotten, not even across a relaunch.
    QMap<QString, QString> refusedSaves;
    QMap<QString, QString> refusedDeletes;

    friend bool operator==(const SyncMeta&, const SyncMeta&) = default;

    // The state, from whichever form holds it.
    std::optional<QJsonObject> stateObject() const;

    // {"state": ..., "systemFields": {name: Base64}, "refusedSaves": {name: problem}, "refusedDeletes": ...};
    // "state" is left out when there is none, the refusals when there are none.
    QByteArray toJson() const;
    // "systemFields" is required; "state" may be missing (or null). Anything malformed reads as nothing, except
    // a malformed refusal list, which reads as empty.
    static std::optional<SyncMeta> fromJson(const QByteArray& bytes);
};
