#pragma once

#include <QCoreApplication>

// Runs queued work (posted calls, zero timers, scripted model answers) until `done` holds, without
// sleeping. Gives up after `rounds` passes, so a test waiting for something that never comes fails fast.
template <typename Predicate> bool processUntil(Predicate done, int rounds = 10000)
{
    for (int i = 0; i < rounds; ++i) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return done();
}
