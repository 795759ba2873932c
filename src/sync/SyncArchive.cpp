/*
 * Keeps the archived system fields of records in two tables: m_held stores a change tag and a kind
 * index for records archived directly, and m_read stores raw bytes read back from the state file.
 * Writing a name to one table removes it from the other, so each name sits in exactly one. Bytes
 * for held entries are made on demand by rebuilding a SyncRecord from its kind and tag and
 * encoding its system fields. Kinds (type and zone pairs) are stored once in m_kinds and found
 * through m_kindPlaces.
 */
#include "sync/SyncArchive.h"

#include <algorithm>

// Returns the record's place in m_kinds, adding its type and zone when they are new. For example,
// the first record gets 0, a second of the same type and zone takes the fast path and also gets 0,
// and a record in another zone gets 1.
qsizetype SyncArchive::kindOf(const SyncRecord& record)
{
    // Nearly always the kind of the record archived before.
    if (!m_kinds.isEmpty() && m_kinds.last().first == record.type() && m_kinds.last().second == record.id().zone)
        return m_kinds.size() - 1;
    std::pair<QString, QString> kind{record.type(), record.id().zone};
    if (const auto known = m_kindPlaces.constFind(kind); known != m_kindPlaces.cend())
        return *known;
    m_kindPlaces.insert(kind, m_kinds.size());
    m_kinds.append(std::move(kind));
    return m_kinds.size() - 1;
}

void SyncArchive::archive(const SyncRecord& record)
{
    if (!m_read.isEmpty())
        m_read.remove(record.name());
    // Any earlier held entry for this name is replaced, even when its tag is the same.
    m_held.insert(record.name(), {record.changeTag(), kindOf(record)});
}

bool SyncArchive::archiveNew(const SyncRecord& record)
{
    const qsizetype before = m_held.size();
    // operator[] inserts a default entry when the name is absent, so an unchanged size means the
    // name was already held.
    Held& held = m_held[record.name()];
    // An empty change tag never counts as the held version, so such a record is always archived
    // again.
    if (m_held.size() == before && !record.changeTag().isEmpty() && held.tag == record.changeTag())
        return false;
    if (!m_read.isEmpty())
        m_read.remove(record.name());
    held = {record.changeTag(), kindOf(record)};
    return true;
}

void SyncArchive::insert(const QString& name, const QByteArray& bytes)
{
    if (!m_held.isEmpty())
        m_held.remove(name);
    m_read.insert(name, bytes);
}

void SyncArchive::remove(const QString& name)
{
    // Removing from both tables is harmless, since a name lives in at most one.
    m_held.remove(name);
    m_read.remove(name);
}

void SyncArchive::clear()
{
    m_held.clear();
    m_read.clear();
    // m_kinds and m_kindPlaces are cleared together, so the indices kept in m_kindPlaces never
    // point past the end of the list.
    m_kinds.clear();
    m_kindPlaces.clear();
}

QStringList SyncArchive::keys() const
{
    QStringList names = m_held.keys() + m_read.keys();
    names.sort();
    return names;
}

SyncRecord SyncArchive::record(const QString& name, const Held& held) const
{
    // held.kind comes from kindOf(), so it is a valid index until clear() empties every table at
    // once.
    const auto& [type, zone] = m_kinds.at(held.kind);
    SyncRecord record(type, {zone, name});
    record.setChangeTag(held.tag);
    return record;
}

QByteArray SyncArchive::bytes(const QString& name, const Held& held) const
{
    return record(name, held).encodeSystemFields();
}

QByteArray SyncArchive::value(const QString& name) const
{
    if (const auto held = m_held.constFind(name); held != m_held.cend())
        return bytes(name, *held);
    return m_read.value(name);
}

std::optional<SyncRecord> SyncArchive::restore(const QString& name) const
{
    if (const auto held = m_held.constFind(name); held != m_held.cend()) {
        // What the bytes would restore, without making them: a nameless record restores nothing.
        if (name.isEmpty())
            return std::nullopt;
        return record(name, *held);
    }
    const auto read = m_read.constFind(name);
    if (read == m_read.cend())
        return std::nullopt;
    return SyncRecord::fromSystemFields(*read);
}

const QString* SyncArchive::heldTag(const QString& name) const
{
    const auto it = m_held.constFind(name);
    return it != m_held.cend() ? &it->tag : nullptr;
}

std::vector<SyncArchive::Sorted> SyncArchive::sorted() const
{
    std::vector<Sorted> entries;
    entries.reserve(size_t(size()));
    // The entries point into the hashes, so they stay valid only while the archive is unchanged.
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
        entries.push_back({&it.key(), &it.value(), nullptr});
    for (auto it = m_read.cbegin(); it != m_read.cend(); ++it)
        entries.push_back({&it.key(), nullptr, &it.value()});
    std::sort(entries.begin(), entries.end(), [](const Sorted& a, const Sorted& b) { return *a.name < *b.name; });
    return entries;
}

bool operator==(const SyncArchive& a, const SyncArchive& b)
{
    // Names are unique within and across the tables, so equal sizes plus every name of a being
    // found in b with equal bytes means both hold the same set of names.
    if (a.size() != b.size())
        return false;
    const auto equal = [&b](const QString& name, const QByteArray& bytes) {
        return b.contains(name) && b.value(name) == bytes;
    };
    for (auto it = a.m_held.cbegin(); it != a.m_held.cend(); ++it) {
        // A held entry is compared by its encoded bytes, so it can equal an entry that the other
        // archive read back as bytes.
        if (!equal(it.key(), a.bytes(it.key(), *it)))
            return false;
    }
    for (auto it = a.m_read.cbegin(); it != a.m_read.cend(); ++it) {
        if (!equal(it.key(), *it))
            return false;
    }
    return true;
}
