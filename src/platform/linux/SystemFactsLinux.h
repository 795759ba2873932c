#pragma once

#include "feedback/SystemFacts.h"

#include <QByteArray>

// This machine's facts as a Linux system states them: the distribution's own names from os-release, the
// machine's product name from the firmware tables (DMI), the running kernel's architecture and the desktop the
// session names in XDG_CURRENT_DESKTOP.
class SystemFactsLinux final : public SystemFacts
{
public:
    // `root` stands for "/" and `currentDesktop` for XDG_CURRENT_DESKTOP in tests.
    explicit SystemFactsLinux(QString root = QStringLiteral("/"),
                              QString currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

    // PRETTY_NAME of /etc/os-release, else of /usr/lib/os-release; "Linux" when neither names one, as the
    // file's own rules say.
    QString systemName() const override;
    QString modelName() const override;
    QString architecture() const override;
    // NAME of the os-release file in force.
    QString distribution() const override;
    // The session's list of desktop names ("ubuntu:GNOME") with "/" between them.
    QString desktop() const override;

    // The value of `key` in os-release text: unquoted, or in single or double quotes with backslash escapes.
    static QString osReleaseValue(const QByteArray& text, const QByteArray& key);

private:
    QString osRelease(const QByteArray& key) const;

    QString m_root;
    QString m_desktop;
};
