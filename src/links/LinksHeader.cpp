/*
 * Pure functions that turn the section kind, counts, the query and stored settings into header
 * texts and flags. The sort functions read SectionLinks::sorts() and hide its "browser" value in
 * browser sections. shownSort, sortChoices and sortLabel keep the menu consistent with that. tick,
 * afterTick and tickHelp drive the select-all box from the listed ids and the picks: the box's
 * state decides both its help text and what a click leaves picked.
 */
#include "links/LinksHeader.h"

#include "navigation/SectionLinks.h"
#include "store/LinkStore.h"

namespace LinksHeader {

namespace {

QString links(qsizetype count)
{
    // Only exactly 1 is singular, so 0 gives "0 links".
    return QString::number(count) + (count == 1 ? QStringLiteral(" link") : QStringLiteral(" links"));
}

bool isBrowser(const LibrarySection& section)
{
    return section.kind() == LibrarySection::Kind::Browser;
}

const QString kBrowserSort = QStringLiteral("browser");

} // namespace

QString countLine(const LibrarySection& section, qsizetype count, qint64 archiveDays)
{
    switch (section.kind()) {
    case LibrarySection::Kind::Pinned:
        // The Pinned count is shown against LinkStore::pinLimit, not against the number stored.
        return QStringLiteral("%1 of %2 · drag to reorder").arg(count).arg(LinkStore::pinLimit);
    case LibrarySection::Kind::Archive:
        return links(count) + QStringLiteral(" · deleted after %1 days").arg(archiveDays);
    default:
        return links(count);
    }
}

QString searchPrompt(const LibrarySection& section)
{
    if (section.kind() == LibrarySection::Kind::Folder)
        return QStringLiteral("Search ") + section.name();
    return QStringLiteral("Search links");
}

QString shownSort(const LibrarySection& section, const QString& stored)
{
    // Only the exact value "browser" in a browser section is replaced. Every other stored value
    // passes through unchanged, even one no choice has.
    if (isBrowser(section) && stored == kBrowserSort)
        return QString::fromLatin1(SectionLinks::kNewest);
    return stored;
}

QList<SortChoice> sortChoices(const LibrarySection& section)
{
    QList<SortChoice> out;
    for (const SectionLinks::Sort& sort : SectionLinks::sorts()) {
        // The list keeps sorts() order and drops only the browser choice, and only in browser
        // sections.
        if (isBrowser(section) && sort.value == kBrowserSort)
            continue;
        out.append({sort.value, sort.label});
    }
    return out;
}

QString sortLabel(const QString& shown)
{
    for (const SectionLinks::Sort& sort : SectionLinks::sorts()) {
        if (sort.value == shown)
            return sort.label;
    }
    return SectionLinks::sorts().constFirst().label;
}

Tick tick(const QList<QUuid>& listed, const QSet<QUuid>& picked)
{
    // An empty pick is Off even for an empty list. Picks that are not listed are ignored: listed
    // {A, B} with picked {A, C} gives Mixed. With nothing listed but something picked the loop
    // finds no gap, so the answer is On.
    if (picked.isEmpty())
        return Tick::Off;
    for (const QUuid& id : listed) {
        if (!picked.contains(id))
            return Tick::Mixed;
    }
    return Tick::On;
}

QSet<QUuid> afterTick(Tick state, const QList<QUuid>& listed)
{
    // On and Mixed both answer an empty set, so clicking a Mixed box clears the pick rather than
    // completing it.
    if (state != Tick::Off)
        return {};
    return QSet<QUuid>(listed.begin(), listed.end());
}

QString tickHelp(Tick state, qsizetype listedCount)
{
    if (state == Tick::Off)
        return QStringLiteral("Select all %1").arg(listedCount);
    return QStringLiteral("Clear the selection");
}

bool showsEmptyArchive(const LibrarySection& section, qsizetype listedCount)
{
    // The count is of the shown list, so a search that hides every archived link also hides the
    // control while the Archive still holds links.
    return section.kind() == LibrarySection::Kind::Archive && listedCount > 0;
}

EmptyState emptyState(const LibrarySection& section, const QString& query, qint64 archiveDays, const QString& shortcut)
{
    const bool archive = section.kind() == LibrarySection::Kind::Archive;
    EmptyState state;
    state.icon = archive ? QStringLiteral("archive-duotone") : QStringLiteral("fish-simple-duotone");
    // With a query, only the title is set. The icon still follows the section, and the hint stays
    // empty.
    if (!query.isEmpty()) {
        state.title = QStringLiteral("No links match “") + query + QStringLiteral("”");
        return state;
    }
    if (archive) {
        state.title = QStringLiteral("The Archive is empty");
        state.hint = QStringLiteral("Deleted links wait here for %1 days. Restore them anytime.").arg(archiveDays);
    } else {
        state.title = QStringLiteral("Nothing here yet");
        state.hint = QStringLiteral("Press ") + shortcut + QStringLiteral(" in your browser to pluck a tab.");
    }
    return state;
}

bool showsFirstRun(qsizetype storedLinks, const QString& query)
{
    return storedLinks == 0 && query.isEmpty();
}

bool showsNappingBanner(const LibrarySection& section, qsizetype napping, qint64 dismissed)
{
    // Dismissed at 5, the banner stays hidden at 5 napping and shows again at 6. It also stays
    // hidden when the count falls below 5.
    return section.kind() != LibrarySection::Kind::Napping && napping > dismissed;
}

QString nappingTitle(qsizetype napping)
{
    return napping == 1 ? QStringLiteral("1 link is napping") : QStringLiteral("%1 links are napping").arg(napping);
}

} // namespace LinksHeader
