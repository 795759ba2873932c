#pragma once

#include "store/LibraryFiles.h"

#include <QHash>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QUuid>
#include <optional>
#include <vector>

// Where each id's bytes stand in links.json, by id: the writer's table of pieces, held for every link of the
// library. A piece takes 32 bytes in a list of its own and four in a table of its positions (open addressing over
// the ids, filled to four fifths), where a hash map of pieces took close to sixty. Implicitly shared, as Qt's
// containers are: a copy costs nothing until one side changes.
class LibraryPieces
{
public:
    using Piece = LibraryFiles::Piece;

    LibraryPieces();
    LibraryPieces(std::initializer_list<std::pair<QUuid, Piece>> pieces);

    qsizetype size() const { return d->entries.size(); }
    bool isEmpty() const { return d->entries.empty(); }
    // Makes room for `count` pieces, so that filling the table moves nothing.
    void reserve(qsizetype count);
    // Sets the piece of `id`, replacing the one it had.
    void insert(const QUuid& id, const Piece& piece);
    std::optional<Piece> find(const QUuid& id) const;
    bool contains(const QUuid& id) const { return slotOf(id) >= 0; }
    // Forgets every piece and gives the memory back.
    void clear();
    // Calls `visit` with each id that has a piece.
    template <typename Visit> void forEachId(Visit visit) const
    {
        for (const Entry& entry : d->entries)
            visit(entry.id);
    }

private:
    // The offset in the low 40 bits of `place` (a terabyte), the size in the high 24 (sixteen megabytes); a piece
    // that does not fit has kLarge for its size and stands whole in Data::large.
    struct Entry
    {
        QUuid id;
        quint64 check = 0;
        quint64 place = 0;
    };
    static constexpr int kOffsetBits = 40;
    static constexpr quint64 kLarge = (quint64(1) << (64 - kOffsetBits)) - 1;
    static constexpr quint32 kEmpty = 0xffffffff;

    struct Data : QSharedData
    {
        std::vector<Entry> entries;
        std::vector<quint32> table;  // positions in `entries`, or kEmpty
        QHash<quint32, Piece> large; // by position
        size_t seed = 0;
    };

    // The slot that holds `id`'s position, or -1.
    qsizetype slotOf(const QUuid& id) const;
    size_t home(const QUuid& id, size_t cells) const;
    // Makes the table of positions again with room for `count` ids.
    void rebuildSlots(size_t count);

    QSharedDataPointer<Data> d;
};
