/*
 * Adapts the Qt host lookup to the resolver interface; a lookup that reports any error gives an
 * empty address list.
 */
#include "previews/HostResolver.h"

#include <QHostInfo>

void SystemHostResolver::lookup(const QString& host, QObject* context, Done done)
{
    QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& info) {
        done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
}
