#include "filing/FilingIndex.h"

#include "base/Graphemes.h"
#include "base/HostText.h"
#include "store/FolderSettings.h"

#include <QSet>
#include <algorithm>

namespace {

constexpr qsizetype kExamplesPerFolder = 3;
// One more than is shown, so that the link being filed can be left out of its own folder's examples.
constexpr qsizetype kExamplesKept = kExamplesPerFolder + 1;
constexpr qsizetype kExampleLength = 70;

} // namespace

FilingIndex::FilingIndex(const QList<SavedLink>& links, const QSet<QString>& sites)
{
    m_sites.reserve(sites.size());
    for (const QString& site : sites) {
        if (!site.isEmpty())
            m_sites.insert(site, {});
    }
    for (qsizetype i = 0; i < links.size(); ++i)
        add(links.at(i), i);
}

QHash<QString, FilingIndex::Group>* FilingIndex::foldersOfSite(const QString& url)
{
    // Most links are on other sites, which the host as written shows without a copy of it or a parse.
    const QStringView host = HostText::hostIfValid(url);
    const QString key = host.contains(u"www.") ? host.toString().remove(QStringLiteral("www."))
                                               : QString::fromRawData(host.data(), host.size());
    const auto found = m_sites.find(key);
    if (found == m_sites.end() || !HostText::parses(url))
        return nullptr;
    return &found.value();
}

void FilingIndex::add(const SavedLink& link, qsizetype position)
{
    if (link.archivedAt || link.folder == SavedLink::kInbox)
        return;
    QList<Example>& examples = m_examples[link.folder];
    if (examples.size() < kExamplesKept || position < examples.constLast().position) {
        const auto at = std::upper_bound(examples.begin(), examples.end(), position,
                                         [](qsizetype p, const Example& e) { return p < e.position; });
        examples.insert(at, {position, link.id, Graphemes::left(link.title, kExampleLength)});
        if (examples.size() > kExamplesKept)
            examples.removeLast();
    }
    if (link.folder == FolderSettings::kOther)
        return;
    QHash<QString, Group>* folders = foldersOfSite(link.url);
    if (!folders)
        return;
    const auto found = folders->find(link.folder);
    if (found == folders->end())
        folders->insert(link.folder, {1, position});
    else
        *found = {found->count + 1, std::min(found->first, position)};
}

Sorter::Context FilingIndex::context(const SavedLink& link, bool allowNew, const FolderSettings& settings,
                                     bool aiNewFolders) const
{
    Sorter::Context context;
    context.folders = settings.sortChoices();
    const QSet<QString> choices(context.folders.cbegin(), context.folders.cend());
    const QString host = HostText::siteKey(link.url);

    for (const QString& choice : std::as_const(context.folders)) {
        context.notes.insert(choice, settings.note(choice));
        QStringList titles;
        for (const Example& example : m_examples.value(choice)) {
            if (example.id != link.id && titles.size() < kExamplesPerFolder)
                titles.append(example.title);
        }
        if (!titles.isEmpty())
            context.examples.insert(choice, titles);
    }

    if (!host.isEmpty()) {
        struct Ranked
        {
            QString folder;
            Group group;
        };
        QList<Ranked> ranked;
        const QHash<QString, Group> folders = m_sites.value(host);
        for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
            Group group = it.value();
            // The link counts as its own neighbour when it is filed already.
            if (!link.archivedAt && link.folder == it.key())
                --group.count;
            if (group.count > 0 && choices.contains(it.key()))
                ranked.append({it.key(), group});
        }
        std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            return a.group.count != b.group.count ? a.group.count > b.group.count : a.group.first < b.group.first;
        });
        for (const Ranked& entry : std::as_const(ranked))
            context.sameSite.append(entry.folder);
    }

    for (const QString& folder : settings.siteMoves().value(host)) {
        if (choices.contains(folder))
            context.siteHistory.append(folder);
    }
    context.allowNew = allowNew && aiNewFolders;
    context.avoid = settings.avoidFolders();
    return context;
}
