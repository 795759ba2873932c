#pragma once

#include "store/SavedLink.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// The texts of one link's inspector, worked out from the link and the settings given; nothing is kept.
namespace LinkDetailsText {

// The address without one leading "http://" or "https://" and a "www." right after it. Case matters: an
// address written "HTTPS://…" is shown whole.
QString shortAddress(const QString& url);
// "Unread" or "Opened", then " · plucked from <source>" when the link has a source.
QString statusLine(const SavedLink& link);
// The name of the browser the link opens in (OpenTarget), or "browser" for the default browser.
QString sourceName(const SavedLink& link);
// "In the Archive", or "In the Archive · was in <folder>" for a link filed outside Inbox.
QString archiveText(const SavedLink& link);
// The folder control's text: "Sorting…" while the link waits to be filed, else its folder.
QString folderText(const SavedLink& link, bool autoSort);

// A date as the details show it: abbreviated date, and the short time unless `withTime` is false, in the
// locale and the local time zone.
QString dateText(const QDateTime& date, bool withTime, const QLocale& locale = QLocale());
// When the archive purge will remove an archived link: `archivedAt` plus `archiveDays` whole days.
QDateTime deletesOn(const SavedLink& link, qint64 archiveDays);

struct DetailRow
{
    QString name;
    QString value;
    friend bool operator==(const DetailRow&, const DetailRow&) = default;
};
// "Plucked", "Opened", then "From" with a source, then "Archived" and "Deletes on" for an archived link.
QList<DetailRow> detailRows(const SavedLink& link, qint64 archiveDays, const QLocale& locale = QLocale());

// Hint and tooltips, with modifier keys as this desktop names them.
QString openHint(const SavedLink& link);    // "open in Firefox"
QString openTooltip(const SavedLink& link); // "Open in Firefox (Ctrl+Enter)"
QString openKeys();                         // "Ctrl+Enter"
QString pinTooltip(const SavedLink& link);
// The delete confirmation's message for the link's title.
QString deleteMessage(const SavedLink& link);

inline constexpr auto kDeleteTitle = "Delete this link forever?";
inline constexpr auto kDeleteAction = "Delete Forever";
inline constexpr auto kDeletedNotice = "Deleted forever";

} // namespace LinkDetailsText
