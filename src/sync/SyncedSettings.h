#pragma once

#include "store/FolderSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The folder settings that travel between machines as one record: the seven of FolderSetup and the picked
// colours, with the time they last changed. The newer record replaces all of them at once; there is no
// per-field merge.
struct SyncedSettings : FolderSetup
{
    QMap<QString, QString> folderColors; // folder -> colour name
    QDateTime changedAt = distantPast();

    // The time that counts when nothing has been stamped yet: 0001-01-01T00:00:00Z.
    static QDateTime distantPast();

    friend bool operator==(const SyncedSettings&, const SyncedSettings&) = default;

    // The payload: one compact JSON object with exactly the nine members, `changedAt` as an ISO 8601 text.
    QByteArray toPayload() const;
    // Reads a received payload. Every member must be present with its type, or nothing is read: defaults are
    // for values made here, never for what another machine sent. Unknown members are ignored.
    static std::optional<SyncedSettings> fromPayload(const QByteArray& payload);
};
