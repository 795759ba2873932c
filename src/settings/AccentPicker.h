#pragma once

#include "base/Scheduler.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Defaults;
class Motion;

// The accent swatches' state: the ring moves to a clicked swatch at once, and the stored "accent" follows
// 0.32 s later (at once with motion reduced), so the ring glides before everything recolours. Each click
// carries a generation number and only the newest click is stored, even when an older one wakes later.
// A pending store outlives the picker (leaving the page does not cancel it). Main thread only.
class AccentPicker : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{320};

    AccentPicker(Defaults& defaults, const Motion& motion, Scheduler& scheduler, QObject* parent = nullptr);

    // The accent whose swatch carries the ring: the last one clicked, else the stored accent (acid when the
    // stored text names none).
    QString ring() const;
    void choose(const QString& accent);

signals:
    void ringChanged();

private:
    Defaults& m_defaults;
    const Motion& m_motion;
    Scheduler& m_scheduler;
    std::optional<QString> m_ring;
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};
