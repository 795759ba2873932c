#pragma once

#include <QDateTime>

// The one source of "now". Everything that stamps or compares times takes a Clock, so tests can freeze and
// advance time instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;
    // The current time in UTC, with sub-second precision.
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};
