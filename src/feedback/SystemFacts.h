#pragma once

#include <QString>

// What a bug report says about the machine it was written on.
class SystemFacts
{
public:
    virtual ~SystemFacts() = default;
    // The operating system as it names itself ("Debian GNU/Linux 12 (bookworm)").
    virtual QString systemName() const = 0;
    // The maker's name of the machine model; empty when the system does not tell.
    virtual QString modelName() const = 0;
    // The processor architecture the system runs on ("x86_64"), not the one the program was built for.
    virtual QString architecture() const = 0;
    // The distribution's name without its version ("Debian GNU/Linux"); empty when none is named.
    virtual QString distribution() const = 0;
    // The desktop the session runs ("GNOME", "KDE"); empty when the session does not say.
    virtual QString desktop() const = 0;
};
