#pragma once

#include "filing/FilingIndex.h"
#include "filing/Sorter.h"
#include "store/Filing.h"
#include "store/LinkStore.h"
#include "store/SavedLink.h"

#include <QObject>
#include <QPointer>
#include <memory>

class Defaults;

// Filing by the filing model: each batch is one run that files its links in order, one at a time. For each
// link it asks the model with a fresh context (so a folder made for an earlier link is already a choice),
// waits, lets the store carry out the answer, and yields to the event loop before the next link. Several
// runs may be under way at once; they meet only on the main thread, where the store re-reads each link.
//
// What the contexts need from the library is gathered once (FilingIndex) and then follows the store's change
// descriptions, across runs; each answer is taken into it at once, and the answers reach the file in one
// delayed write per burst (LinkStore::changeSoon()), so a link costs about the same whatever the size of the
// library.
class FilingDispatch final : public QObject, public Filing
{
    Q_OBJECT
public:
    // One decision: answers through `done`, later, on the main thread.
    using Decide =
        std::function<void(const Tab& tab, const Sorter::Context& context, std::function<void(Sorter::Answer)> done)>;

    // Files with the filing model. `services`: the language model and the page reader; `defaults`: read for
    // the "aiSorting" switch at each decision. Both must outlive the dispatch.
    FilingDispatch(const Sorter::Services& services, const Defaults& defaults, QObject* parent = nullptr);
    // Files with any decision, so tests can script the answers; summaries still use `services`.
    FilingDispatch(Decide decide, const Sorter::Services& services, QObject* parent = nullptr);

    // Gathers the index over the library on the event loop's next turn.
    void followed(LinkStore& store) override;
    void sort(LinkStore& store, const QList<SavedLink>& batch, bool allowNew) override;
    // A link leaves the folder of the user's it came from (while that folder exists) only for a folder the model
    // itself names: by the keyword rule, or when the model names none, it goes back where it was.
    void sortAgain(LinkStore& store, const QList<SavedLink>& batch, const QHash<QUuid, QString>& from) override;
    bool canSummarise() const override;
    void summarise(const Tab& tab, SummaryDone done) override;

    // What the filing model is told about `link`.
    static Sorter::Context sortContext(const LinkStore& store, const SavedLink& link, bool allowNew);

private:
    // Carries out the model's answer for the link with `id`: stores a summary it lacks, and when the link is
    // still in Inbox files it into the answer's folder (creating a proposed one) or marks it as fitting
    // nowhere. A link moved or deleted meanwhile is left alone. Answers the position of the link when it was
    // filed into a folder, else -1. `near`: where the link is expected.
    // `from`: the folder a re-sorted link came from, else empty; it goes back there unless the model chose.
    static qsizetype applyFiling(LinkStore& store, LinkStore::Edit& edit, const QUuid& id, const Sorter::Answer& answer,
                                 qsizetype near, const QString& from);
    struct Run;
    void fileNext(const std::shared_ptr<Run>& run);
    void carryOut(Run& run, const QUuid& id, const Sorter::Answer& answer);
    // The index over the list of `store` as it stands now.
    FilingIndex& currentIndex(LinkStore& store);
    void followChanges();

    Decide m_decide;
    Sorter::Services m_services;
    // The index over the list of the store filed last, kept while it can follow the store's changes.
    struct Followed
    {
        QPointer<LinkStore> store;
        std::optional<FilingIndex> index;
        quint64 heard = 0; // the revision the last description it took in ends at
        quint64 at = 0;    // the revision it reflects
        QMetaObject::Connection connection;
    };
    Followed m_followed;
};
