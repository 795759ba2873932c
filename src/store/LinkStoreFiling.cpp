// The filing side of the store: the folder set filing chooses from, resorts and summaries. Filing and
// summaries themselves follow the store's requests (Filing::follow()); the answers of the filing model are
// carried out by the filing dispatch.
#include "store/LinkStore.h"
#include "store/Notice.h"

QString LinkStore::note(const QString& folder) const
{
    return m_folderSettings.note(folder);
}

QStringList LinkStore::sortChoices() const
{
    return m_folderSettings.sortChoices();
}

void LinkStore::resort(const QSet<QUuid>& ids)
{
    QHash<QUuid, QString> from;
    change([&ids, &from](Edit& edit) {
        edit.editAll([&ids, &from](QList<SavedLink>& links) {
            bool changed = false;
            for (SavedLink& link : links) {
                if (ids.contains(link.id) && (link.folder != SavedLink::kInbox || link.noFit)) {
                    if (link.folder != SavedLink::kInbox)
                        from.insert(link.id, link.folder);
                    link.folder = SavedLink::kInbox;
                    link.noFit.reset();
                    changed = true;
                }
            }
            return changed;
        });
    });
    QList<SavedLink> batch;
    for (const SavedLink& link : std::as_const(m_links)) {
        if (ids.contains(link.id))
            batch.append(link);
    }
    // Filed even while auto-sort is off: the user asked.
    if (!batch.isEmpty())
        emit resortRequested(batch, from);
    m_notice.show(QStringLiteral("magic-wand-duotone"), resortNotice(ids.size()), {});
}

void LinkStore::summarise(SavedLink link)
{
    if (link.summary || m_summarising.contains(link.id))
        return;
    emit summaryRequested(link);
}

void LinkStore::summaryStarted(const QUuid& id)
{
    m_summarising.insert(id);
    m_summaryFailures.remove(id);
    emit summarisingChanged();
}

void LinkStore::summaryFinished(const QUuid& id, const std::optional<QString>& summary, const QString& failure)
{
    m_summarising.remove(id);
    // Kept before the change below is heard, so that whoever follows it finds why nothing came.
    if (!summary && !failure.isEmpty())
        m_summaryFailures.insert(id, failure);
    emit summarisingChanged();
    if (summary)
        change([&](Edit& edit) { return edit.edit(id, [&summary](SavedLink& s) { s.summary = summary; }); });
}

std::optional<QString> LinkStore::summaryFailure(const QUuid& id) const
{
    const auto found = m_summaryFailures.constFind(id);
    if (found == m_summaryFailures.cend())
        return std::nullopt;
    return *found;
}

QString LinkStore::resortNotice(qsizetype count)
{
    return QStringLiteral("Sorting %1 link%2…").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}
