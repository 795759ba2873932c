#include "store/LibrarySnapshot.h"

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
    m_texts.clear();
    m_textNumbers.clear();
    // Made at once rather than on the first write: that write then costs what any later one costs, and the
    // store's first change need not copy the whole list away from a snapshot that would still share it. With
    // room for the links of the coming months, so the first new one moves nothing.
    const qsizetype room = links.size() + links.size() / 16 + 16;
    m_entries.reserve(room);
    m_index.reserve(room);
    for (qsizetype i = 0; i < links.size(); ++i) {
        const qsizetype before = m_index.size();
        qsizetype& position = m_index[links.at(i).id];
        if (m_index.size() == before)
            continue; // a repeated id: the first record stands
        position = m_entries.size();
        m_entries.append(Entry{record(links.at(i)), 0u, true});
    }
}

quint32 LibrarySnapshot::textNumber(const QString& text)
{
    // Link after link names the same few texts, most often as the very text shared with the last links, which
    // one comparison of two pointers finds: cheaper than hashing the text.
    for (const quint32 number : m_recentTexts) {
        if (number < quint32(m_texts.size()) && text == m_texts.at(number))
            return number;
    }
    auto found = m_textNumbers.constFind(text);
    if (found == m_textNumbers.cend()) {
        found = m_textNumbers.insert(text, quint32(m_texts.size()));
        m_texts.append(text);
    }
    m_recentTexts[m_nextRecent] = found.value();
    m_nextRecent = (m_nextRecent + 1) % std::size(m_recentTexts);
    return found.value();
}

LibrarySnapshot::Record LibrarySnapshot::record(const SavedLink& link)
{
    // Built straight from the link's fields: a hundred thousand of these are made on the first write.
    const auto flag = [](bool present, Record::Field field) { return present ? quint16(field) : quint16(0); };
    return Record{
        .id = link.id,
        .url = link.url,
        .title = link.title,
        .note = link.note ? *link.note : QString(),
        .summary = link.summary ? *link.summary : QString(),
        .savedAt = link.savedAt,
        .openedAt = link.openedAt ? *link.openedAt : QDateTime(),
        .archivedAt = link.archivedAt ? *link.archivedAt : QDateTime(),
        .updatedAt = link.updatedAt ? *link.updatedAt : QDateTime(),
        .pin = link.pin.value_or(0),
        .folder = textNumber(link.folder),
        .source = link.source ? textNumber(*link.source) : 0,
        .sourceID = link.sourceID ? textNumber(*link.sourceID) : 0,
        .present =
            quint16(flag(link.openedAt.has_value(), Record::OpenedAt) | flag(link.note.has_value(), Record::Note) |
                    flag(link.source.has_value(), Record::Source) | flag(link.sourceID.has_value(), Record::SourceID) |
                    flag(link.archivedAt.has_value(), Record::ArchivedAt) | flag(link.pin.has_value(), Record::Pin) |
                    flag(link.summary.has_value(), Record::Summary) | flag(link.noFit.has_value(), Record::NoFit) |
                    flag(link.updatedAt.has_value(), Record::UpdatedAt)),
        .noFit = link.noFit.value_or(false),
    };
}

namespace {

// An optional field of a link against the record's: absent equals only absent, a value only an equal value.
template <typename T, typename U> bool same(const std::optional<T>& value, bool present, const U& recorded)
{
    return value ? present && *value == recorded : !present;
}

} // namespace

bool LibrarySnapshot::equalApartFromUpdatedAt(const Entry& entry, const SavedLink& link) const
{
    // A new field of SavedLink has to be compared here too; its size is the reminder.
    static_assert(sizeof(SavedLink) == 296, "compare every field of SavedLink");
    const Record& r = entry.link;
    const auto has = [&r](Record::Field field) { return (r.present & field) != 0; };
    return link.id == r.id && link.url == r.url && link.title == r.title && link.folder == m_texts.at(r.folder) &&
           link.savedAt == r.savedAt && same(link.openedAt, has(Record::OpenedAt), r.openedAt) &&
           same(link.note, has(Record::Note), r.note) && same(link.source, has(Record::Source), m_texts.at(r.source)) &&
           same(link.sourceID, has(Record::SourceID), m_texts.at(r.sourceID)) &&
           same(link.archivedAt, has(Record::ArchivedAt), r.archivedAt) && same(link.pin, has(Record::Pin), r.pin) &&
           same(link.summary, has(Record::Summary), r.summary) && same(link.noFit, has(Record::NoFit), r.noFit);
}

bool LibrarySnapshot::sameUpdatedAt(const Entry& entry, const SavedLink& link)
{
    return same(link.updatedAt, (entry.link.present & Record::UpdatedAt) != 0, entry.link.updatedAt);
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
    if (guess < m_entries.size() && m_entries.at(guess).live && m_entries.at(guess).link.id == id)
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
        m_index.remove(m_entries.at(position).link.id);
        m_entries[position] = {};
        ++m_holes;
    }
}

qsizetype LibrarySnapshot::append(const SavedLink& link, quint32 seen)
{
    m_index.insert(link.id, m_entries.size());
    m_entries.append({record(link), seen, true});
    return m_entries.size() - 1;
}

void LibrarySnapshot::replace(qsizetype position, const SavedLink& link, quint32 round)
{
    m_entries[position] = {record(link), round, true};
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
        m_index.insert(m_entries.at(i).link.id, i);
}
