/*
 * Collects one connection's bytes until a request is whole. Every byte is counted against
 * HTTPRequest::kMaxBytes before anything else. The blank line is searched for only in bytes not
 * yet searched, and the head is read once with HTTPRequest::parseHead. The reader then waits for
 * either Content-Length bytes or a chunked body that ChunkedBody reads. Once a request is
 * complete, later calls return Complete without looking at their bytes.
 */
#include "mcp/HTTPRequestReader.h"

namespace {
constexpr QByteArrayView kEndOfHead("\r\n\r\n");
}

HTTPRequestReader::State HTTPRequestReader::feed(QByteArrayView bytes)
{
    if (m_request)
        return State::Complete;
    // Counting comes before the m_unreadable check, so a peer that keeps sending after a head that
    // makes no request still ends in TooLarge.
    m_received += bytes.size();
    if (m_received > HTTPRequest::kMaxBytes)
        return State::TooLarge;
    if (m_unreadable)
        return State::Reading;
    m_buffer.append(bytes.data(), bytes.size());

    if (m_bodyStart < 0) {
        // The blank line may straddle the last piece and this one.
        const qsizetype from = std::max<qsizetype>(0, m_scanned - (kEndOfHead.size() - 1));
        const qsizetype headEnd = QByteArrayView(m_buffer).indexOf(kEndOfHead, from);
        if (headEnd < 0) {
            m_scanned = m_buffer.size();
            // The last three bytes may begin the blank line, so they do not count toward the
            // limit. A 65539-byte buffer counts as 65536, which is not more than kMaxHeadBytes, so
            // the reader keeps reading.
            if (m_buffer.size() - (kEndOfHead.size() - 1) > kMaxHeadBytes)
                return State::HeadTooLarge;
            return State::Reading;
        }
        if (headEnd > kMaxHeadBytes)
            return State::HeadTooLarge;
        auto head = HTTPRequest::parseHead(QByteArrayView(m_buffer).first(headEnd));
        if (!head) {
            m_unreadable = true;
            m_buffer = QByteArray();
            return State::Reading;
        }
        if (head->ambiguous)
            return State::Refused;
        // m_bodyStart is set only here, so later calls skip this branch and find m_head engaged.
        m_bodyStart = headEnd + kEndOfHead.size();
        m_head = std::move(head);
    }
    if (m_head->chunked) {
        // All bytes after the head are passed each time; ChunkedBody keeps its own position and
        // goes on from it.
        switch (m_chunks.read(QByteArrayView(m_buffer).sliced(m_bodyStart))) {
        case ChunkedBody::State::Reading:
            return State::Reading;
        case ChunkedBody::State::Malformed:
            return State::Refused;
        case ChunkedBody::State::Complete:
            m_request = std::move(m_head->request);
            m_request->body = m_chunks.body();
            m_buffer = QByteArray();
            return State::Complete;
        }
    }
    // With a Content-Length of 0, the request completes on the same call that finishes the head.
    if (m_buffer.size() - m_bodyStart < m_head->length)
        return State::Reading;
    // Bytes after the body are ignored.
    m_request = std::move(m_head->request);
    m_request->body = m_buffer.sliced(m_bodyStart, m_head->length);
    // The request holds its own copy of the body, so the buffer is released.
    m_buffer = QByteArray();
    return State::Complete;
}
