#pragma once

#include "previews/HostResolver.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>

// A resolver that answers from a table, on the next turn of the event loop. Unknown names fail to resolve.
// Tests map "public" names to 127.0.0.1 to reach the fixture server.
class FakeHostResolver final : public HostResolver
{
public:
    void map(const QString& host, const QList<QHostAddress>& addresses) { m_table.insert(host, addresses); }
    void map(const QString& host, const QString& address) { map(host, {QHostAddress(address)}); }

    void lookup(const QString& host, QObject* context, Done done) override
    {
        m_lookups << host;
        QMetaObject::invokeMethod(
            context, [addresses = m_table.value(host), done = std::move(done)] { done(addresses); },
            Qt::QueuedConnection);
    }

    // Every name looked up, in order.
    const QStringList& lookups() const { return m_lookups; }

private:
    QHash<QString, QList<QHostAddress>> m_table;
    QStringList m_lookups;
};
