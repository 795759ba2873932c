#include "store/LibrarySnapshot.h"

#include <QHashFunctions>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Past this many wrong guesses in one walk, or holes, putting the entries back in order pays for itself.
constexpr qsizetype kScatterLimit = 256;

} // namespace

void LibrarySnapshot::reset(const QList<SavedLink>& links)
{
    m_entries.clear();
    m_holes = 0;
    m_met.clear();
    // Made at once rather than on the first write, so that write costs what any later one costs. With room
    // for the links of the coming months, so the first new one moves nothing.
    const qsizetype room = links.size() + links.size() / 16 + 16;
    m_entries.reserve(room);
    rebuildIndex(room);
    for (const SavedLink& link : links) {
        if (slotOf(link.id) >= 0)
            continue; // a repeated id: the first record stands
        append(link);
    }
}

LibrarySnapshot::Digest LibrarySnapshot::digest(const SavedLink& link)
{
    // A new field of SavedLink has to go into the digest too; its size is the reminder.
    static_assert(sizeof(SavedLink) == 232, "digest every field of SavedLink");
    // Seeds of the two lanes, new in each process; never zero, which would take the hash's slow path.
    static const std::array<size_t, 2> kSeeds = [] {
        std::array<size_t, 2> seeds{};
        for (size_t& seed : seeds) {
            while (seed == 0)
                seed = size_t(QRandomGenerator::system()->generate64());
        }
        return seeds;
    }();
    size_t lanes[2] = {kSeeds[0], kSeeds[1]};
    const auto add = [&lanes](const void* bytes, size_t size) {
        for (size_t& lane : lanes)
            lane = qHashBits(bytes, size, lane);
    };
    // constData(), not utf16(): that one gives a string of raw data a copy of its own, a write to a link that
    // another thread may be reading.
    const auto text = [&add](const QString& value) { add(value.constData(), size_t(value.size()) * sizeof(char16_t)); };

    // Dates count as instants, and all invalid dates as one, as their equality has it. Each optional field's
    // presence is a flag of its own, so an absent field never equals an empty or zero one.
    enum Flag : quint64
    {
        SavedAtValid = 1 << 0,
        OpenedAt = 1 << 1,
        OpenedAtValid = 1 << 2,
        Note = 1 << 3,
        Source = 1 << 4,
        SourceID = 1 << 5,
        ArchivedAt = 1 << 6,
        ArchivedAtValid = 1 << 7,
        Pin = 1 << 8,
        Summary = 1 << 9,
        NoFit = 1 << 10,
        NoFitTrue = 1 << 11,
    };
    quint64 flags = 0;
    const auto instant = [&flags](const std::optional<QDateTime>& date, quint64 present, quint64 valid) -> qint64 {
        if (!date)
            return 0;
        flags |= present;
        if (!date->isValid())
            return 0;
        flags |= valid;
        return date->toMSecsSinceEpoch();
    };
    const auto present = [&flags](bool has, quint64 flag) {
        if (has)
            flags |= flag;
    };
    present(link.note.has_value(), Note);
    present(link.source.has_value(), Source);
    present(link.sourceID.has_value(), SourceID);
    present(link.pin.has_value(), Pin);
    present(link.summary.has_value(), Summary);
    present(link.noFit.has_value(), NoFit);
    present(link.noFit.value_or(false), NoFitTrue);
    qint64 block[5] = {
        instant(link.savedAt, 0, SavedAtValid),
        instant(link.openedAt, OpenedAt, OpenedAtValid),
        instant(link.archivedAt, ArchivedAt, ArchivedAtValid),
        link.pin.value_or(0),
        0,
    };
    block[4] = qint64(flags);
    add(block, sizeof block);
    // Each text on its own, so that no text's end can pass for the next one's start.
    text(link.url);
    text(link.title);
    text(link.folder);
    text(link.note.value_or(QString()));
    text(link.source.value_or(QString()));
    text(link.sourceID.value_or(QString()));
    text(link.summary.value_or(QString()));
    return Digest{{quint64(lanes[0]), quint64(lanes[1])}};
}

qint64 LibrarySnapshot::instant(const SavedLink& link)
{
    // As the equality of dates has it: instants, and all invalid dates as one.
    if (!link.updatedAt)
        return kAbsent;
    return link.updatedAt->isValid() ? link.updatedAt->toMSecsSinceEpoch() : kInvalid;
}

LibrarySnapshot::Entry LibrarySnapshot::entry(const SavedLink& link)
{
    return entry(link, digest(link));
}

LibrarySnapshot::Entry LibrarySnapshot::entry(const SavedLink& link, const Digest& linkDigest)
{
    return Entry{link.id, linkDigest, instant(link)};
}

bool LibrarySnapshot::equalApartFromUpdatedAt(const Entry& entry, const SavedLink& link, const Digest& linkDigest)
{
    return link.id == entry.id && linkDigest == entry.digest;
}

bool LibrarySnapshot::sameUpdatedAt(const Entry& entry, const SavedLink& link)
{
    return instant(link) == entry.updatedAt;
}

