#include "sync/SyncArchive.h"

#include <algorithm>

void SyncArchive::archive(const SyncRecord& record)
{
    m_entries.insert(record.name(), {record.type(), record.id().zone, record.changeTag(), {}, true});
}

void SyncArchive::insert(const QString& name, const QByteArray& bytes)
{
    m_entries.insert(name, {{}, {}, {}, bytes, false});
}

QStringList SyncArchive::keys() const
{
    QStringList names = m_entries.keys();
    names.sort();
    return names;
}

QByteArray SyncArchive::bytes(const QString& name, const Entry& entry)
{
    if (!entry.fromRecord)
        return entry.bytes;
    SyncRecord record(entry.type, {entry.zone, name});
    record.setChangeTag(entry.tag);
    return record.encodeSystemFields();
}

QByteArray SyncArchive::value(const QString& name) const
{
    const auto it = m_entries.constFind(name);
    return it == m_entries.cend() ? QByteArray() : bytes(name, *it);
}

std::optional<SyncRecord> SyncArchive::restore(const QString& name) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.cend())
        return std::nullopt;
    if (!it->fromRecord)
        return SyncRecord::fromSystemFields(it->bytes);
    // What the bytes would restore, without making them: a nameless record restores nothing.
    if (name.isEmpty())
        return std::nullopt;
    SyncRecord record(it->type, {it->zone, name});
    record.setChangeTag(it->tag);
    return record;
}

const QString* SyncArchive::heldTag(const QString& name) const
{
    const auto it = m_entries.constFind(name);
    return it != m_entries.cend() && it->fromRecord ? &it->tag : nullptr;
}

std::vector<std::pair<const QString*, const SyncArchive::Entry*>> SyncArchive::sorted() const
{
    std::vector<std::pair<const QString*, const Entry*>> entries;
    entries.reserve(size_t(m_entries.size()));
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        entries.emplace_back(&it.key(), &it.value());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    return entries;
}

bool operator==(const SyncArchive& a, const SyncArchive& b)
{
    if (a.m_entries.size() != b.m_entries.size())
        return false;
    for (auto it = a.m_entries.cbegin(); it != a.m_entries.cend(); ++it) {
        const auto other = b.m_entries.constFind(it.key());
        if (other == b.m_entries.cend() || SyncArchive::bytes(it.key(), *it) != SyncArchive::bytes(other.key(), *other))
            return false;
    }
    return true;
}
