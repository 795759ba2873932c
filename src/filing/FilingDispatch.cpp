/*
 * Files batches of links through a decision function and writes each answer into the store. sort
 * and sortAgain wrap a batch in a shared Run; fileNext takes one link, builds its context from the
 * followed index, asks the decision, and on the answer carryOut applies it inside a delayed store
 * edit before a zero-delay timer starts the next link. One Followed record keeps the index for the
 * store filed last: currentIndex rebuilds it when the store or revision differs, followChanges
 * moves it along the store's change descriptions, and carryOut feeds it each answer directly.
 * Guarded pointers to the store and dispatch end a run quietly when either is gone.
 */
#include "filing/FilingDispatch.h"

#include "base/Graphemes.h"
#include "base/Prefs.h"
#include "filing/FilingRules.h"
#include "store/LinkStore.h"
#include "store/Notice.h"

#include <QPointer>
#include <QTimer>

// Shared by one batch's pending callbacks and timers, which keep it alive until the batch ends or
// the store is gone.
struct FilingDispatch::Run
{
    QPointer<LinkStore> store;
    QList<SavedLink> batch;     // the links as they were when the batch was made
    // Empty for a plain sort, so value(id) yields an empty `from`.
    QHash<QUuid, QString> from; // a re-sort's links: the folder each came from
    bool allowNew = false;
    qsizetype next = 0;
    qsizetype near = 0; // where the last link was found: the next is usually close by
};

// `services` is copied into the decision; `defaults` is held by reference.
FilingDispatch::FilingDispatch(const Sorter::Services& services, const Defaults& defaults, QObject* parent)
    : FilingDispatch(
          [services, &defaults](const Tab& tab, const Sorter::Context& context,
                                std::function<void(Sorter::Answer)> done) {
              Sorter::folder(tab, context, services, Prefs::aiSorting(defaults), std::move(done));
          },
          services, parent)
{}

FilingDispatch::FilingDispatch(Decide decide, const Sorter::Services& services, QObject* parent)
    : QObject(parent), m_decide(std::move(decide)), m_services(services)
{}

void FilingDispatch::followed(LinkStore& store)
{
    // The guarded pointer skips the work if the store is deleted meanwhile; currentIndex also
    // connects to the store's change signal.
    QTimer::singleShot(0, this, [this, store = QPointer<LinkStore>(&store)] {
        if (store)
            currentIndex(*store);
    });
}

void FilingDispatch::sort(LinkStore& store, const QList<SavedLink>& batch, bool allowNew)
{
    if (batch.isEmpty())
        return;
    auto run = std::make_shared<Run>();
    run->store = &store;
    run->batch = batch;
    run->allowNew = allowNew;
    fileNext(run);
}

void FilingDispatch::sortAgain(LinkStore& store, const QList<SavedLink>& batch, const QHash<QUuid, QString>& from)
{
    if (batch.isEmpty())
        return;
    auto run = std::make_shared<Run>();
    run->store = &store;
    run->batch = batch;
    run->from = from;
    // A re-sort may always propose a new folder, whatever the caller wants; the aiNewFolders
    // preference still gates it in the context.
    run->allowNew = true;
    fileNext(run);
}

void FilingDispatch::fileNext(const std::shared_ptr<Run>& run)
{
    // The end of a run: nothing is scheduled after this.
    if (!run->store || run->next >= run->batch.size())
        return;
    // Taken from the batch's snapshot and `next` advanced now, so the timer after the answer moves
    // on to the following link; the store's copy is re-read when the answer is carried out.
    const SavedLink link = run->batch.at(run->next++);
    const QPointer<FilingDispatch> self(this);
    LinkStore& store = *run->store;
    const Sorter::Context context = currentIndex(store).context(link, run->allowNew, store.folderSettings(),
                                                                Prefs::aiNewFolders(store.defaults()), store.links());
    m_decide(Tab{link.url, link.title}, context, [self, run, id = link.id](const Sorter::Answer& answer) {
        if (!self || !run->store)
            return;
        self->carryOut(*run, id, answer);
        // The next link waits for the event loop, so a long batch never holds the main thread.
        QTimer::singleShot(0, self, [self, run] { self->fileNext(run); });
    });
}

bool FilingDispatch::canSummarise() const
{
    return Sorter::canSummarise(m_services.model);
}

void FilingDispatch::summarise(const Tab& tab, SummaryDone done)
{
    Sorter::summaryOrWhy(tab, m_services, std::move(done));
}

// Built straight from the store's list by FilingRules, without the followed index.
Sorter::Context FilingDispatch::sortContext(const LinkStore& store, const SavedLink& link, bool allowNew)
{
    return FilingRules::sortContext(link, allowNew, store.links(), store.folderSettings(),
                                    Prefs::aiNewFolders(store.defaults()));
}

