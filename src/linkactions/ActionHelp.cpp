/*
 * Builds the hover help texts: "Open in" plus the link's browser when known, otherwise plain
 * "Open".
 */
#include "linkactions/ActionHelp.h"

#include "linkactions/OpenTarget.h"
#include "store/SavedLink.h"

QString openHelp(const SavedLink& link)
{
    const std::optional<QString> browser = OpenTarget::browser(link);
    return browser ? QStringLiteral("Open in ") + *browser : QStringLiteral("Open");
}

QString copyHelp()
{
    return QStringLiteral("Copy link");
}
