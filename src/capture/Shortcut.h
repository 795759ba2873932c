#pragma once

#include <QString>
#include <QtGlobal>

class Defaults;

// The capture shortcut as stored: the stored key code, the stored modifier mask and the label of the
// key cap. Command-D unless the user recorded another.
struct Shortcut
{
    quint32 code = 2;        // the D key
    quint32 modifiers = 256; // Command
    QString key = QStringLiteral("D");

    // "hotKeyCode", "hotKeyMods" and "hotKeyLabel"; a code or mask that is not an integer, or that does not
    // fit 32 bits without a sign, reads as absent.
    static Shortcut read(const Defaults& defaults);

    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};
