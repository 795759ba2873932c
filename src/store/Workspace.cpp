/*
 * Routes the store's open requests to the named application, falling back to the default handler
 * when none is named or installed.
 */
#include "store/Workspace.h"

#include "store/LinkStore.h"

void Workspace::follow(const LinkStore& store)
{
    QObject::connect(&store, &LinkStore::openRequested, &store,
                     [this](const QUrl& url, const std::optional<QString>& appId) {
                         if (!appId || !openInApplication(url, *appId))
                             open(url);
                     });
}
