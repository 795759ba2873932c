#include "mcp/HTTPRequestReader.h"

namespace {
constexpr QByteArrayView kEndOfHead("\r\n\r\n");
}

HTTPRequestReader::State HTTPRequestReader::feed(QByteArrayView bytes)
{
    if (m_request)
        return State::Complete;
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
        m_bodyStart = headEnd + kEndOfHead.size();
        m_bodyLength = head->second;
        m_head = std::move(head->first);
    }
    if (m_buffer.size() - m_bodyStart < m_bodyLength)
        return State::Reading;
    // Bytes after the body are ignored.
    m_request = std::move(*m_head);
    m_request->body = m_buffer.sliced(m_bodyStart, m_bodyLength);
    m_buffer = QByteArray();
    return State::Complete;
}
