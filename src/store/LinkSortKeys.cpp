#include "store/LinkSortKeys.h"

#include "store/LinkChanges.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>

namespace {

QCollator titleCollator()
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Below this many links a part is not worth a thread of its own.
constexpr qsizetype kPartAtLeast = 8'192;
// The distance between the ranks of neighbouring titles as the order is made: room for titles that come later.
constexpr quint64 kRankGap = quint64(1) << 20;

} // namespace

// The making of one list's order, in parts of consecutive positions: each part makes its keys and sorts its
// positions, and whoever finishes the last part merges the parts' orders, ranks the titles along the merged
// order and lets the keys go. The threads of the pool and a sort that waits take parts as they come.
struct LinkSortKeys::Build
{
    struct Part
    {
        qsizetype first = 0;
        qsizetype last = 0;
        QCollator collator; // each part's own: a collator is used by one thread at a time
        std::vector<QCollatorSortKey> keys;
        std::vector<qsizetype> order;
    };

    QList<SavedLink> links;
    std::vector<Part> parts;
    std::atomic<size_t> next{0};
    std::atomic<bool> cancelled{false};

    std::mutex mutex;
    std::condition_variable finished;
    size_t partsDone = 0; // under the mutex
    bool merged = false;  // under the mutex
    std::vector<qsizetype> order;
    std::vector<quint64> rank;
    std::vector<QCollatorSortKey> keys; // by position, from the merge until the order is handed over

    // Takes the next part no one has taken and makes it; false when none is left.
    bool runPart();
    static void make(Part& part, const QList<SavedLink>& links);
    void merge();
    // Makes the parts no one has taken, then waits for those others are making.
    void wait();
};

bool LinkSortKeys::Build::runPart()
{
    const size_t index = next++;
    if (index >= parts.size())
        return false;
    if (!cancelled)
        make(parts[index], links);
    bool last = false;
    {
        const std::lock_guard lock(mutex);
        last = ++partsDone == parts.size();
    }
    if (last) {
        if (!cancelled)
            merge();
        {
            const std::lock_guard lock(mutex);
            merged = true;
            finished.notify_all();
        }
        // The keys are let go on a thread of the pool, also when a sort that waits made the last part.
        QThreadPool::globalInstance()->start([dropped = std::make_shared<std::vector<QCollatorSortKey>>(
                                                  std::exchange(keys, {}))]() mutable { dropped.reset(); },
                                             -1);
    }
    return true;
}

void LinkSortKeys::Build::make(Part& part, const QList<SavedLink>& links)
{
    part.keys.reserve(size_t(part.last - part.first));
    for (qsizetype at = part.first; at < part.last; ++at)
        part.keys.push_back(part.collator.sortKey(links.at(at).title));
    part.order.resize(part.keys.size());
    std::iota(part.order.begin(), part.order.end(), qsizetype(0));
    std::stable_sort(part.order.begin(), part.order.end(), [&part](qsizetype a, qsizetype b) {
        return part.keys[size_t(a)].compare(part.keys[size_t(b)]) < 0;
    });
    for (qsizetype& at : part.order)
        at += part.first;
}

// The parts' orders are merged in pairs, earlier part first, so equal titles stay in library order.
void LinkSortKeys::Build::merge()
{
    keys.reserve(size_t(links.size()));
    order.reserve(size_t(links.size()));
    std::vector<qsizetype> bounds{0};
    for (Part& part : parts) {
        std::move(part.keys.begin(), part.keys.end(), std::back_inserter(keys));
        order.insert(order.end(), part.order.begin(), part.order.end());
        bounds.push_back(qsizetype(order.size()));
        part = Part{};
    }
    const auto less = [this](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; };
    while (bounds.size() > 2) {
        std::vector<qsizetype> joined{0};
        for (size_t at = 0; at + 2 < bounds.size(); at += 2) {
            std::inplace_merge(order.begin() + bounds[at], order.begin() + bounds[at + 1],
                               order.begin() + bounds[at + 2], less);
            joined.push_back(bounds[at + 2]);
        }
        if (bounds.size() % 2 == 0)
            joined.push_back(bounds.back());
        bounds = std::move(joined);
    }
    rank.resize(order.size());
    quint64 current = kRankGap;
    for (size_t at = 0; at < order.size(); ++at) {
        if (at > 0 && keys[size_t(order[at])].compare(keys[size_t(order[at - 1])]) != 0)
            current += kRankGap;
        rank[size_t(order[at])] = current;
    }
}

void LinkSortKeys::Build::wait()
{
    while (runPart()) {
    }
    std::unique_lock lock(mutex);
    finished.wait(lock, [this] { return merged; });
}

LinkSortKeys::LinkSortKeys(Start start) : m_start(std::move(start)), m_collator(titleCollator())
{
    // Behind any other work of the pool, such as a search.
    if (!m_start)
        m_start = [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task), -1); };
}

LinkSortKeys::~LinkSortKeys()
{
    if (m_build)
        m_build->cancelled = true;
}

void LinkSortKeys::prepare(const QList<SavedLink>& links)
{
    if (!m_made && !m_build)
        start(links);
}

