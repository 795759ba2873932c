/*
 * Keeps, over a list of saved links, what the filing contexts need: for each folder the earliest
 * few example positions, and for each pair of site and folder a link count and its earliest
 * position. Positions are stored as keys that stay fixed when links are put in front; a key plus
 * m_front is the position in the list, and negative keys address m_siteInFront. Sites are numbered
 * in the order first met. follow takes in a change description instead of rebuilding, took takes
 * one edit early and records it for follow, and examples or firsts that a removal makes uncertain
 * are marked unknown and found again lazily by a scan.
 */
#include "filing/FilingIndex.h"

#include "base/Graphemes.h"
#include "base/HostText.h"
#include "store/FolderSettings.h"
#include "store/LinkChanges.h"

#include <QSet>
#include <algorithm>

namespace {

constexpr qsizetype kExamplesPerFolder = 3;
// One more than is shown, so that the link being filed can be left out of its own folder's examples.
constexpr qsizetype kExamplesKept = kExamplesPerFolder + 1;
constexpr qsizetype kExampleLength = 70;

// Archived links and links in Inbox take part in no count or example.
bool counted(const SavedLink& link)
{
    return !link.archivedAt && link.folder != SavedLink::kInbox;
}

} // namespace

FilingIndex::FilingIndex(const QList<SavedLink>& links, std::optional<QSet<QString>> sites) : m_only(std::move(sites))
{
    // Each site is recorded before add, which reads it through siteAt.
    m_siteAt.reserve(size_t(links.size()));
    for (qsizetype i = 0; i < links.size(); ++i) {
        m_siteAt.push_back(siteOf(links.at(i).url));
        add(links.at(i), i);
    }
}

int FilingIndex::siteAt(qsizetype position) const
{
    const qsizetype at = key(position);
    // Key -1 is entry 0 of m_siteInFront, the first link ever put in front, next to the original
    // ones.
    return at < 0 ? m_siteInFront[size_t(-at - 1)] : m_siteAt[size_t(at)];
}

void FilingIndex::setSiteAt(qsizetype position, int site)
{
    const qsizetype at = key(position);
    (at < 0 ? m_siteInFront[size_t(-at - 1)] : m_siteAt[size_t(at)]) = site;
}

int FilingIndex::siteOf(const QString& url)
{
    // Most links are on sites met before, which the host as written shows without a copy of it or a parse.
    const QStringView host = HostText::hostIfValid(url);
    const QString key = host.contains(u"www.") ? host.toString().remove(QStringLiteral("www."))
                                               : QString::fromRawData(host.data(), host.size());
    if (key.isEmpty())
        return -1;
    const auto found = m_sites.constFind(key);
    // With a site filter, only sites not yet numbered are checked against it.
    if (found == m_sites.cend() && m_only && !m_only->contains(key))
        return -1;
    if (!HostText::parses(url))
        return -1;
    if (found != m_sites.cend())
        return found.value();
    const int number = int(m_sites.size());
    // A deep copy, as the key may point into the caller's string.
    m_sites.insert(QString(key.constData(), key.size()), number);
    return number;
}

void FilingIndex::Examples::insert(qsizetype at)
{
    static_assert(std::tuple_size_v<decltype(keys)> == kExamplesKept);
    const auto end = keys.begin() + size;
    // Keys stay ascending and only the smallest kExamplesKept are kept: with {2, 5, 9, 12} full,
    // inserting 7 gives {2, 5, 7, 9}, and 15 is ignored.
    if (size == kExamplesKept && at >= keys.back())
        return;
    const auto place = std::upper_bound(keys.begin(), end, at);
    std::move_backward(place, size == kExamplesKept ? end - 1 : end, size == kExamplesKept ? end : end + 1);
    *place = at;
    size = quint8(std::min<qsizetype>(size + 1, kExamplesKept));
}

