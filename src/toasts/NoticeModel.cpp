/*
 * Holds one notice at a time: show() replaces it and starts a timer through the scheduler, whose
 * callback clears the notice only if its count is still the latest and nothing holds it.
 */
#include "toasts/NoticeModel.h"

#include "motion/Motion.h"

NoticeModel::NoticeModel(const Motion& motion, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_motion(motion), m_scheduler(scheduler)
{}

NoticeModel::~NoticeModel() = default;

void NoticeModel::show(const QString& icon, const QString& text, Undo undo)
{
    setCurrent(Item{QUuid::createUuid(), icon, text, std::move(undo)},
               m_motion.reduced() ? Transition::None : Transition::Snappy);
    startTime();
}

void NoticeModel::startTime()
{
    if (!m_current)
        return;
    // Each start raises the count, so an earlier timer (of a replaced notice, or from before a
    // hold) finds another number and does nothing.
    const quint64 time = ++m_time;
    // The weak pointer to m_alive expires when the model is destroyed, so a timer that fires later
    // leaves it alone.
    m_scheduler.after(m_current->undo ? kTimeWithUndo : kTime, [this, alive = std::weak_ptr<char>(m_alive), time] {
        if (!alive.expired() && m_current && time == m_time && !m_held)
            setCurrent(std::nullopt, Transition::EaseOut);
    });
}

void NoticeModel::hold(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (!held)
        startTime();
}

void NoticeModel::dismiss()
{
    if (m_current)
        setCurrent(std::nullopt, Transition::EaseOut);
}

void NoticeModel::pressUndo(const QUuid& id)
{
    if (!m_current || m_current->id != id || !m_current->undo)
        return;
    const Undo undo = m_current->undo;
    // Cleared before the action runs: an action that shows a notice of its own keeps it on screen.
    dismiss();
    undo();
}

void NoticeModel::setCurrent(std::optional<Item> item, Transition transition)
{
    m_current = std::move(item);
    m_transition = transition;
    emit currentChanged();
}
