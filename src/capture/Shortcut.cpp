/*
 * Reads the stored capture shortcut from the defaults, keeping each built-in part whose stored
 * value is missing or unusable.
 */
#include "capture/Shortcut.h"

#include "base/Defaults.h"

#include <limits>

namespace {

std::optional<quint32> storedUnsigned(const Defaults& defaults, const QString& key)
{
    if (!defaults.holdsInteger(key))
        return std::nullopt;
    const qint64 value = defaults.value(key).toLongLong();
    // Negative values, or values past 32 bits such as 4294967296, read as absent, so the built-in
    // code or mask stays.
    if (value < 0 || value > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return quint32(value);
}

} // namespace

Shortcut Shortcut::read(const Defaults& defaults)
{
    Shortcut shortcut;
    shortcut.code = storedUnsigned(defaults, QStringLiteral("hotKeyCode")).value_or(shortcut.code);
    shortcut.modifiers = storedUnsigned(defaults, QStringLiteral("hotKeyMods")).value_or(shortcut.modifiers);
    shortcut.key = defaults.stringValue(QStringLiteral("hotKeyLabel")).value_or(shortcut.key);
    return shortcut;
}
