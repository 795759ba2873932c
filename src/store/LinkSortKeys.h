#pragma once

#include "store/SavedLink.h"

#include <QList>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <type_traits>
#include <utility>
#include <vector>

class LinkChanges;

// Takes large blocks straight from the system, so that letting one go gives its pages back at once. glibc maps
// large blocks itself, but letting one of those go raises the size it maps from to that block's, which keeps
// later blocks of other code (a save's buffers) in the heap when they are let go: memory the process keeps.
// The pages are filled in as the block is taken, in one call rather than one fault each.
template <typename T> struct SystemAllocator
{
    using value_type = T;
    // Smaller blocks are malloc's, which it never maps.
    static constexpr size_t kMapFrom = 64 * 1024;

    SystemAllocator() = default;
    template <typename U> SystemAllocator(const SystemAllocator<U>&) noexcept {}
    T* allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        void* block = bytes < kMapFrom ? std::malloc(bytes)
                                       : mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (!block || block == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t count) noexcept
    {
        if (count * sizeof(T) < kMapFrom)
            std::free(block);
        else
            munmap(block, count * sizeof(T));
    }
    // Leaves plain values unset when a vector grows: every one is written before it is read.
    template <typename U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <typename U> bool operator==(const SystemAllocator<U>&) const noexcept { return true; }
};

// The order of the links by title, kept so that a sort by title is a walk over positions. The collation is the
// one names are sorted by (see SectionLinks::standardCollator()).
//
// Making the order takes every title's collation key, longer than a frame in a large library, so it runs in
// jobs on the store's threads, started by prepare() as the library opens or by the first sort by title. The keys
// are written one after another into a few large blocks taken straight from the system and given back whole
// once the order is made: what stays is the order and, per position, a rank along it that equal titles share,
// so two titles compare by their ranks. A new or retitled link finds its place by comparing its key with a few
// titles along the order; a change that brings many titles makes the order again off this thread. A sort asked
// for before the order is made waits for it, doing the jobs no thread has taken yet itself. Changes heard
// meanwhile are taken in once it is there.
//
// Changes are taken in at a cost that follows the change, not the library: the order is kept in blocks by
// each link's key, its position less the links put in front since the order was made, so a new link moves
// neither the ranks nor the other links' places. The order by positions is written out when it is asked for.
class LinkSortKeys
{
public:
    // Runs a task on another thread; the store's threads' by default (see StoreThreads). Tests hold tasks back.
    using Start = std::function<void(std::function<void()>)>;
    using Positions = std::vector<qsizetype, SystemAllocator<qsizetype>>;
    using Ranks = std::vector<quint64, SystemAllocator<quint64>>;
    // From this many titles brought by one change on, the order is made anew.
    static constexpr qsizetype kRemakeFrom = 256;

    // The order and, by position, the ranks along it, equal for equal titles. Once handed out by shared(), they
    // hold still: the changes that follow are written out afresh, so another thread may read them meanwhile.
    struct Made
    {
        Positions order;
        Ranks rank;

        bool sameTitle(qsizetype a, qsizetype b) const { return rank[size_t(a)] == rank[size_t(b)]; }
    };

    explicit LinkSortKeys(Start start = {});
    ~LinkSortKeys();
    LinkSortKeys(const LinkSortKeys&) = delete;
    LinkSortKeys& operator=(const LinkSortKeys&) = delete;

