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

    // Reads what the system holds for this connection now, at most kReceiveBudget bytes, without waiting; the
    // rest is left for the next turn of the event loop, so no peer holds the thread however fast it sends.
    // Returns whether bytes arrived or the peer finished; `readyRead` is not emitted for them.
    bool receive();
    // Takes the bytes received so far.
    QByteArray takeReceived() { return std::exchange(m_received, QByteArray()); }

    static constexpr qsizetype kReceiveBudget = 256 * 1024;
    // After the answer, bytes the peer still sends are thrown away up to this many while its close is
    // awaited; then nothing more is read, and the connection waits for whoever closes it.
    static constexpr qsizetype kDiscardLimit = 64 * 1024;
    // The peer has sent all it will send (it may still be waiting for the answer).
    bool peerFinished() const { return m_peerFinished; }

    // Queues bytes; they go out as the system takes them.
    void write(const QByteArray& bytes);
    // Everything written has been handed to the system, which delivers it even if the connection is closed now.
    bool flushed() const { return m_outgoing.isEmpty(); }
    // Ends the sending side once everything written is out, then waits for the peer to close its side (what
    // it still sends is thrown away, up to kDiscardLimit), so the answer is never cut short by a reset;
    // `closed` follows.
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
    qsizetype m_discarded = 0;
    bool m_peerFinished = false;
    bool m_finishing = false; // finish() asked for: end the sending side once m_outgoing is out
    bool m_sendingEnded = false;
};
