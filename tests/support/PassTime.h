#pragma once

#include "support/FakeScheduler.h"

#include <QTest>
#include <algorithm>
#include <chrono>

// Moves a fake scheduler's time on by `by` in small steps and, after each, lets the work a step started over real
// sockets end (`busy` false) before time moves on, as it would on a running clock: a request's time-out then never
// falls due before its answer could come. False when that work never ends.
template <typename Busy> bool passTime(FakeScheduler& scheduler, std::chrono::milliseconds by, Busy busy)
{
    constexpr std::chrono::milliseconds kStep{250};
    for (std::chrono::milliseconds passed{0}; passed < by; passed += kStep) {
        scheduler.advance(std::min(kStep, by - passed));
        if (busy() && !QTest::qWaitFor([&] { return !busy(); }, 20'000))
            return false;
    }
    return true;
}
