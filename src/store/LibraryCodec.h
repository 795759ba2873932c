#pragma once

#include "store/SavedLink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class QIODevice;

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
    // One link object as it stands inside the array, indented one level, without a separator. The writer
    // keeps these per link, so a write after a small change encodes only that change.
    static QByteArray encodeLink(const SavedLink& link);
    // The same members as one compact line, byte for byte what QJsonDocument makes of SavedLink::toJson().
    static QByteArray encodeLinkCompact(const SavedLink& link);
    // Writes the library file made of links encoded by encodeLink(), in order; false when the device
    // refuses.
    static bool writeLinks(const QList<QByteArray>& encodedLinks, QIODevice& device);
    // The whole file at once.
    static QByteArray encodeLinks(const QList<SavedLink>& links);
    // Where writeLinks() puts the links: the first link's bytes start kFirstLinkAt bytes into the file, and
    // kBetweenLinks bytes separate one link's from the next.
    static constexpr qsizetype kFirstLinkAt = 2;
    static constexpr qsizetype kBetweenLinks = 2;
    // A quick check of bytes read back: bytes that differ give another check but for a chance of one in 2^64.
    // Fast enough to run over a whole library on every write.
    static quint64 check(QByteArrayView bytes);

    // The links of a library file in file order; nothing when any part of it cannot be read. With `pieces`,
    // also each link's bytes in `bytes` when they are exactly what encodeLink() writes for the decoded link,
    // else an empty view; no pieces at all when the file was read by the general reader.
    static std::optional<QList<SavedLink>> decodeLinks(QByteArrayView bytes, QList<QByteArrayView>* pieces = nullptr);
    // One link object on its own, such as encodeLinkCompact() writes; read as SavedLink::fromJson() reads the
    // object QJsonDocument makes of the bytes, and nothing when they are not one object or it does not read.
    static std::optional<SavedLink> decodeLink(QByteArrayView bytes);

    static QByteArray encodeTombstones(const Tombstones& tombstones);
    // Nothing unless the bytes are one object whose every value is a date in the file's form.
    static std::optional<Tombstones> decodeTombstones(QByteArrayView bytes);
};
