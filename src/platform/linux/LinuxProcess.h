#pragma once

#include <QString>

// What the kernel tells about another process of this user.
namespace LinuxProcess {

// The path of the program the process runs (its /proc exe link); empty when the process is gone or not
// ours to inspect.
QString executable(qint64 pid);

} // namespace LinuxProcess
