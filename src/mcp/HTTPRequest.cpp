/*
 * Reads one HTTP request from the bytes received so far. parse finds the blank line that ends the
 * head, parseHead decodes the head as UTF-8 and reads the request line and the headers, and the
 * body is then taken by Content-Length or through ChunkedBody. A head that different readers could
 * take two ways is marked ambiguous and refused. parse answers nullopt both while bytes are still
 * missing and for a request it refuses. ChunkedBody keeps its offset and body between calls, so
 * read can be given the same buffer again once it has grown.
 */
#include "mcp/HTTPRequest.h"

#include <QStringDecoder>

namespace {

// The blank line that ends the head; the body starts right after its four bytes.
constexpr QByteArrayView kHeadEnd("\r\n\r\n");

QStringView trimSpacesAndTabs(QStringView text)
{
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// "HTTP/" and a digit, a dot and a digit, the name in capitals.
bool isHTTPVersion(QStringView word)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // "HTTP/1.1" passes; "HTTP/1.10" and "http/1.1" fail, since the size must be 8 and the name is
    // compared as written.
    return word.size() == 8 && word.startsWith(u"HTTP/") && digit(word[5]) && word[6] == u'.' && digit(word[7]);
}

} // namespace

// Takes only decimal digits after one optional sign: "+12" gives 12, while "", "1a" and "-3" give
// nullopt.
std::optional<qsizetype> HTTPRequest::contentLength(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qsizetype value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked on every digit, so a long run of digits can never overflow.
        if (value > kMaxBytes)
            return std::nullopt;
    }
    // "-0" still means zero and is kept.
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

std::optional<HTTPRequest> HTTPRequest::parse(QByteArrayView received)
{
    const qsizetype headEnd = received.indexOf(kHeadEnd);
    if (headEnd < 0)
        return std::nullopt;
    auto head = parseHead(received.first(headEnd));
    // A complete head that is ambiguous is refused outright, not waited on.
    if (!head || head->ambiguous)
        return std::nullopt;
    const QByteArrayView rest = received.sliced(headEnd + kHeadEnd.size());
    if (head->chunked) {
        ChunkedBody chunks;
        if (chunks.read(rest) != ChunkedBody::State::Complete)
            return std::nullopt;
        head->request.body = chunks.body();
        return std::move(head->request);
    }
    // While the body is shorter than declared, more bytes are needed. Bytes beyond the length are
    // not kept.
    if (rest.size() < head->length)
        return std::nullopt;
    head->request.body = rest.first(head->length).toByteArray();
    return std::move(head->request);
}

std::optional<HTTPRequest::Head> HTTPRequest::parseHead(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;

    // split always gives at least one part, so front() is the request line even for an empty head.
    const QList<QStringView> lines = QStringView(text).split(u"\r\n");
    const QList<QStringView> requestLine = lines.front().split(u' ', Qt::SkipEmptyParts);
    if (requestLine.size() < 2)
        return std::nullopt;

    Head head;
    HTTPRequest& request = head.request;
    request.method = requestLine[0].toString();
    // The target is split at '?' and its first non-empty part becomes the path.
    const QList<QStringView> target = requestLine[1].split(u'?', Qt::SkipEmptyParts);
    request.path = target.isEmpty() ? QString() : target.front().toString();
    // A line without its version is an HTTP/0.9 request to some readers and a broken one to others.
    if (requestLine.size() != 3 || !isHTTPVersion(requestLine[2]))
        head.ambiguous = true;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        // A line without a colon is skipped, not refused.
        if (colon < 0)
            continue;
        // "Transfer-Encoding : chunked" is that header to some readers and an unknown one to others; a line
        // that starts with white space continues the previous one to some.
        const QStringView rawName = lines[i].first(colon);
        if (rawName.contains(u' ') || rawName.contains(u'\t'))
            head.ambiguous = true;
        // Names are lowercased so that lookups ignore case. A repeated header is overwritten, so
        // its last value is the one kept.
        const QString name = rawName.toString().toLower();
        const QString value = trimSpacesAndTabs(lines[i].sliced(colon + 1)).toString();
        const auto earlier = request.headers.constFind(name);
        if (earlier != request.headers.constEnd()) {
            // A repeated Content-Length with the same value is tolerated. Any repeat of Host,
            // Origin or Transfer-Encoding is not.
            const bool differentLength = name == u"content-length" && *earlier != value;
            if (differentLength || name == u"host" || name == u"origin" || name == u"transfer-encoding")
                head.ambiguous = true;
        }
        request.headers.insert(name, value);
    }

    const auto transferEncoding = request.headers.constFind(QStringLiteral("transfer-encoding"));
    if (transferEncoding != request.headers.constEnd()) {
        // Any Transfer-Encoding makes the body chunked. Only the exact value "chunked" with no
        // Content-Length is unambiguous, so "gzip, chunked" is refused.
        head.chunked = true;
        if (transferEncoding->compare(u"chunked", Qt::CaseInsensitive) != 0 ||
            request.headers.contains(QStringLiteral("content-length")))
            head.ambiguous = true;
    }
    head.expectsContinue =
        request.headers.value(QStringLiteral("expect")).compare(u"100-continue", Qt::CaseInsensitive) == 0;

    if (!head.chunked) {
        // With no Content-Length the length defaults to "0", so a request without a body still
        // parses.
        const auto length = contentLength(request.headers.value(QStringLiteral("content-length"), QStringLiteral("0")));
        if (!length)
            return std::nullopt;
        head.length = *length;
    }
    return head;
}

ChunkedBody::State ChunkedBody::read(QByteArrayView bytes)
{
    constexpr QByteArrayView kLineEnd("\r\n");
    for (;;) {
        const qsizetype lineEnd = bytes.indexOf(kLineEnd, m_at);
        if (lineEnd < 0)
            return bytes.size() - m_at > 1024 ? State::Malformed : State::Reading;
        // The size in hexadecimal, then optional extensions after ";", which mean nothing here.
        QByteArrayView sizeText = bytes.sliced(m_at, lineEnd - m_at);
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText = sizeText.first(semicolon);
        sizeText = sizeText.trimmed();
        // At most 8 hex digits, so a size is at most 0xFFFFFFFF and the multiplication cannot
        // overflow.
        if (sizeText.isEmpty() || sizeText.size() > 8)
            return State::Malformed;
        qsizetype size = 0;
        for (const char c : sizeText) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return State::Malformed;
            size = size * 16 + digit;
        }
        // Written as a subtraction so that the check itself never overflows: the total body stays
        // at or under kMaxBytes.
        if (size > HTTPRequest::kMaxBytes - m_body.size())
            return State::Malformed;
        const qsizetype dataStart = lineEnd + kLineEnd.size();
        if (size == 0) {
            // The last chunk, then trailer lines (ignored) up to a blank line.
            if (bytes.sliced(dataStart).startsWith(kLineEnd))
                return State::Complete;
            return bytes.indexOf("\r\n\r\n", dataStart) >= 0 ? State::Complete : State::Reading;
        }
        if (bytes.size() < dataStart + size + kLineEnd.size())
            return State::Reading;
        // Each chunk's data must end in CRLF exactly where its size says it does.
        if (bytes.sliced(dataStart + size, kLineEnd.size()) != kLineEnd)
            return State::Malformed;
        m_body.append(bytes.sliced(dataStart, size));
        // The offset moves past this chunk, so the next loop, or the next call with more bytes,
        // resumes at the following size line.
        m_at = dataStart + size + kLineEnd.size();
    }
}
