/*
 * Each setting reader looks its key up in the given Defaults and falls back to a fixed value,
 * through two helpers: one for switches that are on unless stored as a false Boolean, one for
 * texts. Every call reads again, so a changed setting shows at the next call.
 */
#include "base/Prefs.h"

namespace {

bool onUnlessOff(const Defaults& defaults, const QString& key)
{
    // Only a value the defaults hold as a Boolean can turn the switch off; any other stored type
    // counts as absent.
    return defaults.holdsBool(key) ? defaults.boolValue(key) : true;
}

QString textOr(const Defaults& defaults, const QString& key, const QString& absent)
{
    return defaults.stringValue(key).value_or(absent);
}

} // namespace

bool Prefs::autoSort(const Defaults& defaults)
{
    return onUnlessOff(defaults, QStringLiteral("autoSort"));
}
bool Prefs::aiSorting(const Defaults& defaults)
{
    return onUnlessOff(defaults, QStringLiteral("aiSorting"));
}
bool Prefs::aiNewFolders(const Defaults& defaults)
{
    return onUnlessOff(defaults, QStringLiteral("aiNewFolders"));
}
bool Prefs::showBubble(const Defaults& defaults)
{
    return onUnlessOff(defaults, QStringLiteral("showBubble"));
}
bool Prefs::linkPreviews(const Defaults& defaults)
{
    return onUnlessOff(defaults, QStringLiteral("linkPreviews"));
}
bool Prefs::openInSource(const Defaults& defaults)
{
    return onUnlessOff(defaults, QStringLiteral("openInSource"));
}

bool Prefs::mcpEnabled(const Defaults& defaults)
{
    return defaults.boolValue(QStringLiteral("mcpEnabled"));
}

QString Prefs::pluckSound(const Defaults& defaults)
{
    return textOr(defaults, QStringLiteral("pluckSound"), QStringLiteral("plip"));
}

QString Prefs::presence(const Defaults& defaults)
{
    return textOr(defaults, QStringLiteral("appPresence"), QStringLiteral("menubar"));
}

QString Prefs::menuIconName(const Defaults& defaults)
{
    // The stored choice goes through iconName, so an unknown choice shows the hand icon as well.
    return iconName(textOr(defaults, QStringLiteral("menuIcon"), QStringLiteral("hand")));
}

qint64 Prefs::archiveDays(const Defaults& defaults)
{
    const QString key = QStringLiteral("archiveDays");
    constexpr qint64 kAbsent = 60;
    // A stored value that is not an integer gives 60, and so does an integer below 1 at the next
    // check; 30 stays 30.
    if (!defaults.holdsInteger(key))
        return kAbsent;
    const qint64 days = defaults.integerValue(key);
    return days >= 1 ? days : kAbsent;
}

QString Prefs::iconName(const QString& choice)
{
    if (choice == QLatin1String("fish"))
        return QStringLiteral("fish-simple-duotone");
    if (choice == QLatin1String("bookmark"))
        return QStringLiteral("bookmark-simple-duotone");
    return QStringLiteral("hand-grabbing-duotone");
}

void Prefs::applyTheme(const Defaults& defaults, Theme& theme)
{
    const QString name = textOr(defaults, QStringLiteral("theme"), QStringLiteral("system"));
    // Comparison is exact, so a name such as "Dark" with a capital falls back to following the
    // system.
    if (name == QLatin1String("light"))
        theme.apply(Theme::Appearance::Light);
    else if (name == QLatin1String("dark"))
        theme.apply(Theme::Appearance::Dark);
    else
        theme.apply(Theme::Appearance::System);
}
