#include "platform/linux/BrowserPresenceLinux.h"

#include "capture/BundleIds.h"
#include "platform/linux/LinuxProcess.h"

#include <QDir>
#include <QStandardPaths>

bool BrowserPresenceLinux::isInstalled(const QString& bundleId) const
{
    for (const QString& program : BundleIds::executables(bundleId)) {
        if (!QStandardPaths::findExecutable(program).isEmpty())
            return true;
    }
    return false;
}

QString BrowserPresenceLinux::runningName(const QString& bundleId) const
{
    const QStringList programs = BundleIds::executables(bundleId);
    if (programs.isEmpty())
        return {};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        // Other users' processes do not show their executable, so only this user's browsers count.
        const QString program = LinuxProcess::executable(pid).section(QLatin1Char('/'), -1);
        if (!program.isEmpty() && programs.contains(program))
            return BundleIds::name(bundleId);
    }
    return {};
}
