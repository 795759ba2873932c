#pragma once

#include <QString>

// What the toasts and the library window's notices say. Settings samples and the warm-up toast show the same
// words as a real pluck, so each text is written once, here.
namespace ToastTexts {

// A pluck's toast titles.
inline QString plucked()
{
    return QStringLiteral("Plucked!");
}
inline QString alreadyPlucked()
{
    return QStringLiteral("Already plucked");
}
inline QString backFromArchive()
{
    return QStringLiteral("Back from the Archive");
}
inline QString nothingToPluck()
{
    return QStringLiteral("Nothing to pluck");
}

// "1 link", "3 links".
inline QString links(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" link") : QStringLiteral(" links"));
}

// The library window's notices.
inline QString saved(const QString& title)
{
    return QStringLiteral("Saved “") + title + QStringLiteral("”");
}
inline QString markedAsRead()
{
    return QStringLiteral("Marked as read");
}
inline QString movedTo(const QString& folder)
{
    return QStringLiteral("Moved to ") + folder;
}
inline QString movedTo(qsizetype count, const QString& folder)
{
    return QStringLiteral("Moved ") + links(count) + QStringLiteral(" to ") + folder;
}
inline QString movedToArchive()
{
    return QStringLiteral("Moved to Archive");
}
inline QString movedToArchive(qsizetype count)
{
    return QStringLiteral("Moved ") + links(count) + QStringLiteral(" to Archive");
}
inline QString restoredTo(const QString& folder)
{
    return QStringLiteral("Restored to ") + folder;
}
inline QString restored(qsizetype count)
{
    return QStringLiteral("Restored ") + links(count);
}
inline QString deletedForever()
{
    return QStringLiteral("Deleted forever");
}
inline QString deletedForever(qsizetype count)
{
    return QStringLiteral("Deleted ") + links(count) + QStringLiteral(" forever");
}
inline QString archiveEmptied(qsizetype count)
{
    return QStringLiteral("Archive emptied · ") + links(count) + QStringLiteral(" deleted");
}
inline QString freshStart()
{
    return QStringLiteral("Fresh start: your links and folders are cleared");
}
inline QString agentSaved()
{
    return QStringLiteral("Your AI assistant saved a link");
}

} // namespace ToastTexts
