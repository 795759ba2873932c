#include "store/LinkSortKeys.h"

#include "store/LinkChanges.h"
#include "store/StoreThreads.h"

#include <QCollator>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>
#include <numeric>
#include <optional>
#include <unicode/ucol.h>

namespace {

QCollator titleCollator()
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Below this many links a part is not worth a job of its own; more jobs than threads even out the threads' pace.
constexpr qsizetype kPartAtLeast = 8'192;
constexpr qsizetype kJobsAtMost = 64;
// From this many links, what a making leaves in the allocator is handed back once it is done.
constexpr qsizetype kTrimOrderFrom = 10'000;
// The distance between the ranks of neighbouring titles as the order is made: room for titles that come later.
constexpr quint64 kRankGap = quint64(1) << 20;

// A title's place in a part's order: its key's first bytes as a number, so that most comparisons read no key.
struct Entry
{
    quint64 prefix;
    const char* key;
    qsizetype position;
};

// Up to the first eight bytes of a key, the first in the highest byte, zeros after its end: numbers that order as
// the keys do, and that differ or end the key in a zero wherever the keys differ within them.
quint64 prefixOf(const char* key)
{
    quint64 prefix = 0;
    int at = 0;
    for (; at < 8 && key[at] != 0; ++at)
        prefix = prefix << 8 | quint8(key[at]);
    return at == 0 ? 0 : prefix << (8 * (8 - at)); // a shift by all 64 bits is undefined
}

inline int compareKeys(const Entry& a, const Entry& b)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    // Equal prefixes that hold a key's end are equal keys; otherwise both keys go on past them.
    if ((a.prefix & 0xff) == 0)
        return 0;
    return std::strcmp(a.key + 8, b.key + 8);
}

// Equal titles in library order.
constexpr auto entryBefore = [](const Entry& a, const Entry& b) {
    const int order = compareKeys(a, b);
    return order != 0 ? order < 0 : a.position < b.position;
};

} // namespace

// Titles' collation keys as bytes ending in a zero, which compare byte by byte as the titles collate: the keys
// QCollator makes with titleCollator()'s settings (ICU's under the collator's locale, case set aside, digits
// read as numbers; under the C locale the UTF-8 bytes), written where the caller wants them. One per thread.
class LinkSortKeys::Collation
{
public:
    Collation()
    {
        const QLocale locale = titleCollator().locale();
        if (locale.language() == QLocale::C) {
            m_utf8 = true;
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name = locale.bcp47Name().replace(u'-', u'_').toLatin1();
        m_collator = ucol_open(name.constData(), &status);
        if (U_FAILURE(status)) {
            // QCollator's keys are then all empty: every title equal.
            m_collator = nullptr;
            return;
        }
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }
    ~Collation()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // Appends the key of `title` and its closing zero to `out`, a vector of chars.
    template <typename Bytes> void append(const QString& title, Bytes& out) const
    {
        const size_t at = out.size();
        if (m_utf8) {
            const QByteArray bytes = title.toUtf8();
            out.insert(out.end(), bytes.begin(), bytes.end());
            out.push_back(0);
            return;
        }
        if (!m_collator) {
            out.push_back(0);
            return;
        }
        const auto text = reinterpret_cast<const UChar*>(title.constData());
        const auto length = int32_t(title.size());
        int32_t room = int32_t(16 + 2 * title.size());
        out.resize(at + size_t(room));
        int32_t size = ucol_getSortKey(m_collator, text, length, reinterpret_cast<uint8_t*>(out.data() + at), room);
        if (size > room) {
            room = size;
            out.resize(at + size_t(room));
            size = ucol_getSortKey(m_collator, text, length, reinterpret_cast<uint8_t*>(out.data() + at), room);
        }
        // The size counts the closing zero; none on failure.
        out.resize(at + size_t(std::max(size, 1)));
        out.back() = 0;
    }

private:
    UCollator* m_collator = nullptr;
    bool m_utf8 = false;
};

// The making of one list's order, in jobs the threads of the pool and a sort that waits take as they come. First
// each part of consecutive positions makes its titles' keys, while one job takes the memory the order needs.
// Whoever finishes the last of these picks bounds between buckets of key beginnings, so that every key in a
// bucket comes before every key in the buckets after it; then each bucket gathers its positions from the parts,
// sorts and ranks them on its own. The keys go after the last job.
struct LinkSortKeys::Build
{
    struct Part
    {
        qsizetype first = 0;
        qsizetype last = 0;
        std::vector<char, SystemAllocator<char>> keys;      // one after another, each ending in a zero
        std::vector<Entry, SystemAllocator<Entry>> entries; // by position
    };

