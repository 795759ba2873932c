#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <ctime>
#include <functional>

// What the benchmarks read off a piece of work and off the process: the wall time it took, the CPU time the calling
// thread spent in it (without the time it waited), and the memory the process holds now.

inline double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

inline double threadSeconds(const std::function<void()>& work)
{
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
}

// A size the kernel gives in the status of this process, or of the process `pid` names (`field`: "VmRSS:"), in
// bytes; 0 where it does not say.
inline double statusBytes(const char* field, const QString& pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

// The resident memory (VmRSS) of this process, or of the process `pid` names, in bytes.
inline double residentBytes(const QString& pid = QStringLiteral("self"))
{
    return statusBytes("VmRSS:", pid);
}

// The most resident memory the process has held so far (VmHWM), in bytes.
inline double peakResidentBytes(const QString& pid = QStringLiteral("self"))
{
    return statusBytes("VmHWM:", pid);
}
