#pragma once

#include "navigation/LibrarySection.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// What the links pane shows around its rows, worked out from the section, its list and the stored settings:
// the count line, the search prompt, the sort menu, the select-all box, the empty state and whether the
// napping banner shows. Plain functions, so the rules are tested without widgets.
namespace LinksHeader {

inline constexpr auto kAsGridKey = "linksAsGrid";
inline constexpr auto kNappingDismissedKey = "nappingBannerDismissed";

// "1 link", "3 links"; Pinned "3 of 12 · drag to reorder"; Archive adds " · deleted after 60 days".
QString countLine(const LibrarySection& section, qsizetype count, qint64 archiveDays);
// "Search " and the folder's name in a folder section, "Search links" elsewhere.
QString searchPrompt(const LibrarySection& section);

// The sort the menu shows for a stored value: a browser section has no "By browser" choice, so it shows a
// stored "browser" as "newest" (the stored value stays until the user picks another).
QString shownSort(const LibrarySection& section, const QString& stored);
// The menu's choices (value, label) for the section, in menu order.
struct SortChoice
{
    QString value;
    QString label;
};
QList<SortChoice> sortChoices(const LibrarySection& section);
// The label of the shown sort; "Newest first" for a value none of the choices has.
QString sortLabel(const QString& shown);

enum class Tick
{
    Off,
    On,
    Mixed,
};
// Off while nothing is picked, On while every listed link is, Mixed otherwise.
Tick tick(const QList<QUuid>& listed, const QSet<QUuid>& picked);
// What a click on the select-all box leaves picked: every listed link when it was off, nothing otherwise.
QSet<QUuid> afterTick(Tick state, const QList<QUuid>& listed);
QString tickHelp(Tick state, qsizetype listedCount);

// The Empty Archive control shows in the Archive while its shown list has something to empty.
bool showsEmptyArchive(const LibrarySection& section, qsizetype listedCount);

struct EmptyState
{
    QString icon;
    QString title;
    QString hint; // none while a search is typed
};
// For an empty section list (not the first run). `shortcut` is the capture shortcut as shown ("Ctrl+D").
EmptyState emptyState(const LibrarySection& section, const QString& query, qint64 archiveDays, const QString& shortcut);
// The first-run welcome stands in for the empty state while the store holds no link at all (archived ones
// count) and nothing is searched.
bool showsFirstRun(qsizetype storedLinks, const QString& query);

// The banner shows while more links nap than when the user last hid it, in every section but Napping.
bool showsNappingBanner(const LibrarySection& section, qsizetype napping, qint64 dismissed);
// "1 link is napping", "5 links are napping".
QString nappingTitle(qsizetype napping);
inline constexpr auto kNappingTail = " — saved 3+ months ago, never opened.";

} // namespace LinksHeader
