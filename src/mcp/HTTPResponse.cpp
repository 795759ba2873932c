/*
 * Turns the one response into wire bytes. It writes the status line with a phrase from a fixed
 * table, Content-Length and Connection: close. Headers that depend on the body, the status and the
 * session id come next, then the blank line, and the body is appended unchanged.
 */
#include "mcp/HTTPResponse.h"

namespace {

struct Reason
{
    int status;
    const char* phrase;
};

constexpr Reason kReasons[] = {
    {200, "OK"},        {202, "Accepted"},  {400, "Bad Request"},        {401, "Unauthorized"},
    {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"}, {413, "Payload Too Large"},
};

} // namespace

QString HTTPResponse::reason(int status)
{
    for (const Reason& r : kReasons) {
        if (r.status == status)
            return QString::fromLatin1(r.phrase);
    }
    // A status missing from kReasons still gets a phrase: 500 gives "HTTP/1.1 500 Error".
    return QStringLiteral("Error");
}

QByteArray HTTPResponse::bytes() const
{
    QString head = QStringLiteral("HTTP/1.1 %1 %2").arg(status).arg(reason(status));
    // Without a body, the length is 0 and no Content-Type is sent.
    head += QStringLiteral("\r\nContent-Length: %1").arg(body ? body->size() : 0);
    head += QStringLiteral("\r\nConnection: close\r\n");
    if (body)
        head += QStringLiteral("Content-Type: application/json\r\n");
    if (status == 405)
        head += QStringLiteral("Allow: POST\r\n");
    // Says how to authenticate, as every 401 must.
    if (status == 401)
        head += QStringLiteral("WWW-Authenticate: Bearer\r\n");
    // Only respondWithSession leaves sessionId set, and only for "initialize".
    if (sessionId)
        head += QStringLiteral("Mcp-Session-Id: ") + *sessionId + QStringLiteral("\r\n");
    head += QStringLiteral("\r\n");

    QByteArray out = head.toUtf8();
    if (body)
        out += *body;
    return out;
}
