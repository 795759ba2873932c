#include "store/LibrarySnapshot.h"

#include <QRandomGenerator>
#include <array>
#include <utility>

namespace {

// Past this many wrong guesses in one walk, or holes, putting the entries back in order pays for itself.
constexpr qsizetype kScatterLimit = 256;

} // namespace

void LibrarySnapshot::reset(const QList<SavedLink>& links)
{
    m_entries.clear();
    m_index.clear();
    m_holes = 0;
    // Made at once rather than on the first write, so that write costs what any later one costs. With room
    // for the links of the coming months, so the first new one moves nothing.
    const qsizetype room = links.size() + links.size() / 16 + 16;
    m_entries.reserve(room);
    m_index.reserve(room);
    for (qsizetype i = 0; i < links.size(); ++i) {
        const qsizetype before = m_index.size();
        qsizetype& position = m_index[links.at(i).id];
        if (m_index.size() == before)
            continue; // a repeated id: the first record stands
        position = m_entries.size();
        m_entries.append(entry(links.at(i), 0));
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
    const auto text = [&add](const QString& value) { add(value.utf16(), size_t(value.size()) * sizeof(char16_t)); };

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

LibrarySnapshot::Entry LibrarySnapshot::entry(const SavedLink& link, quint32 seen)
{
    return Entry{link.id, digest(link), link.updatedAt.value_or(QDateTime()), seen, true, link.updatedAt.has_value()};
}

bool LibrarySnapshot::equalApartFromUpdatedAt(const Entry& entry, const SavedLink& link)
{
    return link.id == entry.id && digest(link) == entry.digest;
}

bool LibrarySnapshot::sameUpdatedAt(const Entry& entry, const SavedLink& link)
{
    return link.updatedAt ? entry.hasUpdatedAt && *link.updatedAt == entry.updatedAt : !entry.hasUpdatedAt;
}

void LibrarySnapshot::set(const SavedLink& link)
{
    const qsizetype position = m_index.value(link.id, -1);
    if (position < 0)
        append(link, 0);
    else
        replace(position, link, m_entries[position].seen);
}

void LibrarySnapshot::drop(const QUuid& id)
{
    const qsizetype position = m_index.value(id, -1);
    if (position >= 0)
        remove({position});
}

qsizetype LibrarySnapshot::find(const QUuid& id, qsizetype guess)
{
    if (guess < m_entries.size() && m_entries.at(guess).live && m_entries.at(guess).id == id)
        return guess;
    return m_index.value(id, -1);
}

QList<qsizetype> LibrarySnapshot::unseen(quint32 round)
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        if (entry.live && entry.seen != round)
            positions.append(i);
    }
    return positions;
}

void LibrarySnapshot::remove(const QList<qsizetype>& positions)
{
    for (const qsizetype position : positions) {
        m_index.remove(m_entries.at(position).id);
        m_entries[position] = {};
        ++m_holes;
    }
}

qsizetype LibrarySnapshot::append(const SavedLink& link, quint32 seen)
{
    m_index.insert(link.id, m_entries.size());
    m_entries.append(entry(link, seen));
    return m_entries.size() - 1;
}

void LibrarySnapshot::replace(qsizetype position, const SavedLink& link, quint32 round)
{
    m_entries[position] = entry(link, round);
}

void LibrarySnapshot::reorderIfScattered(const QList<SavedLink>& links, qsizetype misses)
{
    if (misses <= kScatterLimit && m_holes <= kScatterLimit)
        return;
    QList<Entry> ordered;
    ordered.reserve(m_index.size());
    for (const SavedLink& link : links) {
        const qsizetype position = m_index.value(link.id, -1);
        if (position < 0 || !m_entries.at(position).live)
            continue; // a repeated id, already moved
        ordered.append(std::move(m_entries[position]));
        m_entries[position] = {};
    }
    m_entries = std::move(ordered);
    m_holes = 0;
    rebuildIndex();
}

void LibrarySnapshot::rebuildIndex()
{
    m_index.clear();
    m_index.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries.at(i).id, i);
}
