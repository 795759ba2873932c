#pragma once

#include <QDateTime>

class Clock;

// A motion that repeats for as long as it runs: the progress through the current pass, read off the injected
// clock. A reversing loop goes 0 to 1, then back to 0, and so on; one that does not reverse starts again at 0.
class Loop
{
public:
    Loop(const Clock& clock, double periodSeconds, bool reverses);

    // Starts from 0 now (again, if it already ran).
    void start();
    // Stops and returns to 0.
    void stop();
    bool running() const { return m_running; }

    double progress() const;
    // The progress of such a loop `seconds` after it started.
    static double progress(double seconds, double periodSeconds, bool reverses);

private:
    const Clock& m_clock;
    double m_period;
    bool m_reverses;
    bool m_running = false;
    QDateTime m_start;
};
