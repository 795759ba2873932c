#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running application per user: the first start holds a lock and listens on a local socket; a later
// start finds the lock taken, asks the first over the socket to reopen, waits for its answer and ends. The
// first answers only once its event loop runs, so a start that comes while the first is still starting up
// waits for it instead of making a second store.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role
    {
        First,
        Second,
    };

    // `name` tells instances apart: starts with the same name are one application.
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The name for this user's application with its settings: starts that share the settings file share
    // the name, and a test's private home gets a name of its own.
    static QString defaultName();

    // Takes the lock and listens (First), or finds another start holding it (Second).
    Role claim();
    // What a second start asks of the first.
    enum class Request
    {
        Reopen,
        Pluck,
    };
    // From a second start: asks the first and waits up to `timeoutMs` for its answer. False when the first
    // could not be reached or did not answer.
    bool ask(Request request, int timeoutMs) const;

    QString socketPath() const;

signals:
    // Another start asked this one to reopen; answered once the slots connected here have run.
    void reopenAsked();
    // Another start asked this one to pluck the front tab (`brambin --pluck`); answered likewise.
    void pluckAsked();

private:
    void answer();

    QString m_name;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
