#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>

// One HTTP/1.1 request of the agent endpoint, read from the bytes received so far on one connection. The
// endpoint speaks the subset clients use: a head in UTF-8, a body of exactly Content-Length bytes or in chunks
// (Transfer-Encoding: chunked), one request per connection.
struct HTTPRequest
{
    QString method;                  // first word of the request line, letter case kept ("post" is not "POST")
    QString path;                    // request target up to the first "?"
    QHash<QString, QString> headers; // lower-cased name to trimmed value; a repeated name keeps the later line
    QByteArray body;

    // The largest body and the largest buffer a connection may hold.
    static constexpr qsizetype kMaxBytes = 4'194'304;

    // What the head says of the body to come.
    struct Head;

    // Nothing while the request is incomplete or cannot be read: no blank line yet, a head that is not UTF-8,
    // a request line of one word, a Content-Length that is not a decimal number in 0..kMaxBytes, fewer body
    // bytes than announced, chunks not yet whole or malformed, or a head refused for its ambiguity (see
    // Head::ambiguous). Bytes after the body are ignored.
    static std::optional<HTTPRequest> parse(QByteArrayView received);

    // The request line and headers of a head (the bytes before the blank line) with what it says of the body,
    // and no body yet; nothing when the head can never make a request.
    static std::optional<Head> parseHead(QByteArrayView head);

    // The Content-Length value as a number, or nothing: an optional sign and decimal digits only, at most
    // kMaxBytes, never negative.
    static std::optional<qsizetype> contentLength(QStringView text);
};

struct HTTPRequest::Head
{
    HTTPRequest request;
    qsizetype length = 0;         // the Content-Length
    bool chunked = false;         // the body comes in chunks; `length` is 0
    bool expectsContinue = false; // "Expect: 100-continue": the client waits for "100 Continue" before its body
    // Read two ways by different readers of HTTP, so answered 400 without reading on: Transfer-Encoding
    // together with Content-Length, Content-Length given twice with different values, a transfer coding other
    // than "chunked", two Host or two Origin headers (a proxy or a page may check one and mean the other), white
    // space in or around a header's name, or a request line that is not a method, a target and an HTTP version.
    bool ambiguous = false;
};

// The body of a chunked request, read incrementally from the bytes after the head.
class ChunkedBody
{
public:
    enum class State
    {
        Reading,
        Complete,
        Malformed,
    };
    // `bytes` are all the bytes after the head so far; each call goes on from where the last one stopped.
    State read(QByteArrayView bytes);
    const QByteArray& body() const { return m_body; }

private:
    QByteArray m_body;
    qsizetype m_at = 0; // where the next chunk's size line starts
};
