/*
 * Builds the inputs for filing from the folder settings: the folders a link may go to and each
 * folder's description. For one link it adds a context with example titles per folder, the folders
 * that already hold links from its site, and the folders the user moved that site into. It also
 * picks a colour for a new folder, the folder to fall back on, and the text shown while links are
 * sorted.
 */
#include "store/FilingRules.h"

#include "store/FolderSettings.h"
#include "store/Graphemes.h"
#include "store/HostText.h"

#include <algorithm>

namespace FilingRules {

namespace {

constexpr qsizetype kExamplesPerFolder = 3;
constexpr qsizetype kExampleLength = 70;

} // namespace

// The user's note wins. Otherwise the built-in whose user name is this folder, the first such in
// key order, supplies the built-in note; a name nobody renamed to is looked up as itself. With no
// note the result is an empty string.
QString note(const FolderSettings& settings, const QString& folder)
{
    const auto written = settings.folderNotes().constFind(folder);
    if (written != settings.folderNotes().constEnd())
        return written.value();
    QString builtIn = folder;
    const FolderSettings::NameMap& renames = settings.folderRenames();
    for (auto it = renames.begin(); it != renames.end(); ++it) {
        if (it.value() == folder) {
            builtIn = it.key();
            break;
        }
    }
    return Sorter::builtInNotes.value(builtIn);
}

QStringList sortChoices(const FolderSettings& settings)
{
    QStringList choices;
    const auto add = [&choices](const QString& name) {
        if (!choices.contains(name))
            choices.append(name);
    };
    for (const QString& builtIn : Sorter::folders) {
        if (!settings.deletedBuiltIns().contains(builtIn))
            add(settings.folderRenames().value(builtIn, builtIn));
    }
    for (const QString& custom : settings.customFolders())
        add(custom);
    return choices;
}

Sorter::Context sortContext(const SavedLink& link, bool allowNew, const QList<SavedLink>& links,
                            const FolderSettings& settings, bool aiNewFolders)
{
    Sorter::Context context;
    context.folders = sortChoices(settings);
    const QString host = HostText::siteKey(link.url);

    // Same-site groups in the order their folders first appear; sorted by size below.
    QList<QPair<QString, int>> sameSite;
    for (const SavedLink& other : links) {
        // Archived links, the link itself, Inbox links and links in folders no longer offered give
        // neither examples nor site matches.
        if (other.archivedAt || other.id == link.id || other.folder == SavedLink::kInbox ||
            !context.folders.contains(other.folder))
            continue;
        QStringList& examples = context.examples[other.folder];
        if (examples.size() < kExamplesPerFolder)
            examples.append(Graphemes::left(other.title, kExampleLength));
        // Other still contributes examples but never counts as a same-site folder; an empty site
        // key matches nothing.
        if (other.folder == Sorter::other)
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
    // Most links from the site come first, and ties keep the order of first appearance. For
    // example, Dev, Reading, Dev, Reading, Reading gives Reading (3) then Dev (2), while two each
    // would put Dev first.
    std::stable_sort(sameSite.begin(), sameSite.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& group : sameSite)
        context.sameSite.append(group.first);

    for (const QString& choice : context.folders)
        context.notes.insert(choice, note(settings, choice));
    // Keeps the order stored in siteMoves and drops folders that are no longer choices.
    for (const QString& folder : settings.siteMoves().value(host)) {
        if (context.folders.contains(folder))
            context.siteHistory.append(folder);
    }
    context.allowNew = allowNew && aiNewFolders;
    context.avoid = settings.avoidFolders();
    return context;
}

// Picks the first colour in kAll order that no other folder shows, e.g. Rose when the others show
// Blue and Lavender. The folder's own name is left out, so its current colour can be reused. With
// all seven taken, the name's standard colour is used.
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
    const QString other = settings.folderRenames().value(Sorter::other, Sorter::other);
    if (choices.contains(other))
        return other;
    return choices.isEmpty() ? SavedLink::kInbox : choices.first();
}

QString resortNotice(qsizetype count)
{
    // One gives "Sorting 1 link…", three gives "Sorting 3 links…".
    return QStringLiteral("Sorting %1 link%2…").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace FilingRules
