/*
 * Forwards each notice the store posts to show; the connection ends when the store is destroyed.
 */
#include "store/Notice.h"

#include "store/LinkStore.h"

void Notice::follow(const LinkStore& store)
{
    QObject::connect(&store, &LinkStore::noticePosted, &store,
                     [this](const QString& icon, const QString& text, const Undo& undo) { show(icon, text, undo); });
}
