#pragma once

#include <QDateTime>
#include <optional>

// Marks the synced folder settings as changed now, so that they are sent to the user's other machines.
// Called after every local change of a folder setting or a folder colour; does nothing while settings
// received from another machine are being applied.
class SettingsClock
{
public:
    virtual ~SettingsClock() = default;
    virtual void touch() = 0;

    // What the merge of received settings needs: the time of the last change (nothing: never changed), a
    // way to set it to the received time, and the pause that silences touch() while they are applied. A
    // clock that keeps no time (sync absent) answers nothing and ignores the rest.
    virtual std::optional<QDateTime> settingsChangedAt() const { return std::nullopt; }
    virtual void set(const QDateTime&) {}
    virtual void setPaused(bool) {}
};
