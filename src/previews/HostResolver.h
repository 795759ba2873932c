#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

// Turns a host name into addresses. Injected wherever a name is looked up, so that tests decide what a name
// resolves to (the test machine has no outside network) and so that the address that was vetted is the one
// connected to.
class HostResolver
{
public:
    using Done = std::function<void(const QList<QHostAddress>&)>;

    virtual ~HostResolver() = default;
    // Looks `host` up without blocking and calls `done` once, later, on the calling thread: with the addresses
    // in the resolver's order, or with none when the lookup failed. Never calls `done` once `context` is gone.
    virtual void lookup(const QString& host, QObject* context, Done done) = 0;
};

// The system's resolver (QHostInfo).
class SystemHostResolver final : public HostResolver
{
public:
    void lookup(const QString& host, QObject* context, Done done) override;
};