    // Starts making the order of `links`, the list this follows, off this thread.
    void prepare(const QList<SavedLink>& links);
    // Positions in `links` by title, links with equal titles in library order; starts the making when
    // prepare() was never asked, and waits for it.
    const Positions& byTitle(const QList<SavedLink>& links);
    // The same order with its ranks, shared as they stand now (see Made); waits as byTitle() does.
    std::shared_ptr<const Made> shared(const QList<SavedLink>& links);
    // Whether byTitle() answers without waiting for the order being made.
    bool made() const;
    // Whether the titles at two positions collate as equal; byTitle() must have been asked first.
    bool sameTitle(qsizetype a, qsizetype b) const { return rankAt(a) == rankAt(b); }
    // The titles at two positions compared: below 0, 0 or above 0 as the first comes before, with or after.
    int compareTitles(qsizetype a, qsizetype b) const
    {
        const quint64 ra = rankAt(a);
        const quint64 rb = rankAt(b);
        return ra < rb ? -1 : ra > rb ? 1 : 0;
    }
    // Ends any share of the list an order being made still holds, taking the titles it has not taken yet here (or
    // waiting for those being taken), so that an edit of the list that follows copies no link. The owner of the
    // list calls it before it edits the list in place.
    void letGo();
    // Takes a change of the list; nothing until prepare() or byTitle() is first asked for.
    void follow(const LinkChanges& changes, const QList<SavedLink>& links);

private:
    class Collation;
    struct Build;
    // One change as the order takes it, so it can be taken in after the list moved on.
    struct Step
    {
        qsizetype front = 0;    // links added at the front
        QList<qsizetype> edits; // positions, after the change, whose title changed
        qsizetype back = 0;     // links added at the end
        qsizetype size = 0;     // the list's length after the change
    };

    // The order as changes take it in. A link's key is its position less the links put in front since the order
    // was made: it stays as links come in front or behind. The keys go along the order in blocks, so that a link
    // placed moves at most a block's keys; the ranks are by key. Until the first change after the order is made,
    // there are no blocks: the order is the one made, as written out.
    struct Kept
    {
        // A block holds at most this many keys, and none is empty.
        static constexpr size_t kBlock = 2048;
        // Where a key stands along the order: its block, and its place in the block.
        struct At
        {
            size_t block = 0;
            size_t place = 0;
        };

        std::vector<std::vector<qsizetype>> blocks;
        Ranks rank;          // key k >= 0 at k
        Ranks rankInFront;   // key k < 0 at -k - 1
        qsizetype front = 0; // links put in front since the order was made
        qsizetype count = 0; // keys along the order

        qsizetype key(qsizetype position) const { return position - front; }
        quint64& rankOfKey(qsizetype key) { return key < 0 ? rankInFront[size_t(-key - 1)] : rank[size_t(key)]; }
        quint64 rankOfKey(qsizetype key) const { return key < 0 ? rankInFront[size_t(-key - 1)] : rank[size_t(key)]; }
        quint64 rankAt(qsizetype position) const { return rankOfKey(key(position)); }
        // The first place along the order whose key `before` is false for; `before` is true for every key up to
        // some place and false after it.
        template <class Before> At firstNotBefore(const Before& before) const;
        // The key at the place before `at`, or nothing at the order's start; at `at`, or nothing at its end.
        std::optional<qsizetype> keyBefore(At at) const;
        std::optional<qsizetype> keyAt(At at) const;
        void insert(At at, qsizetype key);
        void erase(At at);
    };

    quint64 rankAt(qsizetype position) const
    {
        // Until the first change after the order is made, its ranks are the ones made.
        return m_kept.blocks.empty() && m_written ? m_written->rank[size_t(position)] : m_kept.rankAt(position);
    }
    void start(const QList<SavedLink>& links);
    // Takes over the order made, then the changes heard meanwhile; `links` is the list after the last of them.
    void finish(const QList<SavedLink>& links);
    // Takes in the changes heard, whose last left the list `links`.
    void takeIn(const QList<SavedLink>& links);
    // Puts the link of `key`, not in the order yet, where its title in `links` belongs, and gives it its rank.
    void place(qsizetype key, const QList<SavedLink>& links);
    // Spreads the ranks out again along the order, equal titles keeping one rank.
    void respread();
    // The order by positions with the ranks by position, written out from the kept order when a change came since.
    const std::shared_ptr<Made>& written();

    Start m_start;
    std::unique_ptr<Collation> m_collation;
    Kept m_kept;
    std::shared_ptr<Made> m_written; // the kept order written out; none when a change came since
    bool m_made = false;
    std::shared_ptr<Build> m_build; // the order being made
    QList<Step> m_heard;            // the changes not taken in yet
};
