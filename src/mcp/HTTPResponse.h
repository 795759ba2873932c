#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The one response of an agent connection: a status, an optional JSON body and the optional session id
// handed out at "initialize". bytes() is exactly what goes on the wire; the connection closes after it.
struct HTTPResponse
{
    int status = 200;
    std::optional<QByteArray> body;
    std::optional<QString> sessionId;

    QByteArray bytes() const;

    // "OK", "Accepted", ... and "Error" for a status the endpoint never sends.
    static QString reason(int status);

    friend bool operator==(const HTTPResponse&, const HTTPResponse&) = default;
};
