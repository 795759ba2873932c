#pragma once

// Marks the synced folder settings as changed now, so that they are sent to the user's other machines.
// Called after every local change of a folder setting or a folder colour; does nothing while settings
// received from another machine are being applied.
class SettingsClock
{
public:
    virtual ~SettingsClock() = default;
    virtual void touch() = 0;
};
