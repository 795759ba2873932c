#include "store/NewLinks.h"

#include "base/Clock.h"
#include "base/HostText.h"
#include "base/Prefs.h"
#include "base/Scheduler.h"
#include "store/LinkStore.h"

#include <QPointer>
#include <QSet>
#include <algorithm>
#include <chrono>

namespace {

// Up to this many new links are looked for one by one.
constexpr qsizetype kFewLinks = 16;

} // namespace

QString NewLink::titleOrHost(const std::optional<QString>& title, const QString& url)
{
    return title && !title->isEmpty() ? *title : HostText::displayHost(url);
}

NewLinks::Outcome NewLinks::save(const NewLink& wanted, const Options& options)
{
    const QList<SavedLink>& links = m_store.links();
    const auto sameAddress = [&wanted](const SavedLink& link) { return link.url == wanted.url; };
    auto same = links.cend();
    // Most saves bring an address the library lacks, which the tally tells without a walk.
    const bool mayHold = m_store.mayHoldAddress(wanted.url);
    if (mayHold && options.lookup == Lookup::ArchivedFirst)
        same = std::find_if(links.cbegin(), links.cend(),
                            [&](const SavedLink& link) { return link.archivedAt && sameAddress(link); });
    if (mayHold && same == links.cend())
        same = std::find_if(links.cbegin(), links.cend(), sameAddress);
    if (same != links.cend()) {
        if (!same->archivedAt)
            return {Outcome::Kind::Found, *same, true};
        const QUuid id = same->id;
        const bool written =
            m_store.change([&id](LibraryEdit& edit) { edit.edit(id, [](SavedLink& l) { l.archivedAt.reset(); }); });
        return {Outcome::Kind::Restored, *m_store.find(id), written};
    }

    if (options.admit)
        options.admit();
    const SavedLink made = make(wanted, m_store.clock().now());
    const bool written = m_store.change([&made](LibraryEdit& edit) { edit.prepend(made); });
    const Outcome outcome{Outcome::Kind::Added, *m_store.find(made.id), written};
    if (options.preview)
        options.preview(made.url);
    if (options.summary && !(Prefs::autoSort(m_store.defaults()) && Prefs::aiSorting(m_store.defaults())))
        m_store.summarise(outcome.link);
    if (!wanted.folder)
        fileLater({made.id});
    return outcome;
}

bool NewLinks::saveAll(const QList<NewLink>& wanted)
{
    const QDateTime now = m_store.clock().now();
    QList<SavedLink> made;
    made.reserve(wanted.size());
    QList<QUuid> unfiled;
    for (const NewLink& link : wanted) {
        made.append(make(link, now));
        if (!link.folder)
            unfiled.append(made.last().id);
    }
    // Written even when nothing came: the import's answer stands on a library that is on disk.
    const bool written = m_store.change([&made](LibraryEdit& edit) {
        edit.editAll([&made](QList<SavedLink>& links) {
            links += made;
            return !made.isEmpty();
        });
    });
    if (!unfiled.isEmpty())
        fileLater(unfiled);
    return written;
}

SavedLink NewLinks::make(const NewLink& wanted, const QDateTime& now) const
{
    SavedLink link = SavedLink::make(wanted.url, wanted.title, wanted.folder.value_or(SavedLink::kInbox),
                                     wanted.savedAt.value_or(now));
    link.source = wanted.source;
    link.sourceID = wanted.sourceID;
    return link;
}

void NewLinks::fileLater(const QList<QUuid>& ids)
{
    // Whether filing is on is the user's choice at the moment of saving.
    if (!Prefs::autoSort(m_store.defaults()))
        return;
    const QPointer<LinkStore> store(&m_store);
    m_store.scheduler().after(std::chrono::milliseconds(0), [store, ids] {
        if (!store)
            return;
        // The links as they stand now, in library order: one deleted meanwhile is left out, one moved is left
        // to the dispatch. A few new links are found near the front, where they were put, without a walk over
        // every link.
        QList<SavedLink> batch;
        const QList<SavedLink>& links = store->links();
        if (ids.size() <= kFewLinks) {
            QList<qsizetype> found;
            for (const QUuid& id : ids) {
                if (const qsizetype at = store->indexOf(id); at >= 0 && !found.contains(at))
                    found.append(at);
            }
            std::sort(found.begin(), found.end());
            for (const qsizetype at : std::as_const(found))
                batch.append(links.at(at));
        } else {
            const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
            for (const SavedLink& link : links) {
                if (wanted.contains(link.id))
                    batch.append(link);
            }
        }
        if (!batch.isEmpty())
            store->sortInBackground(batch, true, false);
    });
}
