#pragma once

#include "base/Defaults.h"
#include "base/Theme.h"

#include <QString>

// Readers of the settings for code without a view. Nothing is registered up front: every reader supplies
// its own value for an absent key, reads afresh each time and never writes.
class Prefs
{
public:
    Prefs() = delete;

    // On unless switched off: true when absent or stored as anything but a Boolean.
    static bool autoSort(const Defaults& defaults);
    static bool aiSorting(const Defaults& defaults);
    static bool aiNewFolders(const Defaults& defaults);
    static bool showBubble(const Defaults& defaults);
    static bool linkPreviews(const Defaults& defaults);
    static bool openInSource(const Defaults& defaults);

    // Off unless switched on, by the defaults' own Boolean reading ("YES", "true", non-zero numbers).
    static bool mcpEnabled(const Defaults& defaults);

    // The stored text passed through unchecked, else the usual value.
    static QString pluckSound(const Defaults& defaults);
    static QString presence(const Defaults& defaults);
    // The icon of the menu icon choice ("menuIcon", "hand" when absent).
    static QString menuIconName(const Defaults& defaults);

    // Days an archived link is kept: a stored integer of at least 1, else 60. Zero or less would purge the
    // whole Archive at the next start.
    static qint64 archiveDays(const Defaults& defaults);

    // The duotone icon for a menu icon choice; exact comparison, anything unknown is the hand.
    static QString iconName(const QString& choice);

    // Applies "theme": "light" and "dark" (exact) pick that appearance, anything else follows the system.
    static void applyTheme(const Defaults& defaults, Theme& theme);
};