bool FilingIndex::Examples::holds(qsizetype at) const
{
    return std::find(keys.cbegin(), keys.cbegin() + size, at) != keys.cbegin() + size;
}

FilingIndex::Folder& FilingIndex::folderOf(const QString& folder)
{
    const auto found = m_folders.find(folder);
    if (found != m_folders.end())
        return found.value();
    // Folders are numbered in the order first met; the number is part of the group key.
    return m_folders.insert(folder, {int(m_folders.size()), {}}).value();
}

void FilingIndex::add(const SavedLink& link, qsizetype position)
{
    if (!counted(link))
        return;
    const qsizetype at = key(position);
    Folder& folder = folderOf(link.folder);
    // An unknown list stays unknown: it is found later by a full scan.
    if (folder.examples.known)
        folder.examples.insert(at);
    const int site = siteAt(position);
    if (link.folder == FolderSettings::kOther || site < 0)
        return;
    Group& group = m_groups[groupKey(site, folder.number)];
    // A new or emptied group starts with this link as its known first.
    if (group.count++ == 0)
        group = {1, true, at};
    else if (group.firstKnown)
        group.first = std::min(group.first, at);
}

void FilingIndex::remove(const SavedLink& link, qsizetype position)
{
    if (!counted(link))
        return;
    const qsizetype at = key(position);
    const auto folder = m_folders.find(link.folder);
    if (folder == m_folders.end())
        return;
    Examples& examples = folder->examples;
    if (examples.known && examples.holds(at)) {
        // The next link of the folder is not known here.
        examples.clear();
        examples.known = false;
    }
    const int site = siteAt(position);
    if (link.folder == FolderSettings::kOther || site < 0)
        return;
    const auto group = m_groups.find(groupKey(site, folder->number));
    if (group == m_groups.end())
        return;
    // A group that empties is erased; losing its first link leaves the first to be found again.
    if (--group->count == 0)
        m_groups.erase(group);
    else if (group->first == at)
        group->firstKnown = false;
}

void FilingIndex::replace(const SavedLink& before, const SavedLink& after, qsizetype position)
{
    // Removed under the old site before the site is recomputed, and only a changed URL is looked
    // up again.
    remove(before, position);
    if (after.url != before.url)
        setSiteAt(position, siteOf(after.url));
    add(after, position);
}

void FilingIndex::took(const SavedLink& before, const SavedLink& after, qsizetype position)
{
    replace(before, after, position);
    // Recorded so follow starts this position's edit from the copy already counted.
    m_ahead.insert(key(position), after);
}

bool FilingIndex::follow(const LinkChanges& changes, const QList<SavedLink>& links)
{
    const qsizetype front = changes.addedFront();
    const qsizetype back = changes.addedBack();
    // A whole-list change, or counts that do not add up to the list's new size, make the caller
    // rebuild.
    if (changes.whole() || siteCount() + front + back != links.size())
        return false;
    // Raised first so the new front links get negative keys: with 2 front links already and 3
    // more, positions 2, 1, 0 get keys -3, -4, -5, entries 2 to 4.
    m_front += front;
    // The links put in front, from the one nearest the others on.
    for (qsizetype i = front - 1; i >= 0; --i)
        m_siteInFront.push_back(siteOf(links.at(i).url));
    for (qsizetype i = links.size() - back; i < links.size(); ++i)
        m_siteAt.push_back(siteOf(links.at(i).url));
    // Sites for every added link are in place before any is added, as add reads them.
    for (qsizetype i = 0; i < front; ++i)
        add(links.at(i), i);
    for (qsizetype i = links.size() - back; i < links.size(); ++i)
        add(links.at(i), i);
    // Edits come after, at positions in the new list.
    for (const LinkChanges::Edited& edited : changes.edited()) {
        const qsizetype position = edited.position;
        // A link taken early counts as it was taken, not as the description found it.
        const auto ahead = m_ahead.constFind(key(position));
        const SavedLink& before = ahead != m_ahead.cend() ? ahead.value() : edited.before;
        replace(before, links.at(position), position);
    }
    m_ahead.clear();
    return true;
}

