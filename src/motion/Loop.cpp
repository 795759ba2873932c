/*
 * Derives a repeating 0..1 progress from the clock: start() stamps the time, and progress() passes
 * the seconds since then to the static overload, which holds the arithmetic alone.
 */
#include "motion/Loop.h"

#include "base/Clock.h"

#include <cmath>

Loop::Loop(const Clock& clock, double periodSeconds, bool reverses)
    : m_clock(clock), m_period(periodSeconds), m_reverses(reverses)
{}

void Loop::start()
{
    m_running = true;
    m_start = m_clock.now();
}

void Loop::stop()
{
    m_running = false;
}

double Loop::progress() const
{
    if (!m_running)
        return 0;
    return progress(m_start.msecsTo(m_clock.now()) / 1000.0, m_period, m_reverses);
}

double Loop::progress(double seconds, double periodSeconds, bool reverses)
{
    if (periodSeconds <= 0 || seconds <= 0)
        return 0;
    const double passes = seconds / periodSeconds;
    const double within = passes - std::floor(passes);
    // Odd passes run backwards. For example, 3.5 s over a 2 s period is pass 1 with 0.75 into it,
    // so a reversing loop gives 0.25.
    if (reverses && std::fmod(std::floor(passes), 2.0) == 1.0)
        return 1 - within;
    return within;
}
