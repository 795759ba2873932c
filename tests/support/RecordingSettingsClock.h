#pragma once

#include "store/SettingsClock.h"

// Counts the touches of the settings clock.
class RecordingSettingsClock final : public SettingsClock
{
public:
    void touch() override { ++touches; }

    int touches = 0;
};
