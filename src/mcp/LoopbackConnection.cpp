/*
 * Drives an accepted socket with non-blocking recv and send, woken by QSocketNotifier. Received
 * bytes collect in m_received until finish(); after that they are only counted and thrown away.
 * Writes queue in m_outgoing, and a write notifier is made only when the system would block.
 * finish() shuts the sending side once the queue is empty. The descriptor is closed when both
 * sides have ended, on an error, or on abort.
 */
#include "mcp/LoopbackConnection.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr qsizetype kReadPiece = 65'536;
}

LoopbackConnection::LoopbackConnection(qintptr descriptor, QObject* parent) : QObject(parent), m_fd(int(descriptor))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &LoopbackConnection::readAvailable);
}

LoopbackConnection::~LoopbackConnection()
{
    close(false);
}

void LoopbackConnection::readAvailable()
{
    // While finishing, drained bytes raise no readyRead, so the request is not read again.
    if (receive() && !m_finishing)
        emit readyRead();
}

bool LoopbackConnection::receive()
{
    bool arrived = false;
    for (qsizetype budget = kReceiveBudget; m_fd >= 0 && budget > 0;) {
        char buffer[kReadPiece];
        // Each read is capped by what is left of the budget: with 256 KiB and a 64 KiB buffer, at
        // most four full reads happen per turn.
        const ssize_t n = ::recv(m_fd, buffer, size_t(std::min<qsizetype>(budget, sizeof buffer)), 0);
        if (n > 0) {
            budget -= n;
            arrived = true;
            // Once the answer is on its way, the peer's further bytes are only drained, and only so many.
            if (!m_finishing) {
                m_received.append(buffer, n);
                continue;
            }
            m_discarded += n;
            // Past kDiscardLimit the read notifier is switched off, so the loop is no longer woken
            // for this peer.
            if (m_discarded > kDiscardLimit) {
                m_readable->setEnabled(false);
                break;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0) {
            close(true);
            return false;
        }
        // End of stream: the peer sends no more, but may still read.
        m_peerFinished = true;
        m_readable->setEnabled(false);
        // Both sides have ended, so nothing remains to send or wait for.
        if (m_sendingEnded) {
            close(true);
            return false;
        }
        return true;
    }
    return arrived;
}

void LoopbackConnection::write(const QByteArray& bytes)
{
    if (m_fd < 0 || m_sendingEnded)
        return;
    m_outgoing += bytes;
    writePending();
}

void LoopbackConnection::finish()
{
    if (m_fd < 0)
        return;
    m_finishing = true;
    writePending();
}

void LoopbackConnection::writePending()
{
    while (m_fd >= 0 && !m_outgoing.isEmpty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error handled below, instead of
        // SIGPIPE.
        const ssize_t sent = ::send(m_fd, m_outgoing.constData(), size_t(m_outgoing.size()), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Made only now: most answers go out at once, and most connections never get one.
            if (!m_writable) {
                m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
                connect(m_writable, &QSocketNotifier::activated, this, &LoopbackConnection::writePending);
            }
            m_writable->setEnabled(true);
            return;
        }
        if (sent < 0) {
            close(true);
            return;
        }
        // A partial send removes only what the system took; the loop sends the rest or waits for
        // the notifier.
        m_outgoing.remove(0, sent);
    }
    if (m_fd < 0)
        return;
    if (m_writable)
        m_writable->setEnabled(false);
    // m_sendingEnded makes the shutdown happen once, however often writePending runs after
    // finish().
    if (m_finishing && !m_sendingEnded) {
        m_sendingEnded = true;
        ::shutdown(m_fd, SHUT_WR);
        // The peer already ended its side, so receive() will not see an end of stream again to
        // close it.
        if (m_peerFinished)
            close(true);
    }
}

void LoopbackConnection::abort()
{
    close(false);
}

void LoopbackConnection::close(bool announce)
{
    if (m_fd < 0)
        return;
    // Closing may come from a notifier's own signal: the notifiers are stopped now and go later.
    for (QSocketNotifier* notifier : {m_readable, m_writable}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    // With m_fd set to -1 below, a later close() or the destructor returns at once.
    m_readable = m_writable = nullptr;
    ::close(m_fd);
    m_fd = -1;
    if (announce)
        emit closed();
}
