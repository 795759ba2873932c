/*
 * Tracks the covers on screen by id and asks for a preview when one arrives or changes address.
 */
#include "previews/CoverRequests.h"

void CoverRequests::shown(const QList<std::pair<QUuid, QString>>& covers)
{
    QHash<QUuid, QString> now;
    now.reserve(covers.size());
    for (const auto& [id, address] : covers) {
        const auto before = m_shown.constFind(id);
        if ((before == m_shown.cend() || *before != address) && m_request)
            m_request(address);
        now.insert(id, address);
    }
    // Replacing the whole map forgets every id missing from this call.
    m_shown = std::move(now);
}
