#include "filing/FilingRules.h"

#include "base/Graphemes.h"
#include "base/HostText.h"
#include "store/FolderSettings.h"

#include <algorithm>

namespace FilingRules {

namespace {

constexpr qsizetype kExamplesPerFolder = 3;
constexpr qsizetype kExampleLength = 70;

} // namespace

Sorter::Context sortContext(const SavedLink& link, bool allowNew, const QList<SavedLink>& links,
                            const FolderSettings& settings, bool aiNewFolders)
{
    Sorter::Context context;
    context.folders = settings.sortChoices();
    const QString host = HostText::siteKey(link.url);

    // Same-site groups in the order their folders first appear; sorted by size below.
    QList<QPair<QString, int>> sameSite;
    for (const SavedLink& other : links) {
        if (other.archivedAt || other.id == link.id || other.folder == SavedLink::kInbox ||
            !context.folders.contains(other.folder))
            continue;
        QStringList& examples = context.examples[other.folder];
        if (examples.size() < kExamplesPerFolder)
            examples.append(Graphemes::left(other.title, kExampleLength));
        if (other.folder == FolderSettings::kOther)
            continue;
        const QString otherHost = HostText::siteKey(other.url);
        if (otherHost.isEmpty() || otherHost != host)
            continue;
        auto group = std::find_if(sameSite.begin(), sameSite.end(),
                                  [&other](const auto& entry) { return entry.first == other.folder; });
        if (group == sameSite.end())
            sameSite.append({other.folder, 1});
        else
            ++group->second;
    }
    std::stable_sort(sameSite.begin(), sameSite.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& group : sameSite)
        context.sameSite.append(group.first);

    for (const QString& choice : context.folders)
        context.notes.insert(choice, settings.note(choice));
    for (const QString& folder : settings.siteMoves().value(host)) {
        if (context.folders.contains(folder))
            context.siteHistory.append(folder);
    }
    context.allowNew = allowNew && aiNewFolders;
    context.avoid = settings.avoidFolders();
    return context;
}

FolderColor newFolderColor(const QString& name, const QStringList& folderNames, const FolderColors& colors)
{
    QList<FolderColor> taken;
    for (const QString& folder : folderNames) {
        if (folder != name)
            taken.append(colors.color(folder));
    }
    for (FolderColor color : FolderColors::kAll) {
        if (!taken.contains(color))
            return color;
    }
    return FolderColors::standard(name);
}

QString lastResortFolder(const QStringList& choices, const FolderSettings& settings)
{
    const QString other = settings.folderRenames().value(FolderSettings::kOther, FolderSettings::kOther);
    if (choices.contains(other))
        return other;
    return choices.isEmpty() ? SavedLink::kInbox : choices.first();
}

} // namespace FilingRules
