#pragma once

#include "capture/AccessibilityStatus.h"

#include <atomic>

// A desktop accessibility switch that starts as the test says and takes being switched on, or refuses it.
// Unknown (no desktop to ask) stays unknown. Asked from the probe's worker thread.
class FakeAccessibilityStatus final : public AccessibilityStatus
{
public:
    explicit FakeAccessibilityStatus(std::optional<bool> state = false, bool takes = true)
        : m_known(state.has_value()), m_on(state.value_or(false)), m_takes(takes)
    {}

    std::optional<bool> enabled() const override { return m_known ? std::optional<bool>(m_on) : std::nullopt; }
    bool enable() override
    {
        if (m_known && m_takes)
            m_on = true;
        return m_known && m_on;
    }

private:
    bool m_known;
    std::atomic<bool> m_on;
    bool m_takes;
};
