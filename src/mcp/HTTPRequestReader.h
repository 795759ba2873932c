#pragma once

#include "mcp/HTTPRequest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Reads the one request of a connection from its bytes as they arrive. Each byte is looked at once: the
// search for the blank line resumes where the last one stopped, and the head is read once, when it is whole.
class HTTPRequestReader
{
public:
    // A head larger than this is refused without an answer.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    enum class State
    {
        Reading,      // more must arrive (also while a head that makes no request waits for the peer to close)
        Complete,     // request() holds the request
        TooLarge,     // more than HTTPRequest::kMaxBytes arrived: answered 413
        HeadTooLarge, // no blank line within kMaxHeadBytes: closed without an answer
        Refused,      // a head read two ways (HTTPRequest::Head::ambiguous) or malformed chunks: answered 400
    };

    State feed(QByteArrayView bytes);
    // The head is read and asks for "100 Continue" before its body, which has not all come yet.
    bool awaitsContinue() const { return m_head && m_head->expectsContinue && !m_request; }
    const std::optional<HTTPRequest>& request() const { return m_request; }
    qsizetype received() const { return m_received; }

private:
    QByteArray m_buffer;
    qsizetype m_received = 0;
    qsizetype m_scanned = 0; // no blank line starts before here
    qsizetype m_bodyStart = -1;
    bool m_unreadable = false;               // the head makes no request: bytes are only counted, not kept
    std::optional<HTTPRequest::Head> m_head; // read once, when whole; waits here for its body
    ChunkedBody m_chunks;
    std::optional<HTTPRequest> m_request;
};
