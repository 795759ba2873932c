#pragma once

#include <optional>

// An integer whose every change plays something once; the first value seen plays nothing.
class Trigger
{
public:
    // Takes the value; true when it is a change after the first value, that is, when something should play.
    bool change(int value)
    {
        const bool first = !m_value;
        if (m_value == value)
            return false;
        m_value = value;
        return !first;
    }
    std::optional<int> value() const { return m_value; }

private:
    std::optional<int> m_value;
};
