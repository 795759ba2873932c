#pragma once

#include "base/Scheduler.h"
#include "motion/Beat.h"
#include "motion/Trigger.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <optional>

class Clock;
class Motion;

// Plays a list of beats on one icon each time an integer trigger changes, and answers the pose to draw at
// any moment. Beats follow each other on the injected scheduler; the pose in between is worked out from the
// injected clock, so tests step time instead of waiting. Main thread only.
//
// A new playback cancels the running one and starts from the pose reached so far, not from rest; a beat's
// time always passes in full before the next beat, and a beat without a pose lets the move in flight carry
// on. After the last beat the icon is put back at rest without animation. Under reduced motion a trigger
// change plays nothing (a playback already running finishes).
class Choreo : public QObject
{
    Q_OBJECT
public:
    Choreo(const Motion& motion, const Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
    ~Choreo() override;

    // The list the next playback plays; a running playback keeps its own.
    void setBeats(QList<Beat> beats);
    QList<Beat> beats() const { return m_beats; }

    // The first value seen plays nothing; every later change plays the beats once from the start.
    void setTrigger(int trigger);
    std::optional<int> trigger() const { return m_trigger.value(); }

    // The pose to draw now.
    Pose pose() const;
    bool playing() const { return m_playing; }

signals:
    void started();
    // The last beat's time has passed and the pose is back at rest.
    void finished();

private:
    struct Move
    {
        Pose from;
        Pose to;
        MotionCurve curve;
        QDateTime start;
    };

    void play();
    void nextBeat();

    const Motion& m_motion;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    QList<Beat> m_beats;
    QList<Beat> m_playingBeats;
    Trigger m_trigger;
    std::optional<Move> m_move; // none: standing still at rest
    qsizetype m_next = 0;
    Scheduler::Id m_wait = 0;
    bool m_playing = false;
};
