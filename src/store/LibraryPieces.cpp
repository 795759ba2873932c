#include "store/LibraryPieces.h"

#include <QHashFunctions>

namespace {

// At most four fifths of the table holds a position: longer probes beyond that.
size_t slotsFor(size_t count)
{
    return std::max<size_t>(16, count + count / 4 + 1);
}

} // namespace

LibraryPieces::LibraryPieces() : d(new Data)
{
    // Seeded afresh in each process, so that ids cannot be chosen elsewhere to fall on one slot.
    d->seed = QHashSeed::globalSeed();
}

LibraryPieces::LibraryPieces(std::initializer_list<std::pair<QUuid, Piece>> pieces) : LibraryPieces()
{
    reserve(qsizetype(pieces.size()));
    for (const auto& [id, piece] : pieces)
        insert(id, piece);
}

size_t LibraryPieces::home(const QUuid& id, size_t cells) const
{
    // The hash's high bits pick the slot among any number of them, without a division.
    const quint64 hash = quint64(qHash(id, d->seed));
    return size_t((quint64(quint32(hash ^ (hash >> 32))) * cells) >> 32);
}

qsizetype LibraryPieces::slotOf(const QUuid& id) const
{
    const std::vector<quint32>& cells = d->table;
    if (cells.empty())
        return -1;
    for (size_t slot = home(id, cells.size());; slot = slot + 1 == cells.size() ? 0 : slot + 1) {
        const quint32 position = cells[slot];
        if (position == kEmpty)
            return -1;
        if (d->entries[position].id == id)
            return qsizetype(slot);
    }
}

void LibraryPieces::rebuildSlots(size_t count)
{
    std::vector<quint32> cells(slotsFor(count), kEmpty);
    for (size_t position = 0; position < d->entries.size(); ++position) {
        size_t slot = home(d->entries[position].id, cells.size());
        while (cells[slot] != kEmpty)
            slot = slot + 1 == cells.size() ? 0 : slot + 1;
        cells[slot] = quint32(position);
    }
    d->table = std::move(cells);
}

void LibraryPieces::reserve(qsizetype count)
{
    if (size_t(count) <= d->entries.capacity())
        return;
    d->entries.reserve(size_t(count));
    if (slotsFor(size_t(count)) > d->table.size())
        rebuildSlots(size_t(count));
}

void LibraryPieces::insert(const QUuid& id, const Piece& piece)
{
    const bool fits = piece.offset >= 0 && piece.offset < (qint64(1) << kOffsetBits) && piece.size >= 0 &&
                      quint64(piece.size) < kLarge;
    const quint64 place = fits ? quint64(piece.offset) | quint64(piece.size) << kOffsetBits : kLarge << kOffsetBits;
    const qsizetype slot = slotOf(id);
    quint32 position = 0;
    if (slot >= 0) {
        position = d->table[size_t(slot)];
        d->entries[position].check = piece.check;
        d->entries[position].place = place;
    } else {
        position = quint32(d->entries.size());
        d->entries.push_back(Entry{id, piece.check, place});
        if (slotsFor(d->entries.size()) > d->table.size()) {
            // Doubled, so that a table filled one piece at a time is made again only now and then.
            rebuildSlots(std::max(d->entries.size(), 2 * d->table.size() * 4 / 5));
        } else {
            size_t free = home(id, d->table.size());
            while (d->table[free] != kEmpty)
                free = free + 1 == d->table.size() ? 0 : free + 1;
            d->table[free] = position;
        }
    }
    if (fits)
        d->large.remove(position);
    else
        d->large.insert(position, piece);
}

std::optional<LibraryPieces::Piece> LibraryPieces::find(const QUuid& id) const
{
    const qsizetype slot = slotOf(id);
    if (slot < 0)
        return std::nullopt;
    const quint32 position = d->table[size_t(slot)];
    const Entry& entry = d->entries[position];
    if (entry.place >> kOffsetBits == kLarge)
        return d->large.value(position);
    return Piece{qint64(entry.place & ((quint64(1) << kOffsetBits) - 1)), qint64(entry.place >> kOffsetBits),
                 entry.check};
}

void LibraryPieces::clear()
{
    // A table of its own, leaving a shared one to whoever shares it, uncopied.
    *this = LibraryPieces();
}
