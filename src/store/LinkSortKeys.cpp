#include "store/LinkSortKeys.h"

#include "store/LinkChanges.h"

#include <QHash>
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

} // namespace

// The making of the keys and the order of one list, in parts of consecutive positions: each part makes its
// keys and sorts its positions, and whoever finishes the last part merges the parts' orders. The threads of
// the pool and a sort that waits take parts as they come.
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
    // Keys made before of titles the list may still hold, and their titles, by the position they had.
    std::vector<QCollatorSortKey> known;
    QStringList knownTitles;
    std::once_flag indexed;
    QHash<QString, qsizetype> knownAt; // title to its place in `known`

    std::vector<Part> parts;
    std::atomic<size_t> next{0};
    std::atomic<bool> cancelled{false};

    std::mutex mutex;
    std::condition_variable finished;
    size_t partsDone = 0; // under the mutex
    bool merged = false;  // under the mutex
    std::vector<QCollatorSortKey> keys;
    std::vector<qsizetype> order;

    // Takes the next part no one has taken and makes it; false when none is left.
    bool runPart();
    void make(Part& part);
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
        make(parts[index]);
    bool last = false;
    {
        const std::lock_guard lock(mutex);
        last = ++partsDone == parts.size();
    }
    if (last) {
        if (!cancelled)
            merge();
        const std::lock_guard lock(mutex);
        merged = true;
        finished.notify_all();
    }
    return true;
}

void LinkSortKeys::Build::make(Part& part)
{
    if (!known.empty()) {
        std::call_once(indexed, [this] {
            knownAt.reserve(knownTitles.size());
            for (qsizetype at = 0; at < knownTitles.size(); ++at)
                knownAt.insert(knownTitles.at(at), at);
        });
    }
    part.keys.reserve(size_t(part.last - part.first));
    for (qsizetype at = part.first; at < part.last; ++at) {
        const QString& title = links.at(at).title;
        const auto found = knownAt.constFind(title);
        part.keys.push_back(found != knownAt.cend() ? known[size_t(*found)] : part.collator.sortKey(title));
    }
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
    known.clear();
    knownTitles.clear();
    knownAt.clear();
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
    if (!m_start)
        m_start = [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); };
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
    if (m_made) {
        build->known = std::exchange(m_keys, {});
        build->knownTitles = std::exchange(m_titles, {});
    }
    m_made = false;
    m_order.clear();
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
    m_keys = std::move(build->keys);
    m_order = std::move(build->order);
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

bool LinkSortKeys::before(qsizetype a, qsizetype b) const
{
    const int order = m_keys[size_t(a)].compare(m_keys[size_t(b)]);
    return order != 0 ? order < 0 : a < b;
}

void LinkSortKeys::insert(qsizetype position)
{
    m_order.insert(std::lower_bound(m_order.begin(), m_order.end(), position,
                                    [this](qsizetype a, qsizetype b) { return before(a, b); }),
                   position);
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
    if (m_build)
        m_heard.append(std::move(step));
    else
        apply(step);
}

void LinkSortKeys::apply(const Step& step)
{
    const qsizetype front = step.front.size();
    if (front > 0) {
        std::vector<QCollatorSortKey> added;
        added.reserve(size_t(front));
        for (const QString& title : step.front)
            added.push_back(m_collator.sortKey(title));
        m_keys.insert(m_keys.begin(), added.begin(), added.end());
        // A list keeps room at its front: prepending costs no copy of the rest.
        for (qsizetype at = front - 1; at >= 0; --at)
            m_titles.prepend(step.front.at(at));
        for (qsizetype& at : m_order)
            at += front;
    }
    // Edited titles leave the order under their old keys, then come back under their new ones.
    for (const auto& [position, title] : step.edits) {
        const auto at = std::lower_bound(m_order.begin(), m_order.end(), position,
                                         [this](qsizetype a, qsizetype b) { return before(a, b); });
        if (at != m_order.end() && *at == position)
            m_order.erase(at);
    }
    for (const auto& [position, title] : step.edits) {
        m_keys[size_t(position)] = m_collator.sortKey(title);
        m_titles[position] = title;
    }
    const qsizetype firstBack = qsizetype(m_keys.size());
    for (const QString& title : step.back) {
        m_keys.push_back(m_collator.sortKey(title));
        m_titles.append(title);
    }
    for (qsizetype at = 0; at < front; ++at)
        insert(at);
    for (const auto& [position, title] : step.edits)
        insert(position);
    for (qsizetype at = firstBack; at < qsizetype(m_keys.size()); ++at)
        insert(at);
}
