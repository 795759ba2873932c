#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>

// One HTTP/1.1 request of the agent endpoint, read from the bytes received so far on one connection. The
// endpoint speaks only the small subset it needs: a head in UTF-8, a body of exactly Content-Length bytes,
// one request per connection.
struct HTTPRequest
{
    QString method;                  // first word of the request line, letter case kept ("post" is not "POST")
    QString path;                    // request target up to the first "?"
    QHash<QString, QString> headers; // lower-cased name to trimmed value; a repeated name keeps the later line
    QByteArray body;

    // The largest body and the largest buffer a connection may hold.
    static constexpr qsizetype kMaxBytes = 4'194'304;

    // Nothing while the request is incomplete or cannot be read: no blank line yet, a head that is not UTF-8,
    // a request line of one word, a Content-Length that is not a decimal number in 0..kMaxBytes, or fewer body
    // bytes than announced. Bytes after the body are ignored.
    static std::optional<HTTPRequest> parse(QByteArrayView received);

    // The request line and headers of a head (the bytes before the blank line) with the announced body
    // length, and no body yet; nothing when the head can never make a request.
    static std::optional<std::pair<HTTPRequest, qsizetype>> parseHead(QByteArrayView head);

    // The Content-Length value as a number, or nothing: an optional sign and decimal digits only, at most
    // kMaxBytes, never negative.
    static std::optional<qsizetype> contentLength(QStringView text);
};
