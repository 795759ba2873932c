#pragma once

// The two-finger swipe that leaves the viewer: follows one gesture's scroll events and decides whether the
// gesture belongs to the viewer, how far it has travelled, and whether its release closes the viewer. Pure:
// the caller turns the platform's wheel events into `Scroll` values and acts on the answer.
class SwipeTracker
{
public:
    enum class Phase
    {
        Began,
        Changed,
        Ended,
        Cancelled,
        Other
    };

    struct Scroll
    {
        Phase phase = Phase::Other;
        double dx = 0;
        double dy = 0;
        // Natural scrolling: the deltas follow the fingers.
        bool inverted = false;
        // Pixel deltas from a touchpad; a mouse wheel has none.
        bool precise = true;
        bool momentum = false;
        // The event belongs to the web view's window.
        bool sameWindow = true;
        // Began only: where the gesture started, and whether the page can go back itself.
        bool insideView = true;
        bool canGoBack = false;
    };

    struct Answer
    {
        bool close = false;
        // The travel returns to zero, animated.
        bool springBack = false;
        // The armed state changed: the desktop's haptic (none on this platform) would play.
        bool haptic = false;
    };

    Answer feed(const Scroll& scroll);

    // Travel in pixels to the right, never below zero.
    double swipe() const { return m_swipe; }
    bool armed() const { return m_swipe >= kRelease; }
    // 0 at rest, 1 when armed.
    double progress() const;

    static constexpr double kRelease = 110;
    static constexpr double kDecide = 2;
    static constexpr double kDominance = 1.5;

private:
    enum class Lock
    {
        Undecided,
        Mine,
        NotMine
    };

    double m_swipe = 0;
    Lock m_lock = Lock::NotMine;
};