void LinkSortKeys::start(const QList<SavedLink>& links)
{
    if (m_build)
        m_build->cancelled = true;
    auto build = std::make_shared<Build>();
    build->links = links;
    m_made = false;
    m_order.clear();
    m_rank.clear();
    m_titles.clear();
    m_heard.clear();
    const qsizetype count = links.size();
    const int parts = int(std::clamp<qsizetype>(count / kPartAtLeast, 1, std::max(1, QThread::idealThreadCount())));
    build->parts.resize(size_t(parts));
    for (int index = 0; index < parts; ++index) {
        Build::Part& part = build->parts[size_t(index)];
        part.first = count * index / parts;
        part.last = count * (index + 1) / parts;
        part.collator = titleCollator();
    }
    m_build = build;
    for (int index = 0; index < parts; ++index)
        m_start([build] { build->runPart(); });
}

void LinkSortKeys::finish()
{
    const std::shared_ptr<Build> build = std::exchange(m_build, {});
    build->wait();
    m_order = std::move(build->order);
    m_rank = std::move(build->rank);
    m_titles.clear();
    m_titles.reserve(build->links.size());
    for (const SavedLink& link : std::as_const(build->links))
        m_titles.append(link.title);
    m_made = true;
    for (const Step& step : std::exchange(m_heard, {}))
        apply(step);
}

const std::vector<qsizetype>& LinkSortKeys::byTitle(const QList<SavedLink>& links)
{
    if (!m_made && !m_build)
        start(links);
    if (m_build)
        finish();
    return m_order;
}

void LinkSortKeys::respread()
{
    quint64 current = 0;
    quint64 previous = 0;
    for (size_t at = 0; at < m_order.size(); ++at) {
        quint64& rank = m_rank[size_t(m_order[at])];
        if (at == 0 || rank != previous)
            current += kRankGap;
        previous = rank;
        rank = current;
    }
}

void LinkSortKeys::place(qsizetype position)
{
    // The first place along the order whose title does not come before the new one: a few keys made.
    const QCollatorSortKey key = m_collator.sortKey(m_titles.at(position));
    const auto compareAt = [&](size_t at) { return m_collator.sortKey(m_titles.at(m_order[at])).compare(key); };
    size_t low = 0;
    size_t high = m_order.size();
    int atHigh = 1; // how the title at `high` compares, once one was compared there
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const int order = compareAt(middle);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
            atHigh = order;
        }
    }
    const auto at = m_order.begin() + qsizetype(low);
    if (low < m_order.size() && atHigh == 0) {
        // An equal title: the same rank, and library order among the equals.
        const quint64 rank = m_rank[size_t(*at)];
        m_rank[size_t(position)] = rank;
        m_order.insert(
            std::lower_bound(at, m_order.end(), position,
                             [this, rank](qsizetype a, qsizetype b) { return m_rank[size_t(a)] == rank && a < b; }),
            position);
        return;
    }
    const auto bounds = [&] {
        const quint64 below = low > 0 ? m_rank[size_t(m_order[low - 1])] : 0;
        const quint64 above = low < m_order.size() ? m_rank[size_t(m_order[low])] : below + 2 * kRankGap;
        return std::pair{below, above};
    };
    auto [below, above] = bounds();
    if (above - below < 2) {
        respread();
        std::tie(below, above) = bounds();
    }
    m_rank[size_t(position)] = below + (above - below) / 2;
    m_order.insert(m_order.begin() + qsizetype(low), position);
}

void LinkSortKeys::follow(const LinkChanges& changes, const QList<SavedLink>& links)
{
    if ((!m_made && !m_build) || changes.isEmpty())
        return;
    if (changes.whole()) {
        start(links);
        return;
    }
    Step step;
    for (qsizetype at = 0; at < changes.addedFront(); ++at)
        step.front.append(links.at(at).title);
    for (const LinkChanges::Edited& edited : changes.edited()) {
        if (edited.before.title != links.at(edited.position).title)
            step.edits.append({edited.position, links.at(edited.position).title});
    }
    for (qsizetype at = links.size() - changes.addedBack(); at < links.size(); ++at)
        step.back.append(links.at(at).title);
    // Each title taken in one by one costs a few keys; many of them cost less made anew with the rest.
    if (step.front.size() + step.edits.size() + step.back.size() >= kRemakeFrom) {
        start(links);
        return;
    }
    if (m_build)
        m_heard.append(std::move(step));
    else
        apply(step);
}

void LinkSortKeys::apply(const Step& step)
{
    const qsizetype front = step.front.size();
    if (front > 0) {
        m_rank.insert(m_rank.begin(), size_t(front), 0);
        // A list keeps room at its front: prepending costs no copy of the rest.
        for (qsizetype at = front - 1; at >= 0; --at)
            m_titles.prepend(step.front.at(at));
        for (qsizetype& at : m_order)
            at += front;
    }
    // Edited titles leave the order under their old ranks, then come back under their new titles.
    for (const auto& [position, title] : step.edits) {
        const auto at = std::lower_bound(m_order.begin(), m_order.end(), position, [this](qsizetype a, qsizetype b) {
            const quint64 ra = m_rank[size_t(a)];
            const quint64 rb = m_rank[size_t(b)];
            return ra != rb ? ra < rb : a < b;
        });
        if (at != m_order.end() && *at == position)
            m_order.erase(at);
    }
    for (const auto& [position, title] : step.edits)
        m_titles[position] = title;
    const qsizetype firstBack = m_titles.size();
    for (const QString& title : step.back) {
        m_rank.push_back(0);
        m_titles.append(title);
    }
    for (qsizetype at = 0; at < front; ++at)
        place(at);
    for (const auto& [position, title] : step.edits)
        place(position);
    for (qsizetype at = firstBack; at < m_titles.size(); ++at)
        place(at);
}
