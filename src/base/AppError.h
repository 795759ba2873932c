#pragma once

#include <QString>
#include <exception>

// The one error thrown where the caller is outside the user interface (the store's save for AI agents and
// the agent tools): a message written for a person to read, passed on to the agent unchanged.
class AppError : public std::exception
{
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