FilingIndex& FilingDispatch::currentIndex(LinkStore& store)
{
    Followed& followed = m_followed;
    // A different store: drop the old connection and index, and follow linksChanged of the new
    // one.
    if (followed.store != &store) {
        disconnect(followed.connection);
        followed.index.reset();
        followed.store = &store;
        followed.connection = connect(&store, &LinkStore::linksChanged, this, &FilingDispatch::followChanges);
    }
    // Rebuilt over the whole list whenever the index is missing or reflects another revision; both
    // marks then stand at the store's revision.
    if (!followed.index || followed.at != store.revision()) {
        followed.index.emplace(store.links());
        followed.heard = followed.at = store.revision();
    }
    return *followed.index;
}

void FilingDispatch::followChanges()
{
    Followed& followed = m_followed;
    if (!followed.index || !followed.store)
        return;
    const LinkStore& store = *followed.store;
    const LinkChanges& changes = store.changes();
    // LinkChanges::step picks one of three cases for the span from `heard` to the store's
    // revision.
    switch (changes.step(followed.heard, store.revision())) {
    case LinkChanges::Step::Skip:
        return;
    case LinkChanges::Step::Apply:
        // follow fails when it cannot account for the list, and then the index is dropped as on a
        // rebuild.
        if (followed.index->follow(changes, store.links())) {
            followed.at = changes.to();
            return;
        }
        break;
    case LinkChanges::Step::Rebuild:
        break;
    }
    // Gathered again when a context next asks for it.
    followed.index.reset();
}

void FilingDispatch::carryOut(Run& run, const QUuid& id, const Sorter::Answer& answer)
{
    LinkStore& store = *run.store;
    // The answer is heard of with the burst's write; the index takes it now, so the next link of the burst
    // finds it there. Any other change to the list is heard of at once.
    Followed& followed = m_followed;
    // The index is fed directly only while it reflects this store at its current revision;
    // otherwise it is left to be rebuilt.
    const bool exact = followed.store == &store && followed.index && followed.at == store.revision();
    const qsizetype position = exact ? store.indexOf(id, run.near) : -1;
    // The link's copy before the edit, needed to take it out of the index afterwards.
    const SavedLink before = position >= 0 ? store.links().at(position) : SavedLink();
    qsizetype filed = -1;
    // `filed` becomes the position the link was filed at, or stays -1.
    store.changeSoon(
        [&](LibraryEdit& edit) { filed = applyFiling(store, edit, id, answer, run.near, run.from.value(id)); });
    // The next link's search starts where this one was filed.
    if (filed >= 0)
        run.near = filed;
    // Unless the change was heard of already, while it was made.
    if (exact && followed.index && followed.at != store.revision()) {
        if (position >= 0)
            followed.index->took(before, store.links().at(position), position);
        followed.at = store.revision();
    }
}

qsizetype FilingDispatch::applyFiling(LinkStore& store, LibraryEdit& edit, const QUuid& id,
                                      const Sorter::Answer& answer, qsizetype near, const QString& from)
{
    // The summary is stored only where the link has none, even when it is no longer in Inbox.
    if (answer.summary) {
        edit.edit(
            id,
            [&answer](SavedLink& link) {
                if (!link.summary)
                    link.summary = answer.summary;
            },
            near);
    }
    const qsizetype position = store.indexOf(id, near);
    if (position < 0 || store.links().at(position).folder != SavedLink::kInbox)
        return -1;
    const QString title = store.links().at(position).title;
    const QStringList choices = store.sortChoices();
    const Sorter::Result& result = answer.result;
    // A re-sorted link came from a folder the user chose: it leaves it only for a folder the model itself named.
    // A guess (the keyword rule, a last resort) is no reason to take it out of there.
    const bool userFolder = !from.isEmpty() && (choices.contains(from) || store.folderNames().contains(from));
    QString target;
    // Example: a link re-sorted from a user's folder "Work" with a keyword-rule answer of
    // "Reading" goes back to "Work".
    if (userFolder && (answer.basis != Sorter::Basis::ModelChoice || result.kind == Sorter::Result::Kind::None)) {
        target = from;
    } else if (result.kind == Sorter::Result::Kind::None) {
        edit.edit(
            id, [](SavedLink& link) { link.noFit = true; }, position);
        return -1;
    } else if (result.kind == Sorter::Result::Kind::New && !choices.contains(result.name) &&
               !store.folders().folderNameProblem(result.name)) {
        store.folders().addFolder(result.name);
        store.folderColors().set(FilingRules::newFolderColor(result.name, store.folderNames(), store.folderColors()),
                                 result.name);
        store.notice().show(QStringLiteral("folder-plus-duotone"),
                            QStringLiteral("Brambin made a folder “") + result.name + QStringLiteral("” for ") +
                                Graphemes::left(title, 40),
                            {});
        target = result.name;
    } else {
        target = store.folderSettings().folderRenames().value(result.name, result.name);
    }
    // sortChoices is read again because a folder may have just been added; a target equal to
    // `from` is kept even when it is not a choice.
    if (target != from && !store.sortChoices().contains(target))
        target = userFolder ? from : FilingRules::lastResortFolder(choices, store.folderSettings());
    edit.edit(
        id, [&target](SavedLink& link) { link.folder = target; }, position);
    // Filing back into Inbox does not count as filed.
    return target == SavedLink::kInbox ? -1 : position;
}
