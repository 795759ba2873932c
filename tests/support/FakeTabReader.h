#pragma once

#include "capture/TabReader.h"

#include <QStringList>
#include <deque>

// A reader whose answers the test gives: reads wait until the test answers them, oldest first, so a test
// can check what happens while a read is under way and answer in any way it likes.
class FakeTabReader final : public TabReader
{
public:
    void read(const QString& appId, Done done) override
    {
        m_asked << appId;
        m_pending.push_back(std::move(done));
    }
    bool accessibilityAllowed() const override { return m_accessibilityAllowed; }
    bool readsThroughAccessibility(const QString& appId) const override
    {
        return readsEverythingThroughAccessibility || TabReader::readsThroughAccessibility(appId);
    }

    void setAccessibilityAllowed(bool allowed) { m_accessibilityAllowed = allowed; }
    // The application ids asked for, in order.
    const QStringList& asked() const { return m_asked; }
    int pending() const { return int(m_pending.size()); }
    // Completes the oldest waiting read with this answer. Returns false when no read is waiting.
    bool answer(std::optional<Tab> tab) { return answer(Result{std::move(tab)}); }
    bool answer(Result result)
    {
        if (m_pending.empty())
            return false;
        Done done = std::move(m_pending.front());
        m_pending.pop_front();
        done(std::move(result));
        return true;
    }

    // As on a desktop where every browser is read through its accessibility tree.
    bool readsEverythingThroughAccessibility = false;

private:
    QStringList m_asked;
    std::deque<Done> m_pending;
    bool m_accessibilityAllowed = true;
};
