#pragma once

#include "store/SavedLink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// Deletion records: a deleted link's canonical upper-case id text to the time the deletion was written.
using Tombstones = QMap<QString, QDateTime>;

// The bytes of the two library files; no file handling here.
//
// links.json is a JSON array of link objects and sync-state.json one object of id texts to dates, both
// pretty-printed exactly as QJsonDocument::Indented lays them out (members sorted, four-space indent), with
// ISO 8601 dates in UTC and whole seconds. Readers accept any whitespace and member order.
class LibraryCodec
{
public:
    // The whole library file. Reuses the bytes of every link encoded by an earlier call that is still
    // equal to the link it was encoded from, so a write after a small change encodes only that change.
    QByteArray encodeLinks(const QList<SavedLink>& links);

    // The links of a library file in file order; nothing when any part of it cannot be read.
    static std::optional<QList<SavedLink>> decodeLinks(QByteArrayView bytes);

    static QByteArray encodeTombstones(const Tombstones& tombstones);
    // Nothing unless the bytes are one object whose every value is a date in the file's form.
    static std::optional<Tombstones> decodeTombstones(QByteArrayView bytes);

    // One link object as it stands inside the array, indented one level, without a separator.
    static QByteArray encodeLink(const SavedLink& link);

private:
    struct Encoded
    {
        SavedLink link;
        QByteArray bytes;
        quint64 generation = 0;
    };
    QHash<QUuid, Encoded> m_encoded;
    quint64 m_generation = 0;
};
