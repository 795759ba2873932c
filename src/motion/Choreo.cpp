/*
 * Playback is a chain of scheduler callbacks: play copies the list and resets the index, each
 * nextBeat starts a move and schedules the next beat, and pose interpolates the current move from
 * the clock.
 */
#include "motion/Choreo.h"

#include "base/Clock.h"
#include "motion/Motion.h"

#include <algorithm>
#include <cmath>

Choreo::Choreo(const Motion& motion, const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_motion(motion), m_clock(clock), m_scheduler(scheduler)
{}

Choreo::~Choreo()
{
    // The pending callback captures this, so it is cancelled before the object goes.
    if (m_playing)
        m_scheduler.cancel(m_wait);
}

void Choreo::setBeats(QList<Beat> beats)
{
    m_beats = std::move(beats);
}

void Choreo::setTrigger(int trigger)
{
    if (m_trigger.change(trigger) && !m_motion.reduced())
        play();
}

Pose Choreo::pose() const
{
    if (!m_move)
        return Pose::rest();
    // Elapsed time is never negative: a start ahead of now reads as 0 seconds.
    const double elapsed = std::max<qint64>(m_move->start.msecsTo(m_clock.now()), 0) / 1000.0;
    return Pose::blend(m_move->from, m_move->to, m_move->curve.valueAt(elapsed));
}

void Choreo::play()
{
    if (m_playing)
        m_scheduler.cancel(m_wait);
    m_playingBeats = m_beats;
    m_next = 0;
    m_playing = true;
    emit started();
    nextBeat();
}

void Choreo::nextBeat()
{
    if (m_next >= m_playingBeats.size()) {
        m_move.reset();
        m_playing = false;
        emit finished();
        return;
    }
    const Beat& beat = m_playingBeats.at(m_next++);
    if (beat.pose)
        m_move = Move{pose(), *beat.pose, beat.animation(), m_clock.now()};
    const auto wait = std::chrono::milliseconds(std::llround(std::max(beat.seconds, 0.0) * 1000));
    m_wait = m_scheduler.after(wait, [this] { nextBeat(); });
}