    // The list as it stood when the making began, shared until its titles are taken (see takeTitles()), and the
    // titles taken from it, sharing their characters with it: the store's list is shared only until then, so that
    // an edit while the keys are made does not copy it whole on the GUI thread.
    QList<SavedLink> list;
    QList<QString> titles;
    qsizetype listSize = 0;
    std::vector<Part> parts;
    size_t jobs = 0;             // the parts' number, and the buckets'
    std::atomic<size_t> next{0}; // the next job no one has taken: the memory's, the parts', then the buckets'
    std::atomic<bool> cancelled{false};

    std::mutex mutex;
    std::condition_variable changed;
    bool titlesTaking = false; // under the mutex
    bool titlesTaken = false;  // under the mutex: `list` is let go of, its titles in `titles` unless cancelled
    size_t firstDone = 0;      // under the mutex: the memory's job and the parts' done
    bool spread = false;       // under the mutex
    size_t bucketsDone = 0;    // under the mutex
    bool done = false;         // under the mutex

    std::vector<quint64> splitters;                     // bucket b holds the prefixes from splitters[b - 1] on
    std::vector<qsizetype> bounds;                      // where each bucket starts in `entries`, then the end
    std::vector<Entry, SystemAllocator<Entry>> entries; // by bucket
    Positions order;
    Ranks rank;

