#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>

// Asks for the preview of each cover as it comes on screen, once, and again when a shown cover's link gets
// another address; a cover that leaves the screen is forgotten, so coming back asks again (the engine
// decides whether a fetch is needed). Covers that are never shown ask for nothing.
class CoverRequests
{
public:
    using Request = std::function<void(const QString& address)>;
    explicit CoverRequests(Request request) : m_request(std::move(request)) {}

    // The covers on screen now: each link's id with its address.
    void shown(const QList<std::pair<QUuid, QString>>& covers);
    // Everything leaves the screen.
    void hidden() { m_shown.clear(); }

private:
    Request m_request;
    QHash<QUuid, QString> m_shown;
};
