#include "viewing/Blocker.h"

#include <QFile>
#include <QThreadPool>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

std::optional<QByteArray> Blocker::bundledList()
{
    QFile file(QStringLiteral(":/viewing/blocklist.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

Blocker::Blocker(RuleListStore* store, QString version, ListSource source)
    : m_store(store), m_version(std::move(version)), m_source(std::move(source))
{}

void Blocker::ruleList(std::function<void(RuleListHandle)> done)
{
    if (m_state == State::Settled) {
        done(m_list);
        return;
    }
    m_waiting.append(std::move(done));
    m_preparing = false;
    if (m_state == State::Unset) {
        m_state = State::Running;
        load();
    }
}

void Blocker::prepare()
{
    if (m_state != State::Unset)
        return;
    m_state = State::Running;
    m_preparing = true;
    load();
}

void Blocker::load()
{
    if (!m_store)
        return settle(nullptr);
    // The store's answers come later on the main thread; the Blocker lives as long as the application.
    m_store->lookUp(identifier(), [this](RuleListHandle stored) {
        if (stored && m_preparing) {
            // Stored and asked for by no page yet: left on disk until one is.
            m_preparing = false;
            m_state = State::Unset;
            return;
        }
        if (stored)
            return settle(std::move(stored));
        const std::optional<QByteArray> text = m_source ? m_source() : std::nullopt;
        if (!text)
            return settle(nullptr);
        m_store->compile(identifier(), *text, [this](RuleListHandle compiled) { removeOthers(std::move(compiled)); });
    });
}

void Blocker::removeOthers(RuleListHandle result)
{
    m_store->identifiers([this, result = std::move(result)](QStringList stored) mutable {
        stored.removeAll(identifier());
        removeNext(std::move(stored), std::move(result));
    });
}

void Blocker::removeNext(QStringList left, RuleListHandle result)
{
    if (left.isEmpty()) {
        if (m_preparing && result) {
            // Compiled by the launch step and asked for by no page yet: once it is found stored, the first page
            // reads it again, as it does a list found stored at launch, instead of the application holding it
            // all along. One that could not be stored is kept for this run.
            m_store->lookUp(identifier(), [this, result = std::move(result)](RuleListHandle stored) mutable {
                if (stored && m_preparing) {
                    m_preparing = false;
                    m_state = State::Unset;
#if defined(__GLIBC__)
                    // The compiled list's memory is freed into the compiling thread's heap, which keeps its pages
                    // unless asked for them back.
                    result.reset();
                    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
                    return;
                }
                settle(std::move(result));
            });
            return;
        }
        return settle(std::move(result));
    }
    const QString next = left.takeFirst();
    // A failed removal is skipped; the next run tries again.
    m_store->remove(next, [this, left = std::move(left), result = std::move(result)](bool) mutable {
        removeNext(std::move(left), std::move(result));
    });
}

void Blocker::settle(RuleListHandle list)
{
    m_preparing = false;
    m_list = std::move(list);
    m_state = State::Settled;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& done : waiting)
        done(m_list);
}
