#pragma once

#include <QByteArray>
#include <QObject>
#include <utility>

class QSocketNotifier;

// One accepted agent connection, moved with the system's socket calls rather than QTcpSocket: QTcpSocket ends
// the whole connection on the peer's first end of stream, so a peer that closes only its sending side after
// its request (`nc -N`, Node's socket.end(data)) would never get the answer. Here the peer's end of stream is
// only reported, and the connection stays open for the answer.
class LoopbackConnection : public QObject
{
    Q_OBJECT
public:
    // Takes over `descriptor`, an accepted stream socket, and closes it when it goes.
    explicit LoopbackConnection(qintptr descriptor, QObject* parent = nullptr);
    ~LoopbackConnection() override;

    // Takes the bytes received so far.
    QByteArray takeReceived() { return std::exchange(m_received, QByteArray()); }
    // The peer has sent all it will send (it may still be waiting for the answer).
    bool peerFinished() const { return m_peerFinished; }

    // Queues bytes; they go out as the system takes them.
    void write(const QByteArray& bytes);
    // Ends the sending side once everything written is out, then waits for the peer to close its side (what
    // it still sends is thrown away), so the answer is never cut short by a reset; `closed` follows.
    void finish();
    // Closes at once; `closed` is not emitted.
    void abort();

signals:
    // Bytes arrived, or the peer finished sending.
    void readyRead();
    // The connection is over: finished and closed by the peer, or broken.
    void closed();

private:
    void readAvailable();
    void writePending();
    void close(bool announce);

    int m_fd = -1;
    QSocketNotifier* m_readable = nullptr;
    QSocketNotifier* m_writable = nullptr;
    QByteArray m_received;
    QByteArray m_outgoing;
    bool m_peerFinished = false;
    bool m_finishing = false; // finish() asked for: end the sending side once m_outgoing is out
    bool m_sendingEnded = false;
};
