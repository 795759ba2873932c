#pragma once

#include <QByteArray>
#include <functional>
#include <mutex>

// Bytes made once, by whichever thread asks first; a thread that asks while they are being made waits for them.
// Lets a background task make them ahead while the thread that needs them never waits for a task not begun.
class LaterBytes
{
public:
    explicit LaterBytes(std::function<QByteArray()> make) : m_make(std::move(make)) {}
    LaterBytes(const LaterBytes&) = delete;
    LaterBytes& operator=(const LaterBytes&) = delete;

    const QByteArray& bytes()
    {
        std::call_once(m_once, [this] {
            m_bytes = m_make();
            m_make = nullptr;
        });
        return m_bytes;
    }

private:
    std::once_flag m_once;
    std::function<QByteArray()> m_make;
    QByteArray m_bytes;
};
