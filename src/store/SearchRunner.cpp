#include "store/SearchRunner.h"

#include <QMetaObject>
#include <QSemaphore>
#include <QThreadPool>
#include <atomic>
#include <mutex>

namespace {

constexpr int kSearchThreads = 2;

// Searches run on threads of their own: the pool's may all be taken by the work a library's opening starts (its
// tables and orders), and a key typed meanwhile must not wait for that. A new search cancels the one before, so
// two threads are enough.
QThreadPool& searchThreads()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(kSearchThreads);
        // Kept once started: a thread started afresh, and the memory it takes for its first answer, would cost
        // the key that waits for it more than the search itself.
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

} // namespace

// What the runner and its searches share: the newest search's number and whether the runner still exists.
struct SearchRunner::Shared
{
    std::atomic<quint64> newest{0};
    std::mutex mutex; // held while an answer is posted, so the runner cannot go meanwhile
    SearchRunner* runner = nullptr;
};

SearchRunner::SearchRunner(QObject* parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->runner = this;
}

SearchRunner::~SearchRunner()
{
    ++m_shared->newest;
    const std::lock_guard lock(m_shared->mutex);
    m_shared->runner = nullptr;
}

void SearchRunner::cancel()
{
    ++m_shared->newest;
    m_running = false;
}

void SearchRunner::run(Search search, std::function<void(std::vector<qsizetype>)> done)
{
    const quint64 number = ++m_shared->newest;
    m_running = true;
    searchThreads().start([shared = m_shared, number, search = std::move(search), done = std::move(done)]() mutable {
        const auto cancelled = [&shared, number] { return shared->newest.load() != number; };
        std::vector<qsizetype> passed = filter(search, cancelled);
        const std::lock_guard lock(shared->mutex);
        if (cancelled() || !shared->runner)
            return;
        SearchRunner* runner = shared->runner;
        QMetaObject::invokeMethod(
            runner,
            [runner, shared, number, passed = std::move(passed), done = std::move(done)]() mutable {
                // A search that started after this one was posted wins.
                if (shared->newest.load() != number)
                    return;
                runner->m_running = false;
                done(std::move(passed));
            },
            Qt::QueuedConnection);
    });
}

void SearchRunner::warm(qsizetype candidates)
{
    static std::atomic<bool> warmed{false};
    if (warmed.exchange(true))
        return;
    // Each task holds its thread until every one has started, so each starts a thread of its own; each then takes
    // and gives back as much memory as an answer and its marks take, which its allocator keeps at hand.
    auto started = std::make_shared<QSemaphore>();
    for (int thread = 0; thread < kSearchThreads; ++thread) {
        searchThreads().start([started, candidates] {
            started->release();
            if (started->tryAcquire(kSearchThreads, 100))
                started->release(kSearchThreads);
            std::vector<qsizetype> answer(size_t(std::max<qsizetype>(candidates, 0)));
            std::vector<char> marks(answer.size());
            // Written, not only reserved: the pages are the allocator's from now on.
            asm volatile("" : : "r"(answer.data()), "r"(marks.data()) : "memory");
        });
    }
}

std::vector<qsizetype> SearchRunner::filter(const Search& search, const std::function<bool()>& cancelled)
{
    if (!search.table) {
        std::vector<qsizetype> passed =
            LinkSearchText::matchingUnfolded(search.links, *search.candidates, search.query, search.fields, cancelled);
        if (search.folder)
            std::erase_if(passed,
                          [&](qsizetype position) { return search.links.at(position).folder != *search.folder; });
        return passed;
    }
    // One pass through the folded block, then the candidates in their order.
    const std::vector<char> marks = search.table->marks(search.query, search.fields, cancelled);
    if (marks.empty())
        return {};
    std::vector<qsizetype> passed;
    passed.reserve(search.candidates->size());
    for (const qsizetype position : *search.candidates) {
        if (!marks[size_t(position)])
            continue;
        if (search.folder && search.links.at(position).folder != *search.folder)
            continue;
        passed.push_back(position);
    }
    return passed;
}
