#pragma once

#include "store/SavedLink.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// The words of the Data settings page and of the clear-data sheet, worked out from the library.
namespace DataTexts {

// When the next archived link goes: the earliest archive time plus `archiveDays` days; none when no link
// carries an archive time.
std::optional<QDateTime> nextDeletion(const QList<SavedLink>& archived, qint64 archiveDays);
// "Empty", or "3 links" followed by " · the next one goes on 12 Jan" when a deletion is due: the day and the
// short month in the locale's order, in local time.
QString archiveLine(const QList<SavedLink>& archived, qint64 archiveDays, const QLocale& locale = {});
// "All 12 links with folders, notes and dates" (always "links").
QString exportLine(qsizetype activeLinks);
// The folder with a leading home folder shown as "~": only when the home path is followed by "/" or ends the
// folder, so a home of "/home/al" leaves "/home/alice" as it is.
QString folderText(const QString& folder, const QString& home);
// The footnote under the data rows: one file on this computer, and while sync carries the links, where else
// they go.
QString footnote(bool syncing);
// The archive choice's value as stored: its decimal integer, else 60.
qint64 archiveDaysFrom(const QString& value);

// The clear-data sheet's lists, counting every link (archived ones too) and every folder name.
QStringList removedItems(qsizetype links, qsizetype folders);
QStringList keptItems();
// True when the typed text, without spaces and tabs at either end and upper-cased, is "RESET".
bool confirmed(const QString& typed);

} // namespace DataTexts