    size_t jobCount() const { return 2 * jobs + 1; }
    // Takes the titles out of the list and lets go of it, once: on the thread that comes first, the others
    // waiting for it. A cancelled build lets go of the list without taking them.
    void takeTitles();
    // Takes the next job no one has taken and does it; false when none is left.
    bool runJob();
    void makePart(Part& part) const;
    void takeMemory();
    void spreadEntries();
    void sortBucket(size_t bucket);
    // Does the jobs no one has taken, then waits for those others are doing.
    void wait();
    bool isDone()
    {
        const std::lock_guard lock(mutex);
        return done;
    }
};

bool LinkSortKeys::Build::runJob()
{
    const size_t job = next++;
    if (job >= jobCount())
        return false;
    std::unique_lock lock(mutex, std::defer_lock);
    if (job <= jobs) {
        takeTitles();
        if (!cancelled && job == 0)
            takeMemory();
        else if (!cancelled && titles.size() == listSize)
            makePart(parts[job - 1]);
        lock.lock();
        if (++firstDone < jobs + 1)
            return true;
        lock.unlock();
        titles = {};
        if (!cancelled)
            spreadEntries();
        lock.lock();
        spread = true;
        changed.notify_all();
        return true;
    }
    // Every job before was taken before this one: those doing them finish without waiting for anything.
    lock.lock();
    changed.wait(lock, [this] { return spread; });
    lock.unlock();
    if (!cancelled)
        sortBucket(job - jobs - 1);
    lock.lock();
    if (++bucketsDone < jobs)
        return true;
    done = true;
    changed.notify_all();
    lock.unlock();
    // The keys go back to the system as a few large blocks, on the store's threads: the sort waiting may have done
    // this job. What a large library's making left in the allocator's smaller blocks is handed back to the system too.
    StoreThreads::pool().start(
        [dropped =
             std::make_shared<std::pair<std::vector<Part>, decltype(entries)>>(std::move(parts), std::move(entries)),
         trim = listSize >= kTrimOrderFrom]() mutable {
            dropped.reset();
#if defined(__GLIBC__)
            if (trim)
                malloc_trim(0);
#endif
        },
        -1);
    return true;
}

void LinkSortKeys::Build::takeTitles()
{
    std::unique_lock lock(mutex);
    if (titlesTaken)
        return;
    if (titlesTaking) {
        changed.wait(lock, [this] { return titlesTaken; });
        return;
    }
    titlesTaking = true;
    lock.unlock();
    if (!cancelled) {
        titles.reserve(list.size());
        for (const SavedLink& link : std::as_const(list))
            titles.append(link.title);
    }
    list = {};
    lock.lock();
    titlesTaken = true;
    changed.notify_all();
}

void LinkSortKeys::Build::takeMemory()
{
    const size_t count = size_t(listSize);
    entries.resize(count);
    // Room for the links the next saves bring: without it the first of them copies both whole into blocks of
    // twice the size, filled in page by page, a few milliseconds on the thread that saves.
    const size_t room = count + std::max<size_t>(4096, count / 32);
    order.reserve(room);
    rank.reserve(room);
    order.resize(count);
    rank.resize(count);
}

void LinkSortKeys::Build::makePart(Part& part) const
{
    const Collation collation;
    const size_t count = size_t(part.last - part.first);
    qsizetype characters = 0;
    for (qsizetype at = part.first; at < part.last; ++at)
        characters += titles.at(at).size();
    // About the size the keys of such titles take, so the buffer seldom grows.
    part.keys.reserve(size_t(characters) * 3 / 2 + 8 * count);
    part.entries.resize(count);
    for (size_t at = 0; at < count; ++at) {
        // Where the key starts, until the buffer holds them all and moves no more.
        part.entries[at].prefix = part.keys.size();
        collation.append(titles.at(part.first + qsizetype(at)), part.keys);
    }
    for (size_t at = 0; at < count; ++at) {
        const char* key = part.keys.data() + part.entries[at].prefix;
        part.entries[at] = Entry{prefixOf(key), key, part.first + qsizetype(at)};
    }
}

// The bounds are prefixes sampled along the list: equal keys, having equal prefixes, share a bucket.
void LinkSortKeys::Build::spreadEntries()
{
    size_t count = 0;
    for (const Part& part : parts)
        count += part.entries.size();
    const size_t step = std::max<size_t>(1, count / (jobs * 32));
    std::vector<quint64> sample;
    for (const Part& part : parts) {
        for (size_t at = 0; at < part.entries.size(); at += step)
            sample.push_back(part.entries[at].prefix);
    }
    std::sort(sample.begin(), sample.end());
    for (size_t bucket = 1; bucket < jobs; ++bucket)
        splitters.push_back(sample[bucket * sample.size() / jobs]);
    bounds.assign(jobs + 1, 0);
    for (const Part& part : parts) {
        for (const Entry& entry : part.entries)
            ++bounds[size_t(std::upper_bound(splitters.begin(), splitters.end(), entry.prefix) - splitters.begin()) +
                     1];
    }
    std::partial_sum(bounds.begin(), bounds.end(), bounds.begin());
}

// Ranks are spaced by the positions along the order, so each bucket ranks its own without counting the titles
// before it.
void LinkSortKeys::Build::sortBucket(size_t bucket)
{
    const auto from = bucket > 0 ? std::optional(splitters[bucket - 1]) : std::nullopt;
    const auto until = bucket < splitters.size() ? std::optional(splitters[bucket]) : std::nullopt;
    const qsizetype first = bounds[bucket];
    const qsizetype last = bounds[bucket + 1];
    qsizetype filled = first;
    for (const Part& part : parts) {
        for (const Entry& entry : part.entries) {
            if ((!from || entry.prefix >= *from) && (!until || entry.prefix < *until))
                entries[size_t(filled++)] = entry;
        }
    }
    std::sort(entries.begin() + first, entries.begin() + last, entryBefore);
    qsizetype group = first;
    for (qsizetype at = first; at < last; ++at) {
        const Entry& entry = entries[size_t(at)];
        if (at > first && compareKeys(entry, entries[size_t(at - 1)]) != 0)
            group = at;
        order[size_t(at)] = entry.position;
        rank[size_t(entry.position)] = quint64(group + 1) * kRankGap;
    }
}

void LinkSortKeys::Build::wait()
{
    while (runJob()) {
    }
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return done; });
}

