// The filing side of the store: what the filing model is offered and told, and how its answers, resorts and
// summaries change the library.
#include "store/Filing.h"
#include "store/FilingRules.h"
#include "store/Graphemes.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "store/Prefs.h"

#include <QPointer>

namespace {

const SavedLink* findLink(const QList<SavedLink>& links, const QUuid& id)
{
    const auto it = std::find_if(links.begin(), links.end(), [&id](const SavedLink& link) { return link.id == id; });
    return it == links.end() ? nullptr : &*it;
}

} // namespace

QString LinkStore::note(const QString& folder) const
{
    return FilingRules::note(m_folderSettings, folder);
}

QStringList LinkStore::sortChoices() const
{
    return FilingRules::sortChoices(m_folderSettings);
}

Sorter::Context LinkStore::sortContext(const SavedLink& link, bool allowNew) const
{
    return FilingRules::sortContext(link, allowNew, m_links, m_folderSettings, Prefs::aiNewFolders(m_defaults));
}

void LinkStore::applyFiling(const QUuid& id, const Sorter::Answer& answer)
{
    if (answer.summary) {
        editLink(id, [&answer](SavedLink& link) {
            if (!link.summary)
                link.summary = answer.summary;
        });
    }
    const SavedLink* stored = findLink(m_links, id);
    if (!stored || stored->folder != SavedLink::kInbox) {
        persist();
        return;
    }
    const QString title = stored->title;
    const QStringList choices = sortChoices();
    const Sorter::Result& result = answer.result;

    if (result.kind == Sorter::Result::Kind::None) {
        editLink(id, [](SavedLink& link) { link.noFit = true; });
        persist();
        return;
    }

    QString target;
    if (result.kind == Sorter::Result::Kind::New && !choices.contains(result.name) &&
        !m_folders.folderNameProblem(result.name)) {
        m_folders.addFolder(result.name);
        m_folderColors.set(FilingRules::newFolderColor(result.name, folderNames(), m_folderColors), result.name);
        m_notice.show(QStringLiteral("folder-plus-duotone"),
                      QStringLiteral("Brambin made a folder “") + result.name + QStringLiteral("” for ") +
                          Graphemes::left(title, 40),
                      {});
        target = result.name;
    } else {
        target = m_folderSettings.folderRenames().value(result.name, result.name);
    }
    if (!sortChoices().contains(target))
        target = FilingRules::lastResortFolder(choices, m_folderSettings);
    editLink(id, [&target](SavedLink& link) { link.folder = target; });
    persist();
}

void LinkStore::resort(const QSet<QUuid>& ids)
{
    editLinks([&ids](QList<SavedLink>& links) {
        bool changed = false;
        for (SavedLink& link : links) {
            if (ids.contains(link.id) && (link.folder != SavedLink::kInbox || link.noFit)) {
                link.folder = SavedLink::kInbox;
                link.noFit.reset();
                changed = true;
            }
        }
        return changed;
    });
    persist();
    QList<SavedLink> batch;
    for (const SavedLink& link : std::as_const(m_links)) {
        if (ids.contains(link.id))
            batch.append(link);
    }
    if (!batch.isEmpty())
        sortInBackground(batch, true, true);
    m_notice.show(QStringLiteral("magic-wand-duotone"), FilingRules::resortNotice(ids.size()), {});
}

void LinkStore::summarise(SavedLink link)
{
    if (!m_filing || !m_filing->canSummarise() || link.summary || m_summarising.contains(link.id))
        return;
    m_summarising.insert(link.id);
    emit summarisingChanged();
    const QPointer<LinkStore> self(this);
    m_filing->summarise(Tab{link.url, link.title}, [self, id = link.id](std::optional<QString> summary) {
        if (!self)
            return;
        self->m_summarising.remove(id);
        emit self->summarisingChanged();
        if (summary && self->editLink(id, [&summary](SavedLink& stored) { stored.summary = summary; }))
            self->persist();
    });
}
