#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

// The object the page's progress script posts to, registered as "brambin" in the application's script world
// only. Hands each message body on unchecked; the model judges it.
class ProgressReceiver final : public QObject
{
    Q_OBJECT
public:
    explicit ProgressReceiver(std::function<void(const QVariant&)> received, QObject* parent = nullptr)
        : QObject(parent), m_received(std::move(received))
    {}

    Q_INVOKABLE void postMessage(const QVariant& body) { m_received(body); }

private:
    std::function<void(const QVariant&)> m_received;
};
