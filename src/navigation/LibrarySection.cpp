/*
 * Gives each fixed kind its constant English title; Folder and Browser fall out of the switch and
 * show their payload name, so LibrarySection::folder("Work") titles as "Work".
 */
#include "navigation/LibrarySection.h"

QString LibrarySection::title() const
{
    switch (m_kind) {
    case Kind::Inbox:
        return QStringLiteral("Inbox");
    case Kind::All:
        return QStringLiteral("All links");
    case Kind::Unread:
        return QStringLiteral("Unread");
    case Kind::Napping:
        return QStringLiteral("Napping");
    case Kind::Archive:
        return QStringLiteral("Archive");
    case Kind::AllFolders:
        return QStringLiteral("All folders");
    case Kind::Settings:
        return QStringLiteral("Settings");
    case Kind::Pinned:
        return QStringLiteral("Pinned");
    case Kind::Folder:
    case Kind::Browser:
        break;
    }
    return m_name;
}
