/*
 * Connects a store's filing, re-sorting and summary requests to this filing's virtual methods,
 * then calls followed(). The store is each connection's context, so the connections end with the
 * store.
 */
#include "store/Filing.h"

#include "store/LinkStore.h"

#include <QPointer>

void Filing::follow(LinkStore& store)
{
    QObject::connect(&store, &LinkStore::filingRequested, &store,
                     [this, &store](const QList<SavedLink>& batch, bool allowNew) { sort(store, batch, allowNew); });
    QObject::connect(&store, &LinkStore::resortRequested, &store,
                     [this, &store](const QList<SavedLink>& batch, const QHash<QUuid, QString>& from) {
                         sortAgain(store, batch, from);
                     });
    QObject::connect(&store, &LinkStore::summaryRequested, &store, [this, &store](const SavedLink& link) {
        // Without a model the link never counts as being summarised.
        if (!canSummarise())
            return;
        // Told first, so the store counts the link as being summarised before done can report.
        store.summaryStarted(link.id);
        summarise(Tab{link.url, link.title},
                  [self = QPointer<LinkStore>(&store), id = link.id](std::optional<QString> summary, QString failure) {
                      if (self)
                          self->summaryFinished(id, summary, failure);
                  });
    });
    followed(store);
}