LinkSortKeys::LinkSortKeys(Start start) : m_start(std::move(start)), m_collation(std::make_unique<Collation>())
{
    // Behind any other work of the store's threads, such as the search table.
    if (!m_start)
        m_start = [](std::function<void()> task) { StoreThreads::pool().start(std::move(task), -1); };
}

LinkSortKeys::~LinkSortKeys()
{
    if (m_build) {
        m_build->cancelled = true;
        m_build->takeTitles();
    }
}

void LinkSortKeys::letGo()
{
    if (m_build)
        m_build->takeTitles();
}

void LinkSortKeys::prepare(const QList<SavedLink>& links)
{
    if (!m_made && !m_build)
        start(links);
}

void LinkSortKeys::start(const QList<SavedLink>& links)
{
    if (m_build) {
        // A build no thread has begun lets go of its list here, taking no titles.
        m_build->cancelled = true;
        m_build->takeTitles();
    }
    // Shared, not copied: every title copied here took long on the GUI thread for a large library. The build's
    // first job takes them, and an edit of the list before that takes them first (see letGo()).
    auto build = std::make_shared<Build>();
    build->list = links;
    build->listSize = links.size();
    m_made = false;
    m_kept = {};
    m_written.reset();
    m_heard.clear();
    const qsizetype count = links.size();
    const size_t jobs = size_t(std::clamp<qsizetype>(count / kPartAtLeast, 1, kJobsAtMost));
    build->jobs = jobs;
    build->parts.resize(jobs);
    for (size_t index = 0; index < jobs; ++index) {
        Build::Part& part = build->parts[index];
        part.first = count * qsizetype(index) / qsizetype(jobs);
        part.last = count * qsizetype(index + 1) / qsizetype(jobs);
    }
    m_build = build;
    // One of the store's threads is left to other work, such as the search table a window begins as it opens.
    const int threads = std::min(int(jobs) + 1, std::max(1, StoreThreads::pool().maxThreadCount() - 1));
    for (int thread = 0; thread < threads; ++thread)
        m_start([build] {
            while (build->runJob()) {
            }
        });
}

void LinkSortKeys::finish(const QList<SavedLink>& links)
{
    const std::shared_ptr<Build> build = std::exchange(m_build, {});
    build->wait();
    // The order made is of the list as the making began: keys are positions there. It is handed out as it is, and
    // split into blocks at the first change.
    m_kept = {};
    m_kept.count = qsizetype(build->order.size());
    m_written = std::make_shared<Made>(Made{std::move(build->order), std::move(build->rank)});
    m_made = true;
    takeIn(links);
}

bool LinkSortKeys::made() const
{
    return m_build ? m_build->isDone() : m_made;
}

const LinkSortKeys::Positions& LinkSortKeys::byTitle(const QList<SavedLink>& links)
{
    return shared(links)->order;
}

std::shared_ptr<const LinkSortKeys::Made> LinkSortKeys::shared(const QList<SavedLink>& links)
{
    if (!m_made && !m_build)
        start(links);
    if (m_build)
        finish(links);
    return written();
}

