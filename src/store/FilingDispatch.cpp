/*
 * Files a batch of saved links one at a time. sort packs the store, a copy of the batch and a
 * cursor into a shared Run. fileNext asks the decide function about the next link; once the answer
 * comes back, it applies the answer to the store and schedules the following link. The Run lives
 * as long as any pending answer holds it. Summary requests go to Sorter with the same services.
 */
#include "store/FilingDispatch.h"

#include "store/LinkStore.h"
#include "store/Prefs.h"

#include <QPointer>
#include <QTimer>

struct FilingDispatch::Run
{
    QPointer<LinkStore> store;
    QList<SavedLink> batch; // the links as they were when the batch was made
    bool allowNew = false;
    qsizetype next = 0;
};

// Reads the aiSorting preference at every decision, so a change applies from the next link on.
// defaults is captured by reference, so it has to outlive the dispatcher.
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

void FilingDispatch::sort(LinkStore& store, const QList<SavedLink>& batch, bool allowNew)
{
    if (batch.isEmpty())
        return;
    fileNext(std::make_shared<Run>(Run{&store, batch, allowNew, 0}));
}

void FilingDispatch::fileNext(const std::shared_ptr<Run>& run)
{
    if (!run->store || run->next >= run->batch.size())
        return;
    const SavedLink link = run->batch.at(run->next++);
    // Answers may arrive after the dispatcher is destroyed; the QPointer lets the callback notice
    // that instead of calling into a dead object.
    const QPointer<FilingDispatch> self(this);
    m_decide(Tab{link.url, link.title}, run->store->sortContext(link, run->allowNew),
             [self, run, id = link.id](const Sorter::Answer& answer) {
                 // A store or dispatcher that is gone ends the batch quietly, and the rest of its
                 // links stay unfiled.
                 if (!self || !run->store)
                     return;
                 run->store->applyFiling(id, answer);
                 // The next link waits for the event loop, so a long batch never holds the main thread.
                 QTimer::singleShot(0, self, [self, run] { self->fileNext(run); });
             });
}

bool FilingDispatch::canSummarise() const
{
    return Sorter::canSummarise(m_services.model);
}

void FilingDispatch::summarise(const Tab& tab, std::function<void(std::optional<QString>)> done)
{
    Sorter::summary(tab, m_services, std::move(done));
}
