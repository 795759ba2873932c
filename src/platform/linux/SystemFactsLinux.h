#pragma once

#include "feedback/SystemFacts.h"

#include <QByteArray>

// This machine's facts as a Linux system states them: the distribution's own name from os-release, the
// machine's product name from the firmware tables (DMI) and the running kernel's architecture.
class SystemFactsLinux final : public SystemFacts
{
public:
    // `root` stands for "/" in tests.
    explicit SystemFactsLinux(QString root = QStringLiteral("/"));

    // PRETTY_NAME of /etc/os-release, else of /usr/lib/os-release; "Linux" when neither names one, as the
    // file's own rules say.
    QString systemName() const override;
    QString modelName() const override;
    QString architecture() const override;

    // The value of `key` in os-release text: unquoted, or in single or double quotes with backslash escapes.
    static QString osReleaseValue(const QByteArray& text, const QByteArray& key);

private:
    QString m_root;
};
