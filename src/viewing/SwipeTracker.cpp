#include "viewing/SwipeTracker.h"

#include <algorithm>
#include <cmath>

double SwipeTracker::progress() const
{
    return std::min(m_swipe, kRelease) / kRelease;
}

SwipeTracker::Answer SwipeTracker::feed(const Scroll& scroll)
{
    Answer answer;
    // A mouse wheel, the glide after the fingers lift and other windows never move the viewer.
    if (!scroll.precise || scroll.momentum || !scroll.sameWindow)
        return answer;
    switch (scroll.phase) {
    case Phase::Began:
        m_swipe = 0;
        // With history the page's own back gesture applies.
        m_lock = (!scroll.canGoBack && scroll.insideView) ? Lock::Undecided : Lock::NotMine;
        return answer;
    case Phase::Changed: {
        const double travel = scroll.inverted ? scroll.dx : -scroll.dx;
        // Judged on this event alone: small first events decide nothing and move nothing.
        if (m_lock == Lock::Undecided && std::abs(scroll.dx) + std::abs(scroll.dy) > kDecide)
            m_lock =
                (travel > 0 && std::abs(scroll.dx) > kDominance * std::abs(scroll.dy)) ? Lock::Mine : Lock::NotMine;
        if (m_lock != Lock::Mine)
            return answer;
        const bool wasArmed = armed();
        m_swipe = std::max(0.0, m_swipe + travel);
        answer.haptic = armed() != wasArmed;
        return answer;
    }
    case Phase::Ended:
    case Phase::Cancelled:
        if (m_lock == Lock::Mine && armed())
            answer.close = true;
        else if (m_swipe > 0)
            answer.springBack = true;
        if (!answer.close)
            m_swipe = 0;
        m_lock = Lock::NotMine;
        return answer;
    case Phase::Other:
        return answer;
    }
    return answer;
}
