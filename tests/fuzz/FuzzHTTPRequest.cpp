// The agent listener's request reader on whatever a local process sends. Beyond not crashing: a request once
// complete stays the same request when more bytes arrive, since bytes after the body are ignored; the
// connection's reader, fed the bytes in two pieces, reads the same request as reading them whole, and refuses
// exactly the heads that can be read two ways; no request is read from a head whose request line lacks its HTTP
// version or whose header names have white space in or around them.
#include "FuzzInput.h"
#include "mcp/HTTPRequest.h"
#include "mcp/HTTPRequestReader.h"

#include <QRegularExpression>

namespace {

// Said again here, apart from the reader: method, target and version, then names that are single words.
bool strictHead(const QByteArray& bytes)
{
    static const QRegularExpression requestLine(QStringLiteral("^ *[^ ]+ +[^ ]+ +HTTP/[0-9]\\.[0-9] *$"));
    const QStringList lines = QString::fromUtf8(bytes.first(bytes.indexOf("\r\n\r\n"))).split(QStringLiteral("\r\n"));
    if (!requestLine.match(lines.front()).hasMatch())
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString name = lines[i].section(QLatin1Char(':'), 0, 0);
        if (lines[i].contains(QLatin1Char(':')) &&
            (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('\t'))))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const std::optional<HTTPRequest> request = HTTPRequest::parse(bytes);
    HTTPRequest::contentLength(fuzzText(data, size));

    HTTPRequestReader reader;
    const qsizetype half = bytes.size() / 2;
    HTTPRequestReader::State state = reader.feed(QByteArrayView(bytes).first(half));
    if (state == HTTPRequestReader::State::Reading)
        state = reader.feed(QByteArrayView(bytes).sliced(half));
    FUZZ_CHECK((state == HTTPRequestReader::State::Complete) == request.has_value());
    if (state == HTTPRequestReader::State::Refused) {
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
        const auto head = HTTPRequest::parseHead(QByteArrayView(bytes).first(headEnd));
        FUZZ_CHECK(head && (head->ambiguous || head->chunked));
    }
    if (!request)
        return 0;
    FUZZ_CHECK(reader.request()->method == request->method && reader.request()->headers == request->headers &&
               reader.request()->body == request->body);
    FUZZ_CHECK(request->body.size() <= HTTPRequest::kMaxBytes);
    FUZZ_CHECK(strictHead(bytes));
    const std::optional<HTTPRequest> longer = HTTPRequest::parse(bytes + "\r\n\r\nGET / HTTP/1.1\r\n\r\n");
    FUZZ_CHECK(longer && longer->method == request->method && longer->path == request->path &&
               longer->headers == request->headers && longer->body == request->body);
    return 0;
}
