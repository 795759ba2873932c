#pragma once

#include "base/Scheduler.h"
#include "store/Notice.h"

#include <QObject>
#include <QUuid>
#include <optional>

class Motion;

// The one notice of the library window (and of the popover while it is open). A newer notice replaces the
// current one at once; a notice clears itself after 2.5 s, or 4.5 s when it offers Undo, but only if it is
// still the one shown, so a replaced notice's timer runs out harmlessly; it stays while the keyboard is on it.
// Main thread only.
class NoticeModel final : public QObject, public Notice
{
    Q_OBJECT
public:
    struct Item
    {
        QUuid id; // new for every notice, so two notices with equal texts stay apart
        QString icon;
        QString text;
        Undo undo;
    };

    // How the hosts move from the last state to the current one.
    enum class Transition
    {
        None,    // at once (a notice shown under reduced motion)
        Snappy,  // a notice arrives: the snappy spring
        EaseOut, // a notice leaves: ease-out over 0.2 s, whatever reduced motion says
    };

    static constexpr std::chrono::milliseconds kTime{2500};
    static constexpr std::chrono::milliseconds kTimeWithUndo{4500};

    NoticeModel(const Motion& motion, Scheduler& scheduler, QObject* parent = nullptr);
    ~NoticeModel() override;

    const std::optional<Item>& current() const { return m_current; }
    Transition transition() const { return m_transition; }

    void show(const QString& icon, const QString& text, Undo undo) override;
    void dismiss();
    // The Undo control of notice `id`: runs its action once and clears it. A notice already replaced or gone
    // offers no Undo any more.
    void pressUndo(const QUuid& id);
    // While held (the keyboard is on the notice), no notice clears itself; let go, the current one clears after
    // its whole time from then.
    void hold(bool held);

signals:
    // current() changed; transition() says how to show the change.
    void currentChanged();

private:
    void setCurrent(std::optional<Item> item, Transition transition);
    // Clears the current notice after its time, unless another notice, time or hold comes first.
    void startTime();

    const Motion& m_motion;
    Scheduler& m_scheduler;
    std::optional<Item> m_current;
    Transition m_transition = Transition::None;
    quint64 m_time = 0; // counts the times started: only the last one clears
    bool m_held = false;
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};