const std::shared_ptr<LinkSortKeys::Made>& LinkSortKeys::written()
{
    if (m_written)
        return m_written;
    auto made = std::make_shared<Made>();
    made->order.reserve(size_t(m_kept.count));
    for (const std::vector<qsizetype>& block : m_kept.blocks) {
        for (const qsizetype key : block)
            made->order.push_back(key + m_kept.front);
    }
    made->rank.resize(m_kept.rankInFront.size() + m_kept.rank.size());
    std::reverse_copy(m_kept.rankInFront.begin(), m_kept.rankInFront.end(), made->rank.begin());
    std::copy(m_kept.rank.begin(), m_kept.rank.end(), made->rank.begin() + qsizetype(m_kept.rankInFront.size()));
    m_written = std::move(made);
    return m_written;
}

template <class Before> LinkSortKeys::Kept::At LinkSortKeys::Kept::firstNotBefore(const Before& before) const
{
    // The first block whose last key is not before, then the first such key in it.
    const auto block = std::partition_point(blocks.begin(), blocks.end(),
                                            [&before](const std::vector<qsizetype>& b) { return before(b.back()); });
    if (block == blocks.end())
        return {blocks.size(), 0};
    return {size_t(block - blocks.begin()),
            size_t(std::partition_point(block->begin(), block->end(), before) - block->begin())};
}

std::optional<qsizetype> LinkSortKeys::Kept::keyBefore(At at) const
{
    if (at.place > 0)
        return blocks[at.block][at.place - 1];
    if (at.block > 0)
        return blocks[at.block - 1].back();
    return std::nullopt;
}

std::optional<qsizetype> LinkSortKeys::Kept::keyAt(At at) const
{
    if (at.block < blocks.size())
        return blocks[at.block][at.place];
    return std::nullopt;
}

void LinkSortKeys::Kept::insert(At at, qsizetype key)
{
    ++count;
    if (blocks.empty()) {
        blocks.push_back({key});
        return;
    }
    // At the order's end: the last block's end.
    if (at.block == blocks.size())
        at = {blocks.size() - 1, blocks.back().size()};
    std::vector<qsizetype>& block = blocks[at.block];
    block.insert(block.begin() + qsizetype(at.place), key);
    if (block.size() <= kBlock)
        return;
    std::vector<qsizetype> second(block.begin() + qsizetype(block.size() / 2), block.end());
    block.resize(block.size() / 2);
    blocks.insert(blocks.begin() + qsizetype(at.block) + 1, std::move(second));
}

void LinkSortKeys::Kept::erase(At at)
{
    --count;
    std::vector<qsizetype>& block = blocks[at.block];
    block.erase(block.begin() + qsizetype(at.place));
    if (block.empty())
        blocks.erase(blocks.begin() + qsizetype(at.block));
}

void LinkSortKeys::respread()
{
    quint64 current = 0;
    quint64 previous = 0;
    bool first = true;
    for (const std::vector<qsizetype>& block : m_kept.blocks) {
        for (const qsizetype key : block) {
            quint64& rank = m_kept.rankOfKey(key);
            if (first || rank != previous)
                current += kRankGap;
            first = false;
            previous = rank;
            rank = current;
        }
    }
}

