#include "linkactions/ActionHelp.h"

#include "store/SavedLink.h"

QString openHelp(const SavedLink& link)
{
    return link.source ? QStringLiteral("Open in ") + *link.source : QStringLiteral("Open");
}

QString copyHelp()
{
    return QStringLiteral("Copy link");
}
