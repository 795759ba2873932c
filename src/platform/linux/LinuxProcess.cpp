#include "platform/linux/LinuxProcess.h"

#include <QFileInfo>

namespace LinuxProcess {

QString executable(qint64 pid)
{
    if (pid <= 0)
        return {};
    QString path = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // A program replaced on disk while running (a browser update) shows with this suffix.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

} // namespace LinuxProcess