void LinkSortKeys::place(qsizetype key, const QList<SavedLink>& links)
{
    Kept& kept = m_kept;
    const auto titleOf = [&](qsizetype k) -> const QString& { return links.at(k + kept.front).title; };
    // The first place along the order whose title does not come before the new one: a few keys made.
    std::vector<char> made;
    m_collation->append(titleOf(key), made);
    std::vector<char> other;
    const auto compareWith = [&](qsizetype k) {
        other.clear();
        m_collation->append(titleOf(k), other);
        return std::strcmp(other.data(), made.data());
    };
    const Kept::At at = kept.firstNotBefore([&](qsizetype k) { return compareWith(k) < 0; });
    const std::optional<qsizetype> there = kept.keyAt(at);
    if (there && compareWith(*there) == 0) {
        // An equal title: the same rank, and library order among the equals.
        const quint64 rank = kept.rankOfKey(*there);
        kept.rankOfKey(key) = rank;
        kept.insert(kept.firstNotBefore([&](qsizetype k) {
            const quint64 r = kept.rankOfKey(k);
            return r != rank ? r < rank : k < key;
        }),
                    key);
        return;
    }
    const auto bounds = [&] {
        const std::optional<qsizetype> previous = kept.keyBefore(at);
        const quint64 below = previous ? kept.rankOfKey(*previous) : 0;
        const quint64 above = there ? kept.rankOfKey(*there) : below + 2 * kRankGap;
        return std::pair{below, above};
    };
    auto [below, above] = bounds();
    if (above - below < 2) {
        respread();
        std::tie(below, above) = bounds();
    }
    kept.rankOfKey(key) = below + (above - below) / 2;
    kept.insert(at, key);
}

void LinkSortKeys::follow(const LinkChanges& changes, const QList<SavedLink>& links)
{
    if ((!m_made && !m_build) || changes.isEmpty())
        return;
    if (changes.whole()) {
        start(links);
        return;
    }
    Step step{changes.addedFront(), {}, changes.addedBack(), links.size()};
    for (const LinkChanges::Edited& edited : changes.edited()) {
        if (edited.before.title != links.at(edited.position).title)
            step.edits.append(edited.position);
    }
    if (step.front == 0 && step.edits.isEmpty() && step.back == 0)
        return;
    // Each title taken in one by one costs a few keys; many of them cost less made anew with the rest.
    if (step.front + step.edits.size() + step.back >= kRemakeFrom) {
        start(links);
        return;
    }
    m_heard.append(std::move(step));
    if (!m_build)
        takeIn(links);
    else if (m_build->isDone()) // the order made is taken over now, so changes are not held until a sort
        finish(links);
}

// The changes are taken in together: edited titles leave the order under their old ranks, and then every new or
// retitled link comes back under its title in the list as it is now. Keys stay as links come in front, so nothing
// already there moves.
void LinkSortKeys::takeIn(const QList<SavedLink>& links)
{
    if (m_heard.isEmpty())
        return;
    Kept& kept = m_kept;
    if (kept.blocks.empty() && kept.count > 0) {
        // The order as it was made, no change taken in since: its positions are its keys.
        const Positions& order = m_written->order;
        for (size_t at = 0; at < order.size(); at += Kept::kBlock) {
            const auto from = order.begin() + qsizetype(at);
            kept.blocks.emplace_back(from, from + qsizetype(std::min(Kept::kBlock, order.size() - at)));
        }
        kept.rank.assign(m_written->rank.begin(), m_written->rank.end());
    }
    m_written.reset();
    std::vector<qsizetype> placing;
    for (const Step& step : std::exchange(m_heard, {})) {
        // The links put in front, from the one nearest the others on.
        for (qsizetype at = 0; at < step.front; ++at) {
            kept.rankInFront.push_back(0);
            placing.push_back(-qsizetype(kept.rankInFront.size()));
        }
        kept.front += step.front;
        for (const qsizetype position : step.edits) {
            const qsizetype key = kept.key(position);
            const quint64 rank = kept.rankOfKey(key);
            const Kept::At at = kept.firstNotBefore([&kept, rank, key](qsizetype k) {
                const quint64 r = kept.rankOfKey(k);
                return r != rank ? r < rank : k < key;
            });
            if (kept.keyAt(at) == key) {
                kept.erase(at);
                placing.push_back(key);
            }
        }
        const qsizetype end = kept.key(step.size);
        kept.rank.resize(size_t(end), 0);
        for (qsizetype key = kept.key(step.size - step.back); key < end; ++key)
            placing.push_back(key);
    }
    std::sort(placing.begin(), placing.end());
    placing.erase(std::unique(placing.begin(), placing.end()), placing.end());
    for (const qsizetype key : placing)
        place(key, links);
}