void LibrarySnapshot::set(const SavedLink& link)
{
    set(entry(link));
}

void LibrarySnapshot::set(const SavedLink& link, const Digest& linkDigest)
{
    set(entry(link, linkDigest));
}

void LibrarySnapshot::set(const Entry& entry)
{
    const qsizetype slot = slotOf(entry.id);
    if (slot < 0)
        append(entry);
    else
        m_entries[m_slots[size_t(slot)]] = entry;
}

void LibrarySnapshot::drop(const QUuid& id)
{
    const qsizetype slot = slotOf(id);
    if (slot >= 0)
        remove({qsizetype(m_slots[size_t(slot)])});
}

qsizetype LibrarySnapshot::find(const QUuid& id, qsizetype guess) const
{
    if (guess >= 0 && guess < m_entries.size() && m_entries.at(guess).id == id &&
        m_entries.at(guess).updatedAt != kHole)
        return guess;
    const qsizetype slot = slotOf(id);
    return slot < 0 ? -1 : qsizetype(m_slots[size_t(slot)]);
}

void LibrarySnapshot::beginWalk()
{
    m_met.assign(size_t(m_entries.size()), false);
}

bool LibrarySnapshot::meet(qsizetype position)
{
    if (size_t(position) >= m_met.size())
        m_met.resize(size_t(m_entries.size()), false);
    const bool first = !m_met[size_t(position)];
    m_met[size_t(position)] = true;
    return first;
}

QList<qsizetype> LibrarySnapshot::unseen() const
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).updatedAt != kHole && (size_t(i) >= m_met.size() || !m_met[size_t(i)]))
            positions.append(i);
    }
    return positions;
}

void LibrarySnapshot::remove(const QList<qsizetype>& positions)
{
    for (const qsizetype position : positions) {
        const qsizetype slot = slotOf(m_entries.at(position).id);
        if (slot >= 0)
            m_slots[size_t(slot)] = kGone;
        m_entries[position] = {};
        ++m_holes;
    }
}

qsizetype LibrarySnapshot::append(const SavedLink& link)
{
    return append(entry(link));
}

qsizetype LibrarySnapshot::append(const SavedLink& link, const Digest& linkDigest)
{
    return append(entry(link, linkDigest));
}

qsizetype LibrarySnapshot::append(const Entry& entry)
{
    const qsizetype position = m_entries.size();
    m_entries.append(entry);
    index(entry.id, quint32(position));
    return position;
}

void LibrarySnapshot::replace(qsizetype position, const SavedLink& link, const Digest& linkDigest)
{
    m_entries[position] = entry(link, linkDigest);
}

void LibrarySnapshot::reorderIfScattered(const QList<SavedLink>& links, qsizetype misses)
{
    if (misses <= kScatterLimit && m_holes <= kScatterLimit)
        return;
    QList<Entry> ordered;
    ordered.reserve(size() + size() / 16 + 16);
    for (const SavedLink& link : links) {
        const qsizetype position = find(link.id, -1);
        if (position < 0 || m_entries.at(position).updatedAt == kHole)
            continue; // a repeated id, already moved
        ordered.append(m_entries.at(position));
        m_entries[position].updatedAt = kHole;
    }
    m_entries = std::move(ordered);
    m_holes = 0;
    m_met.clear();
    rebuildIndex(m_entries.capacity());
}

qsizetype LibrarySnapshot::slotOf(const QUuid& id) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = qHash(id, m_seed) & mask;; slot = (slot + 1) & mask) {
        const quint32 position = m_slots[slot];
        if (position == kEmpty)
            return -1;
        if (position != kGone && m_entries.at(position).id == id)
            return qsizetype(slot);
    }
}

void LibrarySnapshot::index(const QUuid& id, quint32 position)
{
    // At most half the slots in use, so that a probe stays short and always meets an empty slot.
    if (size_t(m_used + 1) * 2 > m_slots.size()) {
        rebuildIndex(std::max<qsizetype>(m_entries.size(), size() + size() / 2));
        if (slotOf(id) >= 0)
            return; // the rebuild took it from the entries already
    }
    const size_t mask = m_slots.size() - 1;
    size_t slot = qHash(id, m_seed) & mask;
    while (m_slots[slot] != kEmpty && m_slots[slot] != kGone)
        slot = (slot + 1) & mask;
    m_used += m_slots[slot] == kEmpty;
    m_slots[slot] = position;
}

void LibrarySnapshot::rebuildIndex(qsizetype room)
{
    if (m_seed == 0)
        m_seed = QHashSeed::globalSeed();
    size_t count = 16;
    while (count < size_t(room) * 2)
        count *= 2;
    m_slots.assign(count, kEmpty);
    m_used = 0;
    const size_t mask = count - 1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        if (entry.updatedAt == kHole)
            continue;
        size_t slot = qHash(entry.id, m_seed) & mask;
        while (m_slots[slot] != kEmpty)
            slot = (slot + 1) & mask;
        m_slots[slot] = quint32(i);
        ++m_used;
    }
}