const FilingIndex::Examples& FilingIndex::examplesOf(const QString& folder, const QList<SavedLink>& links)
{
    // A folder never seen answers an empty list.
    static const Examples kNone;
    const auto found = m_folders.find(folder);
    if (found == m_folders.end())
        return kNone;
    Examples& examples = found->examples;
    if (!examples.known) {
        // Scans in list order and stops once kExamplesKept are found, so they are the folder's
        // first links.
        for (qsizetype i = 0; i < links.size() && examples.count() < kExamplesKept; ++i) {
            const SavedLink& link = links.at(i);
            if (counted(link) && link.folder == folder)
                examples.insert(key(i));
        }
        examples.known = true;
    }
    return examples;
}

qsizetype FilingIndex::firstOf(int site, const QString& folder, Group& group, const QList<SavedLink>& links) const
{
    // Found by a scan from the front, once per uncertain first.
    if (!group.firstKnown) {
        for (qsizetype i = 0; i < links.size(); ++i) {
            const SavedLink& link = links.at(i);
            if (siteAt(i) == site && counted(link) && link.folder == folder) {
                group.first = key(i);
                break;
            }
        }
        group.firstKnown = true;
    }
    return group.first;
}

Sorter::Context FilingIndex::context(const SavedLink& link, bool allowNew, const FolderSettings& settings,
                                     bool aiNewFolders, const QList<SavedLink>& links)
{
    Sorter::Context context;
    context.folders = settings.sortChoices();
    const QString host = HostText::siteKey(link.url);
    // Looked up only: a site not met in the list gets -1 and no number.
    const int site = host.isEmpty() ? -1 : m_sites.value(host, -1);

    struct Ranked
    {
        QString folder;
        int count;
        qsizetype first;
    };
    QList<Ranked> ranked;
    for (const QString& choice : std::as_const(context.folders)) {
        context.notes.insert(choice, settings.note(choice));
        QStringList titles;
        const Examples& examples = examplesOf(choice, links);
        // The link itself is skipped, which the extra kept example allows for.
        for (qsizetype i = 0; i < examples.count() && titles.size() < kExamplesPerFolder; ++i) {
            const SavedLink& example = links.at(examples.keys[size_t(i)] + m_front);
            if (example.id != link.id)
                titles.append(Graphemes::left(example.title, kExampleLength));
        }
        if (!titles.isEmpty())
            context.examples.insert(choice, titles);
        if (site < 0)
            continue;
        const auto folder = m_folders.constFind(choice);
        const auto group = folder == m_folders.cend() ? m_groups.end() : m_groups.find(groupKey(site, folder->number));
        if (group == m_groups.end())
            continue;
        // The link counts as its own neighbour when it is filed already.
        const int count = group->count - (!link.archivedAt && link.folder == choice ? 1 : 0);
        if (count > 0)
            ranked.append({choice, count, firstOf(site, choice, *group, links)});
    }
    // Most links first, ties to the folder whose first link comes earlier: counts 5, 3 and 3 with
    // firsts 8, 10 and 4 order as 5, then 3 at 4, then 3 at 10.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.count != b.count ? a.count > b.count : a.first < b.first;
    });
    for (const Ranked& entry : std::as_const(ranked))
        context.sameSite.append(entry.folder);

    const QSet<QString> choices(context.folders.cbegin(), context.folders.cend());
    // The site's past moves, in the order stored, limited to the current choices.
    for (const QString& folder : settings.siteMoves().value(host)) {
        if (choices.contains(folder))
            context.siteHistory.append(folder);
    }
    // New folders only when both the caller and the preference allow them.
    context.allowNew = allowNew && aiNewFolders;
    context.avoid = settings.avoidFolders();
    return context;
}
