#include "app/SingleInstance.h"

#include "base/Defaults.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray kReopen = "reopen\n";
const QByteArray kPluck = "pluck\n";
const QByteArray kDone = "done\n";
// No request is longer; a client that sends more without a line's end is not one of ours.
constexpr qint64 kLongestRequest = 16;

// The folder of the lock and the socket: the user's runtime folder when the desktop has one.
QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_lock(runtimeFolder() + QLatin1Char('/') + m_name + ".lock")
{
    // A lock left by a process that died is taken over at once.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultName()
{
    const QString settings = Defaults::domainPath(QString::fromLatin1(Defaults::kDomain));
    const QByteArray digest = QCryptographicHash::hash(settings.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("brambin-") + QString::fromLatin1(digest.left(16));
}

QString SingleInstance::socketPath() const
{
    return runtimeFolder() + QLatin1Char('/') + m_name + QStringLiteral(".socket");
}

SingleInstance::Role SingleInstance::claim()
{
    if (!m_lock.tryLock(0))
        return Role::Second;
    // A socket file left by a first start that died would refuse the listen.
    QLocalServer::removeServer(socketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        qWarning().noquote() << "Brambin: a second start will not find this one:" << m_server->errorString();
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::answer);
    return Role::First;
}

void SingleInstance::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the known requests are answered; anything else is closed unanswered.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest)
                    socket->disconnectFromServer();
                return;
            }
            const QByteArray line = socket->readLine(kLongestRequest + 1);
            const bool reopen = line == kReopen;
            const bool pluck = line == kPluck;
            if (reopen)
                emit reopenAsked();
            if (pluck)
                emit pluckAsked();
            if (reopen || pluck)
                socket->write(kDone);
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::ask(Request request, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The first start listens right after it takes the lock; give it that moment.
    while (true) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(qMax<qint64>(0, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    socket.write(request == Request::Pluck ? kPluck : kReopen);
    if (!socket.waitForBytesWritten(int(qMax<qint64>(0, deadline.remainingTime()))))
        return false;
    QByteArray reply;
    while (reply.size() < kDone.size()) {
        if (!socket.waitForReadyRead(int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
        reply += socket.readAll();
    }
    return reply.startsWith(kDone);
}
